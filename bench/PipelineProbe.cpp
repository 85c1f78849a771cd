// PipelineProbe: finds the passes of the assembled tree by their render targets and programs,
// links timing stages above them, and relinks stand-ins in and out for the two floors.
#include "PipelineProbe.h"

#include "app/Application.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_PostEffect.h"
#include "scene/SceneObject_RenderFromLight.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

// Every node below `node`, each once, in first-visit order.
void collect(SceneObject* node, std::vector<SceneObject*>& nodes)
{
    if (node == nullptr || std::find(nodes.begin(), nodes.end(), node) != nodes.end())
        return;
    nodes.push_back(node);
    for (SceneObject* child : node->children)
        collect(child, nodes);
}

// The pass a node opens, or PassCount if it opens none. Render targets are known by the texture
// they register, the final composition by its program.
Pass passOf(SceneObject* node)
{
    if (const SceneObject_FBO* target = dynamic_cast<const SceneObject_FBO*>(node)) {
        if (target->hasDepthTexture)
            return PassScene;
        const char* name = target->colorTextureName != nullptr ? target->colorTextureName : "";
        if (std::strcmp(name, "fbo_light_color") == 0) return PassShadow;
        if (std::strcmp(name, "scene_refraction") == 0) return PassRefraction;
        if (std::strcmp(name, "scene_reflection") == 0) return PassReflection;
        if (std::strcmp(name, "fbo_bloom") == 0) return PassBloom; // holds the whole chain
        return PassCount;
    }
    if (const SceneObject_PostEffect* effect = dynamic_cast<const SceneObject_PostEffect*>(node))
        return effect->programName == "bloom-combine" ? PassCombine : PassCount;
    return PassCount;
}

// Groups, render targets and the light view draw nothing themselves; every other node does.
bool drawsItself(SceneObject* node)
{
    const std::type_info& type = typeid(*node);
    return type != typeid(SceneObject) && type != typeid(SceneObject_FBO) &&
           type != typeid(SceneObject_RenderFromLight);
}

} // namespace

const char* frameModeName(int mode)
{
    static const char* const names[FrameModeCount] = {"real", "cleared", "one-colour"};
    return mode >= 0 && mode < FrameModeCount ? names[mode] : "?";
}

PipelineProbe::PipelineProbe(Application& application, PassTimer& timer, bool floors,
                             const std::string& standInDirectory)
    : application(application)
{
    collect(application.rootNode, treeNodes);

    bool found[PassCount] = {};
    for (SceneObject* node : treeNodes) {
        const Pass pass = passOf(node);
        if (pass == PassCount)
            continue;
        found[pass] = true;
        timingStages.emplace_back(new SceneObject_PassTiming(node, pass, timer));
        relink(node, timingStages.back().get());
    }
    for (int pass = 0; pass < PassOther; ++pass) {
        if (!found[pass])
            missingPasses.push_back(passName(pass));
    }

    frameCapture.reset(new SceneObject_FrameCapture(application.rootNode, timer));
    application.rootNode = frameCapture.get();

    if (!floors)
        return;
    for (SceneObject* node : treeNodes) {
        if (drawsItself(node))
            mutedNodes.emplace_back(new SceneObject_Muted(node));
    }
    oneColour.build(standInDirectory);
}

void PipelineProbe::setMode(FrameMode next)
{
    if (next == mode)
        return;
    // Back to the real frame first, then into the next mode.
    if (mode == ClearedFloor) {
        for (const std::unique_ptr<SceneObject_Muted>& muted : mutedNodes)
            relink(muted.get(), muted->muted);
    }
    oneColour.use(false);
    if (next == ClearedFloor) {
        for (const std::unique_ptr<SceneObject_Muted>& muted : mutedNodes)
            relink(muted->muted, muted.get());
    }
    if (next == OneColourFloor)
        oneColour.use(true);
    mode = next;
}

void PipelineProbe::relink(SceneObject* from, SceneObject* to)
{
    for (SceneObject* node : treeNodes)
        std::replace(node->children.begin(), node->children.end(), from, to);
    // A new stage already holds `from` as its timed node; that link stays.
    for (const std::unique_ptr<SceneObject_PassTiming>& stage : timingStages) {
        if (stage->timed == from && stage.get() != to)
            stage->timed = to;
    }
    if (frameCapture && frameCapture->root == from)
        frameCapture->root = to;
    if (application.rootNode == from)
        application.rootNode = to;
}

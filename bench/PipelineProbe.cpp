// PipelineProbe: finds the passes of the assembled tree by their render targets and programs,
// links timing stages above them, and relinks stand-ins in and out for the two floors.
#include "PipelineProbe.h"

#include "app/Application.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/ProgramNames.h"
#include "scene/RenderTargetNames.h"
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
        if (std::strcmp(name, shadowMapTextureName) == 0) return PassShadow;
        if (std::strcmp(name, refractionTextureName) == 0) return PassRefraction;
        if (std::strcmp(name, reflectionTextureName) == 0) return PassReflection;
        if (std::strcmp(name, bloomTextureName) == 0) return PassBloom; // holds the whole chain
        return PassCount;
    }
    if (const SceneObject_PostEffect* effect = dynamic_cast<const SceneObject_PostEffect*>(node))
        return effect->programName == bloomCombineProgramName ? PassCombine : PassCount;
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

std::vector<std::string> PipelineProbe::costProbeNames() const
{
    std::vector<std::string> names;
    if (mutedNodes.empty())
        return names; // no stand-ins were built
    for (const std::string& program : ShaderManager::instance().names)
        names.push_back("shading of " + program);
    if (GLEW_EXT_texture_filter_anisotropic)
        names.push_back("4x anisotropic filtering");
    names.push_back("4x multisampling of the window");
    return names;
}

void PipelineProbe::setCostProbe(int index)
{
    const std::vector<std::string> names = costProbeNames();
    const int programs = int(ShaderManager::instance().names.size());
    if (index == costProbe || index >= int(names.size()))
        return;
    // Put the previous probe's work back first.
    if (costProbe >= 0) {
        const std::string& previous = names[size_t(costProbe)];
        if (costProbe < programs)
            oneColour.useOnly(-1);
        else if (previous == "4x anisotropic filtering")
            setFullAnisotropy(true);
        else
            glEnable(GL_MULTISAMPLE);
    }
    costProbe = index;
    if (index < 0)
        return;
    const std::string& next = names[size_t(index)];
    if (index < programs)
        oneColour.useOnly(index);
    else if (next == "4x anisotropic filtering")
        setFullAnisotropy(false);
    else
        glDisable(GL_MULTISAMPLE);
}

void PipelineProbe::setFullAnisotropy(bool full)
{
    // Texture parameters are set through unit 0; its binding and the active unit are put back.
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const std::map<std::string, GLuint>& textures = TextureManager::instance().textures;
    if (!full)
        savedAnisotropy.clear();
    size_t i = 0;
    for (const auto& entry : textures) {
        glBindTexture(GL_TEXTURE_2D, entry.second);
        if (full) {
            if (i < savedAnisotropy.size())
                glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, savedAnisotropy[i]);
        } else {
            GLfloat anisotropy = 1.0f;
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            savedAnisotropy.push_back(anisotropy);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
        }
        ++i;
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glActiveTexture(GLenum(activeUnit));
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

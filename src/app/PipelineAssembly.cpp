// Application::assemblePipeline: builds the render pipeline as one scene tree in the first frame
// (shadow map, scene target with reflection and refraction inside, bloom chain, final composition)
// and scatters the plant instances; ownedNodes owns the nodes until the process exits.
#include "app/PipelineAssembly.h"

#include "app/Application.h"
#include "mesh/SceneObject_OgreImport.h"
#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Skysphere.h"
#include "objects/SceneObject_Terrain.h"
#include "objects/SceneObject_Water.h"
#include "scene/ProgramNames.h"
#include "scene/RenderTargetNames.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_PostEffect.h"
#include "scene/SceneObject_RenderFromLight.h"

#include <cstdlib>

OwnedNodeList ownedNodes;

// The list dies with the static objects, after glfwTerminate: no GL context is current any more.
// No node calls GL here: most release nothing (their GL objects die with the context), and the
// render targets and the terrain skip their glDelete* calls when no context is current. Nothing
// else in a destructor reaches GL, the window or another registry.
OwnedNodeList::~OwnedNodeList()
{
    for (SceneObject* node : nodes)
        delete node;
}

SceneObject* OwnedNodeList::append(SceneObject* node)
{
    nodes.push_back(node);
    return node;
}

const PlantRun plantRuns[4] = {
    {9.5f, 10, 8.8f},
    {8.5f, 20, 13.8f},
    {8.5f, 20, 14.5f},
    {8.5f, 20, 15.2f},
};

PlantDraws drawPlant()
{
    // One statement per draw: the order of the calls is the layout.
    PlantDraws draws;
    draws.a = std::rand();
    draws.b = std::rand();
    draws.c = std::rand();
    draws.angle = std::rand();
    draws.z = std::rand();
    draws.y = std::rand();
    draws.x = std::rand();
    return draws;
}

Matrix4 plantInstance(const PlantRun& run, int i, const PlantDraws& draws)
{
    const int a = draws.a % 100;
    const int b = draws.b % 100;
    const int c = draws.c % 100;
    const float angle = float(draws.angle % 30 - 15);

    // Single-precision sums. The row terms are real quotients of the instance number: i / 10 walks
    // the row on by a tenth of a unit per plant, (i % 3) / (i % 6 + 1) staggers it by up to 2/3 in z.
    const float z = run.z0 + 0.002f * (draws.z % 100) + float(i % 3) / float(i % 6 + 1);
    const float y = 1.5f + 0.01f * (draws.y % run.yRange);
    const float x = run.x0 + 0.002f * (draws.x % 100) + float(i) / 10.0f;

    const Matrix4 identity;
    const Matrix4 placed = translate(identity, Vector3(x, y, z));
    // An axis of (0, 0, 0) has no direction (rotate would divide by its zero length): the plant stays upright.
    if (a == 0 && b == 0 && c == 0)
        return placed;
    return placed * rotate(identity, angle, Vector3(float(c), float(b), float(a)));
}

void Application::assemblePipeline()
{
    // Render targets first: they register the textures that the nodes built after them read.
    // Half and double window sizes are the integer parts of the products.
    const int halfWidth = int(width * 0.5);
    const int halfHeight = int(height * 0.5);
    SceneObject_FBO* bloomVertical = new SceneObject_FBO(halfWidth, halfHeight, bloomVerticalTextureName, false);
    SceneObject_FBO* bloomHorizontal = new SceneObject_FBO(halfWidth, halfHeight, bloomHorizontalTextureName, false);
    SceneObject_FBO* bloomTarget = new SceneObject_FBO(halfWidth, halfHeight, bloomTextureName, false);
    SceneObject_FBO* sceneTarget = new SceneObject_FBO(int(width * 2.0), int(height * 2.0));
    SceneObject_FBO* reflectionTarget = new SceneObject_FBO(halfWidth, halfHeight, reflectionTextureName, false);
    SceneObject_FBO* refractionTarget = new SceneObject_FBO(halfWidth, halfHeight, refractionTextureName, false);
    // The shadow map has a fixed size, whatever the window, and float colour for the light depth.
    SceneObject_FBO* lightTarget =
        new SceneObject_FBO(8192 / shadowMapDivisor, 2048 / shadowMapDivisor, shadowMapTextureName, true);
    for (SceneObject* target : {bloomVertical, bloomHorizontal, bloomTarget, sceneTarget, reflectionTarget,
                                refractionTarget, lightTarget})
        ownedNodes.append(target);

    SceneObject* lightView = ownedNodes.append(new SceneObject_RenderFromLight());

    SceneObject* bloomStep1 =
        ownedNodes.append(new SceneObject_PostEffect(bloomStep1ProgramName, sceneColorTextureName, "", ""));
    SceneObject* bloomStep2 =
        ownedNodes.append(new SceneObject_PostEffect(bloomStep2ProgramName, bloomVerticalTextureName, "", ""));
    SceneObject* bloomStep3 =
        ownedNodes.append(new SceneObject_PostEffect(bloomStep3ProgramName, bloomHorizontalTextureName, "", ""));
    SceneObject* bloomCombine =
        ownedNodes.append(new SceneObject_PostEffect(bloomCombineProgramName, sceneColorTextureName, bloomTextureName,
                                                     sceneDepthTextureName));

    SceneObject* root = new SceneObject();
    SceneObject* sceneGroup = new SceneObject();
    SceneObject* landscape = new SceneObject();
    SceneObject* sky = new SceneObject_Skysphere();
    SceneObject* water = new SceneObject_Water();
    SceneObject* terrain = new SceneObject_Terrain();
    SceneObject_OgreImport* firstPlants = new SceneObject_OgreImport();
    // The copy shares the mesh's GL objects and textures; it is made before either has instances.
    SceneObject_OgreImport* secondPlants = new SceneObject_OgreImport(*firstPlants);
    SceneObject* lightSphere = new SceneObject_LightSphere();
    for (SceneObject* node : {root, sceneGroup, landscape, sky, water, terrain,
                              static_cast<SceneObject*>(firstPlants), static_cast<SceneObject*>(secondPlants),
                              lightSphere})
        ownedNodes.append(node);

    // The tree; child order is drawing order. The scene group is drawn twice (from the light, then
    // into the scene target), the landscape group and the sky twice more into the reflection, the
    // terrain once more into the refraction. Every texture is written before it is read.
    root->addChild(bloomCombine);
    bloomCombine->addChild(sceneTarget);
    sceneTarget->addChild(lightTarget);
    lightTarget->addChild(lightView);
    lightView->addChild(sceneGroup);
    sceneTarget->addChild(sceneGroup);
    bloomCombine->addChild(bloomTarget);
    bloomTarget->addChild(bloomStep3);
    bloomStep3->addChild(bloomHorizontal);
    bloomHorizontal->addChild(bloomStep2);
    bloomStep2->addChild(bloomVertical);
    bloomVertical->addChild(bloomStep1);
    sceneGroup->addChild(sky);
    sceneGroup->addChild(lightSphere);
    sceneGroup->addChild(landscape);
    landscape->addChild(terrain);
    landscape->addChild(firstPlants);
    landscape->addChild(secondPlants);
    sceneGroup->addChild(refractionTarget);
    refractionTarget->addChild(terrain);
    sceneGroup->addChild(water);
    water->addChild(reflectionTarget);
    reflectionTarget->addChild(landscape);
    reflectionTarget->addChild(sky);

    rootNode = root;
    sceneNode = landscape;

    const Matrix4 identity;
    terrain->setLocalMatrix(scale(identity, Vector3(25.0f, 25.0f, 25.0f)));

    // rand is never seeded, so every run of the program places the plants alike.
    SceneObject_OgreImport* const plantNodes[2] = {firstPlants, secondPlants};
    for (int run = 0; run < 4; ++run) {
        for (int i = 0; i < instancesPerRun; ++i)
            plantNodes[run / 2]->addInstance(plantInstance(plantRuns[run], i, drawPlant()));
    }

    sky->setLocalMatrix(scale(identity, Vector3(100.0f, 100.0f, 100.0f)) *
                        rotate(identity, 270.0f, Vector3(1.0f, 0.0f, 0.0f)));
    // The mirror about y = 0: everything below the water node is drawn upside down.
    water->setLocalMatrix(scale(identity, Vector3(1.0f, -1.0f, 1.0f)));
}

// PreviewReduction: the landscape group is shared by the shadow pass, the view and the
// reflection, so filtering its plant children once takes them out of the first and the last.
#include "app/PreviewReduction.h"

#include "app/Application.h"
#include "app/PipelineAssembly.h"
#include "mesh/SceneObject_OgreImport.h"
#include "scene/SceneObject_MainPassOnly.h"

// Beyond this a plant is a few pixels tall in a preview (256 x 192 by default); those left out
// take about a quarter of the preview frame's time with them.
const float previewPlantDepth = 15.0f;

void drawPlantsInTheViewOnly(Application& application)
{
    if (application.sceneNode == nullptr)
        return;
    for (SceneObject*& child : application.sceneNode->children) {
        SceneObject_OgreImport* plants = dynamic_cast<SceneObject_OgreImport*>(child);
        if (plants == nullptr)
            continue;
        plants->previewDepth = previewPlantDepth;
        child = ownedNodes.append(new SceneObject_MainPassOnly(child));
    }
}

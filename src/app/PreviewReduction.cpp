// PreviewReduction: the landscape group is shared by the shadow pass, the view and the
// reflection, so filtering its plant children once takes them out of the first and the last.
#include "app/PreviewReduction.h"

#include "app/Application.h"
#include "app/PipelineAssembly.h"
#include "mesh/SceneObject_OgreImport.h"
#include "scene/SceneObject_MainPassOnly.h"

void drawPlantsInTheViewOnly(Application& application)
{
    if (application.sceneNode == nullptr)
        return;
    for (SceneObject*& child : application.sceneNode->children)
        if (dynamic_cast<SceneObject_OgreImport*>(child) != nullptr)
            child = ownedNodes.append(new SceneObject_MainPassOnly(child));
}

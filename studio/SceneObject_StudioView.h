// SceneObject_StudioView: the studio's root. It draws the whole pipeline, then, when a render
// target is picked, that target over the picture instead of the final image, then the panels.
#pragma once

#include "StudioPanels.h"

#include "app/PassView.h"
#include "scene/SceneObject.h"

class SceneObject_StudioView : public SceneObject {
public:
    // Wraps the assembled `root` (not owned); draws `panels` (not owned) on top.
    SceneObject_StudioView(SceneObject* root, StudioPanels* panels);

    // The pipeline, the chosen target over its picture, the panels.
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* root;
    StudioPanels* panels;
    size_t shownPass = 0;      // index into passTargets; 0 is the final picture
    bool panelsShown = true;   // H hides them, for a clean picture
    PanelState panelState;     // what the panels show this frame
    PassView passView;
};

// SceneObject_Muted: stands in for a drawing node while the cleared-targets floor is measured.
// The node's own steps (programs, textures, draws) are skipped, but its children still run, so
// every render target beneath it is bound and cleared just as in the real frame.
#pragma once

#include "scene/SceneObject.h"

class SceneObject_Muted : public SceneObject {
public:
    // Mutes `muted` (not owned).
    explicit SceneObject_Muted(SceneObject* muted);

    // Traverses the muted node's children with its world matrix and the parent's pass.
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* muted; // the drawing node this stands in for
};

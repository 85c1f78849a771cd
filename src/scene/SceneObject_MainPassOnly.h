// SceneObject_MainPassOnly: stands in a group for one child that is drawn in the main pass only,
// not from the light nor mirrored in the water. Only the studio's preview uses it, to draw less
// geometry where a smaller picture alone makes the frame no cheaper.
#pragma once

#include "scene/SceneObject.h"

class SceneObject_MainPassOnly : public SceneObject {
public:
    // Wraps `child` (not owned).
    explicit SceneObject_MainPassOnly(SceneObject* child);

    // The child's traversal, in the main pass only; nothing otherwise.
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* child;
};

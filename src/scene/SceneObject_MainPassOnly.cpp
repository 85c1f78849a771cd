// SceneObject_MainPassOnly: a pass filter. It adds no transform and uploads nothing itself: the
// child is traversed exactly as if it hung in the wrapper's place.
#include "scene/SceneObject_MainPassOnly.h"

SceneObject_MainPassOnly::SceneObject_MainPassOnly(SceneObject* wrapped) : child(wrapped) {}

void SceneObject_MainPassOnly::traverse(Matrix4 parentWorld, RenderPass pass)
{
    renderPass = pass;
    if (pass == MainPass)
        child->traverse(parentWorld, pass);
}

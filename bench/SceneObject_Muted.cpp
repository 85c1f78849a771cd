// SceneObject_Muted: a drawing node with its drawing taken out, for the cleared-targets floor.
#include "SceneObject_Muted.h"

#include <cstddef>

SceneObject_Muted::SceneObject_Muted(SceneObject* muted) : muted(muted) {}

void SceneObject_Muted::traverse(Matrix4 parentWorld, RenderPass pass)
{
    // The water's children (the reflection target) would get pass 1 from its pre-render step;
    // nothing beneath draws here, so the parent's pass is handed on unchanged.
    const Matrix4 world = parentWorld * muted->localMatrix;
    for (std::size_t i = 0; i < muted->children.size(); ++i)
        muted->children[i]->traverse(world, pass);
}

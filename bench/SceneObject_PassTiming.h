// SceneObject_PassTiming: stands between a pass's node and its parent in the assembled tree and
// charges the GPU time of that node's whole traversal to the pass. It draws nothing and touches no
// GL state but the timer queries; the timed node traverses exactly as it would without it.
#pragma once

#include "PassTimer.h"
#include "scene/SceneObject.h"

class SceneObject_PassTiming : public SceneObject {
public:
    // Times `timed` (not owned) as `pass` on `timer`.
    SceneObject_PassTiming(SceneObject* timed, Pass pass, PassTimer& timer);

    // Enters the pass, traverses the timed node with the parent's matrix and pass, leaves the pass.
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* timed; // the node whose traversal is timed (a stand-in while a floor is drawn)
    Pass pass;          // the pass it is charged to
    PassTimer& timer;
};

// SceneObject_PassTiming: a transparent timing stage around one pass of the assembled tree.
#include "SceneObject_PassTiming.h"

SceneObject_PassTiming::SceneObject_PassTiming(SceneObject* timed, Pass pass, PassTimer& timer)
    : timed(timed), pass(pass), timer(timer)
{
}

void SceneObject_PassTiming::traverse(Matrix4 parentWorld, RenderPass renderPass)
{
    // No preRender, matrices, uploads or render of its own: the timed node sees its real parent's
    // world matrix and pass, so the frame is drawn exactly as without timing.
    timer.enter(pass);
    timed->traverse(parentWorld, renderPass);
    timer.leave();
}

// PreviewReduction: what the studio's preview leaves out beyond drawing every target smaller.
// The plants are most of the frame's geometry and are drawn three times (from the light, in the
// view, mirrored in the water); the preview draws them in the view only. Never in tovrin or a render.
#pragma once

class Application;

// Puts every plant node of the assembled landscape behind a main-pass-only filter (call after the
// first frame); the filters live until the process exits.
void drawPlantsInTheViewOnly(Application& application);

// PreviewReduction: what the studio's preview leaves out beyond drawing every target smaller.
// The plants are most of the frame's geometry and are drawn three times (from the light, in the
// view, mirrored in the water); the preview draws them in the view only, and there only those
// nearer than previewPlantDepth. Never in tovrin or a render.
#pragma once

class Application;

// How deep into the view (world units) the preview draws plants.
extern const float previewPlantDepth;

// Puts every plant node of the assembled landscape behind a main-pass-only filter and limits its
// main pass to the plants in view nearer than previewPlantDepth (call after the first frame);
// the filters live until the process exits.
void drawPlantsInTheViewOnly(Application& application);

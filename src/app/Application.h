// The top-level owner of a run: window size, the root of the scene tree and the per-frame work
// (assemble once, move the camera, draw the tree, present, frame-rate title). One instance,
// a local object of the entry point; the frame-loop state is process-wide (below).
#pragma once

class SceneObject;
class SoundManager;

class Application {
public:
    // Sets the window size, opens the window with a 3.3 core context and sets the global GL state;
    // from then on a change of the window's framebuffer size fits the picture's viewport to it.
    Application();
    // The same with another window size (and so other render-target sizes), for the video renderer.
    Application(int windowWidth, int windowHeight);

    // One frame: assembly on the first, camera update, clear, traversal, swap, title.
    void renderFrame();
    // Builds the whole render pipeline as one scene tree (first frame only; PipelineAssembly.cpp).
    void assemblePipeline();

    SceneObject* rootNode = nullptr;   // traversed every frame; set by assemblePipeline
    SceneObject* sceneNode = nullptr;  // the landscape group; set by assemblePipeline
    int width = 0;                     // window width in pixels (1024 in the program), the picture's width
    int height = 0;                    // window height in pixels (768 in the program), the picture's height
    // The shadow map is drawn at 1/shadowMapDivisor of its fixed size: only the studio's preview
    // sets it, where a smaller picture alone would not make the frame cheaper. 1 everywhere else.
    int shadowMapDivisor = 1;
};

// Frame-loop state, zero at start.
extern int frameCount;                // frames begun since start; 0 = pipeline not assembled yet
extern int framesSinceTitle;          // frames begun since the last frame-rate title
extern double lastTitleTime;          // clock time of the last frame-rate title, seconds
extern bool quitRequested;            // ends the main loop (Esc, or the window found closed)
extern SoundManager* soundManager;    // the ambient-sound owner, created by the entry point
                                      // (defined beside startAmbientSound in sound/SoundManager.cpp)

// GPU time per pass of a frame from GL_TIME_ELAPSED timer queries. Only one such query may run at
// a time and the passes nest (the shadow map is drawn inside the scene target), so the frame is
// cut into back-to-back segments, each charged to the innermost pass being drawn.
#pragma once

#include <GL/glew.h>

#include <array>
#include <utility>
#include <vector>

// The passes a frame is charged to; PassOther is what the root does outside every timed node.
enum Pass { PassShadow, PassScene, PassRefraction, PassReflection, PassBloom, PassCombine, PassOther, PassCount };

// Milliseconds per pass for one frame.
typedef std::array<double, PassCount> PassTimes;

// Short name of a pass for tables and CSV headers ("shadow", "scene", ...).
const char* passName(int pass);

class PassTimer {
public:
    // Needs a current context; checks that the driver counts elapsed time at all.
    PassTimer();
    ~PassTimer();

    // True if the driver's GL_TIME_ELAPSED counter has any bits.
    bool available() const { return counterBits > 0; }

    // Starts the first segment of a frame (charged to PassOther).
    void beginFrame();
    // Charges what follows to `pass`, until the matching leave(). Inside the shadow pass every
    // nested target (the refraction and reflection drawn from the light) still counts as shadow.
    void enter(Pass pass);
    // Returns to the pass that was drawn before the matching enter().
    void leave();
    // Ends the frame's last segment.
    void endFrame();
    // Waits for the frame's results and sums them per pass (zeros if timing is unavailable).
    PassTimes collect();

private:
    // Ends the running segment and starts one charged to `pass`.
    void switchTo(Pass pass);

    GLint counterBits = 0;
    std::vector<GLuint> queries;                   // query pool, grown as a frame needs
    std::vector<std::pair<GLuint, Pass>> segments; // this frame's segments in order
    std::vector<Pass> stack;                       // passes entered and not yet left
};

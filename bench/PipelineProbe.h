// PipelineProbe: fits the benchmark's instruments into the tree Application::assemblePipeline
// built: a timing stage above each pass's node, a capturing root, and the stand-ins that turn a
// frame into one of the two floors. The assembled nodes themselves are never changed.
#pragma once

#include "OneColourPrograms.h"
#include "PassTimer.h"
#include "SceneObject_FrameCapture.h"
#include "SceneObject_Muted.h"
#include "SceneObject_PassTiming.h"

#include <memory>
#include <string>
#include <vector>

class Application;
class SceneObject;

// What a frame draws: the real frame, the cleared-targets floor or the one-colour floor.
enum FrameMode { RealFrame, ClearedFloor, OneColourFloor, FrameModeCount };

// Short name of a mode for tables and CSV headers ("real", "cleared", "one-colour").
const char* frameModeName(int mode);

class PipelineProbe {
public:
    // Wraps the passes of the assembled tree of `application` (after its first frame) and makes
    // the capturing root its root node. Stand-in sources go to `standInDirectory` if floors are wanted.
    PipelineProbe(Application& application, PassTimer& timer, bool floors, const std::string& standInDirectory);

    // Switches what the next frames draw.
    void setMode(FrameMode mode);

    // Names of the cost probes: variations of the real frame that each take one piece of work
    // out (one program's shading, 4x anisotropic filtering, the window's 4x multisampling).
    std::vector<std::string> costProbeNames() const;
    // Draws the next real frames without the work of probe `index`; -1 puts everything back.
    void setCostProbe(int index);
    // The root that captures reference frames.
    SceneObject_FrameCapture& capture() { return *frameCapture; }
    // Names of passes that were not found in the tree (their time shows up in the enclosing pass).
    std::vector<std::string> missingPasses;

private:
    // Sets every registered texture's maximum anisotropy to 1 (false) or back to its own value (true).
    void setFullAnisotropy(bool full);
    // Points every link to `from` (child lists, timing stages, the root) at `to`.
    void relink(SceneObject* from, SceneObject* to);

    Application& application;
    std::vector<SceneObject*> treeNodes;    // the assembled nodes, each once
    std::vector<std::unique_ptr<SceneObject_PassTiming>> timingStages;
    std::vector<std::unique_ptr<SceneObject_Muted>> mutedNodes; // one per drawing node
    std::unique_ptr<SceneObject_FrameCapture> frameCapture;
    OneColourPrograms oneColour;
    FrameMode mode = RealFrame;
    int costProbe = -1;
    std::vector<float> savedAnisotropy; // per registered texture, in registry order, while it is off
};

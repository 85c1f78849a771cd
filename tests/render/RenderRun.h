// Test helpers for tovrin-render: a working directory that looks like the run directory, runs of
// the real executable (exit status, standard error) and of ffprobe / ffmpeg on what it wrote.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace render_test {

// Standard output of a shell command ("" when it cannot be run).
std::string commandOutput(const std::string& command);

// Links the data entries of the build's run directory (shaders/, textures/, ..., camera.txt, as
// scripts/run_folder.sh lists them) into the test's working directory, where tovrin-render then
// runs as in the run directory itself.
void linkRunDirectory();

// How a run ended.
struct RunResult {
    int exitStatus = -1;      // the exit code, or 128 + signal if it was killed
    std::string errorOutput;  // all of standard error
};

// Options of a run.
struct RunSettings {
    bool withoutDisplay = false;    // DISPLAY removed: the renderer starts its own Xvfb
    int signalAfterFrames = 0;      // > 0: send `signal` once that many frames are reported done
    int signal = 0;
    bool signalTheDisplay = false;  // send it to the renderer's own Xvfb instead of the renderer
    bool signalWhileTheDisplayStarts = false; // send it as soon as the renderer's own Xvfb runs
    std::string path;               // replaces PATH when set (where the renderer looks for Xvfb)
    bool signalTheRendererToo = false; // and then to the renderer, as a scheduler stops a whole job
};

// A run that was started and not yet waited for.
struct RenderProcess {
    pid_t id = -1;
    std::string errorFile;  // where its standard error goes
    RunSettings settings;
};

// Runs tovrin-render with `arguments` in the working directory (MESA_DEBUG=1, so GL errors show
// on standard error) and waits for it.
RunResult runRender(const std::vector<std::string>& arguments, const RunSettings& settings = RunSettings());
// The same in two steps, for runs side by side: `name` tells their output files apart.
RenderProcess startRender(const std::vector<std::string>& arguments, const RunSettings& settings = RunSettings(),
                          const std::string& name = "render");
RunResult finishRender(const RenderProcess& process);

// One line per stream of `file`: "codec_type=video|codec_name=h264|..." (ffprobe, frames counted).
std::vector<std::string> probeStreams(const std::string& file);
// The container of `file` as ffprobe names it, and its duration: "format_name=mov,...|duration=2.000000".
std::string probeContainer(const std::string& file);
// The value of `key` in a probe line ("" if absent).
std::string probeValue(const std::string& line, const std::string& key);

// The first video frame of `file` (a video or a PNG) decoded to RGB, top row first.
std::vector<unsigned char> decodeFirstFrame(const std::string& file, int width, int height);
// The same at 16 bits a channel (a 16-bit PNG keeps them all).
std::vector<unsigned short> decodeFirstFrame16(const std::string& file, int width, int height);
// PSNR in dB of two RGB images of equal size over all channels (infinity when equal).
double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// True if `path` exists (file, folder or link).
bool exists(const std::string& path);
// Names of the entries of `folder` that start with `prefix` (an output and whatever lies beside it).
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix);

} // namespace render_test

// Running tovrin-render and FFmpeg's tools from tests: posix_spawn with the environment changed
// as asked, standard error collected in a file, and the progress lines watched for a signal.
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Declares the parent's environment so startRender can copy it, with changes, into the child's.
extern char** environ;

namespace render_test {

namespace {

// Frames reported done so far in the plain progress lines ("tovrin-render: N of M frames").
int framesReported(const std::string& errorOutput)
{
    // The last matching line wins, so a later count replaces an earlier one. For example,
    // "tovrin-render: 3 of 12 frames" followed by "tovrin-render: 5 of 12 frames" gives 5. Lines
    // where sscanf does not fill both numbers are skipped.
    int reported = 0;
    std::istringstream lines(errorOutput);
    std::string line;
    while (std::getline(lines, line)) {
        int done = 0, total = 0;
        if (std::sscanf(line.c_str(), "tovrin-render: %d of %d frames", &done, &total) == 2)
            reported = done;
    }
    return reported;
}

// Sends `signal` to every child process of `parent` whose command name is `name`; true if there was one.
bool killChildrenNamed(pid_t parent, const std::string& name, int signal)
{
    bool found = false;
    // Reads the children list of the main thread, whose task id equals the pid; it holds the child
    // pids separated by spaces.
    const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
    std::istringstream children(tovrin_test::readFile(task + "/children"));
    pid_t child = 0;
    while (children >> child) {
        std::string command = tovrin_test::readFile("/proc/" + std::to_string(child) + "/comm");
        // comm ends in a newline, so only the text before it is compared with `name`.
        if (command.substr(0, command.find('\n')) == name) {
            // With signal 0 nothing is sent and the call only reports whether such a child exists;
            // finishRender polls for Xvfb this way.
            if (signal != 0)
                kill(child, signal);
            found = true;
        }
    }
    return found;
}

// The data entries of a run folder, as scripts/run_folder.sh lists them for every script: bash
// itself reads the list, so the tests link what a cluster task or the reference frames link.
const std::vector<std::string>& runFolderDataEntries()
{
    // The static makes bash run only once per test process. "list" becomes $0 and the script path
    // becomes $1, which bash sources before printing the array one entry per line.
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> read;
        std::istringstream lines(commandOutput(
            "bash -c 'source \"$1\" && printf \"%s\\n\" \"${run_folder_data_entries[@]}\"' list '" +
            tovrin_test::sourceDir() + "/scripts/run_folder.sh'"));
        std::string entry;
        while (std::getline(lines, entry))
            read.push_back(entry);
        return read;
    }();
    return entries;
}

} // namespace

// Output of a shell command (standard output only).
std::string commandOutput(const std::string& command)
{
    std::string output;
    // If popen fails the result is empty, which callers cannot tell apart from a command that
    // printed nothing.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

void linkRunDirectory()
{
    // An empty list means bash or the script produced no output. ASSERT returns from this function
    // only.
    ASSERT_FALSE(runFolderDataEntries().empty()) << "scripts/run_folder.sh lists no run_folder_data_entries";
    for (const std::string& entry : runFolderDataEntries())
        std::filesystem::create_symlink(tovrin_test::runDir() + "/" + entry, entry);
}

RenderProcess startRender(const std::vector<std::string>& arguments, const RunSettings& settings,
                          const std::string& name)
{
    const std::string program = tovrin_test::runDir() + "/tovrin-render";
    // argv points into `program` and `arguments`, which must outlive posix_spawn. The const_cast
    // only fits posix_spawn's char* const[] parameter.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // MESA_DEBUG=1 comes first, and any inherited MESA_DEBUG is dropped below, so the child sees
    // only this value.
    std::vector<std::string> environment{"MESA_DEBUG=1"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // rfind(prefix, 0) == 0 tests whether the entry starts with the prefix.
        if (entry.rfind("MESA_DEBUG=", 0) == 0 || (settings.withoutDisplay && entry.rfind("DISPLAY=", 0) == 0) ||
            (!settings.path.empty() && entry.rfind("PATH=", 0) == 0))
            continue;
        environment.push_back(entry);
    }
    if (!settings.path.empty())
        environment.push_back("PATH=" + settings.path);
    // envp is built only after `environment` stops growing, because a reallocation could move the
    // strings that c_str points into.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    RenderProcess process;
    process.settings = settings;
    process.errorFile = name + "-stderr.txt";
    const std::string outputFile = name + "-stdout.txt";
    // Both files are opened in the child relative to the working directory and truncated each run.
    // `name` keeps runs that go side by side apart.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, process.errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&process.id, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno. An id of -1 makes
    // finishRender return its default result.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        process.id = -1;
    }
    return process;
}

RunResult finishRender(const RenderProcess& process)
{
    RunResult result;
    // A run that never started returns exitStatus -1 and empty errorOutput.
    if (process.id <= 0)
        return result;
    const RunSettings& settings = process.settings;
    int status = 0;
    // With no signal asked for, `signalled` starts true and waitpid blocks. Otherwise it polls
    // with WNOHANG until the signal has been sent, then blocks.
    bool signalled = settings.signalAfterFrames <= 0 && !settings.signalWhileTheDisplayStarts;
    // Under WNOHANG, waitpid returns 0 while the child still runs. A return of -1 also ends the
    // loop.
    while (waitpid(process.id, &status, signalled ? 0 : WNOHANG) == 0) {
        if (settings.signalWhileTheDisplayStarts) {
            // Polls every millisecond so the signal lands while Xvfb is still starting.
            if (killChildrenNamed(process.id, "Xvfb", 0)) {
                kill(process.id, settings.signal);
                signalled = true;
            } else {
                usleep(1000);
            }
        } else if (framesReported(tovrin_test::readFile(process.errorFile)) >= settings.signalAfterFrames) {
            if (settings.signalTheDisplay)
                killChildrenNamed(process.id, "Xvfb", settings.signal);
            // The renderer is signalled when Xvfb is not the target, or in addition to Xvfb when
            // signalTheRendererToo is set.
            if (!settings.signalTheDisplay || settings.signalTheRendererToo)
                kill(process.id, settings.signal);
            signalled = true;
        } else {
            usleep(100000);
        }
    }
    // A child killed by SIGINT (2) gives 130, the shell's convention.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errorOutput = tovrin_test::readFile(process.errorFile);
    return result;
}

RunResult runRender(const std::vector<std::string>& arguments, const RunSettings& settings)
{
    return finishRender(startRender(arguments, settings));
}

std::vector<std::string> probeStreams(const std::string& file)
{
    std::istringstream output(commandOutput(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,profile,pix_fmt,width,height,r_frame_rate,nb_read_frames,duration,sample_rate "
        "-of compact=nokey=0:print_section=0 '" + file + "'"));
    std::vector<std::string> streams;
    std::string line;
    while (std::getline(output, line))
        if (!line.empty())
            streams.push_back(line);
    return streams;
}

std::string probeContainer(const std::string& file)
{
    const std::string line = commandOutput("ffprobe -v error -show_entries format=format_name,duration "
                                           "-of compact=nokey=0:print_section=0 '" + file + "'");
    // Only the first line is kept.
    return line.substr(0, line.find('\n'));
}

std::string probeValue(const std::string& line, const std::string& key)
{
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '|')) {
        // The prefix includes "=", so key "nb" does not match "nb_read_frames=12".
        if (field.rfind(key + "=", 0) == 0)
            return field.substr(key.size() + 1);
    }
    return "";
}

namespace {

// The first video frame of `file` as raw `pixelFormat` bytes, `bytes` of them expected.
std::string decodeFirstFrameAs(const std::string& file, const std::string& pixelFormat, size_t bytes)
{
    // "-" sends the raw frame to standard output, which commandOutput collects.
    const std::string raw = commandOutput("ffmpeg -v error -i '" + file + "' -frames:v 1 -f rawvideo -pix_fmt " +
                                          pixelFormat + " -");
    // On a size mismatch the caller gets an empty frame after the failure is recorded.
    if (raw.size() != bytes) {
        ADD_FAILURE() << "decoding " << file << " gave " << raw.size() << " bytes";
        return std::string();
    }
    return raw;
}

} // namespace

std::vector<unsigned char> decodeFirstFrame(const std::string& file, int width, int height)
{
    // Three bytes a pixel, so 64x48 expects 9216 bytes.
    const std::string raw = decodeFirstFrameAs(file, "rgb24", size_t(width) * size_t(height) * 3);
    return std::vector<unsigned char>(raw.begin(), raw.end());
}

std::vector<unsigned short> decodeFirstFrame16(const std::string& file, int width, int height)
{
    const std::string raw = decodeFirstFrameAs(file, "rgb48le", size_t(width) * size_t(height) * 6);
    // rgb48le stores the low byte first, so the bytes 0x34, 0x12 become 0x1234.
    std::vector<unsigned short> values(raw.size() / 2);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<unsigned short>(static_cast<unsigned char>(raw[2 * i]) |
                                                static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    return values;
}

double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    // Images of unequal size, or empty images, give 0.0.
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double difference = double(a[i]) - double(b[i]);
        squares += difference * difference;
    }
    if (squares == 0.0)
        return INFINITY;
    // PSNR is 10·log10(255²/MSE). For example, a mean squared error of 1 gives about 48.13 dB.
    return 10.0 * std::log10(255.0 * 255.0 / (squares / double(a.size())));
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    // symlink_status also counts a dangling link as existing, and the error_code keeps a missing
    // path from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    // directory_iterator throws if `folder` is missing. Its order is unspecified, hence the sort
    // below.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace render_test

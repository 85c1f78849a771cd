// FramesFolder: the folder is made if missing and proven to take files by a probe file of this
// run's own name, which goes again at once.
#include "FramesFolder.h"

#include "SegmentLabel.h"

#include "foundation/PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

// The label of the unfinished render whose frames the folder holds.
std::string labelPath(const std::string& directory)
{
    // The label is a hidden file inside the frames folder itself, so it stays with the frames it
    // describes; resumeFramesDirectory reads and writes this one name and finishFramesDirectory
    // unlinks it.
    return directory + "/.tovrin-render-frames";
}

} // namespace

bool prepareFramesDirectory(const std::string& directory, std::string& error)
{
    // create_directories reports no error when the folder already exists; is_directory then
    // catches a path that exists as a plain file. If no error code was left, the message ends in
    // "not a folder".
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    if (made || !std::filesystem::is_directory(directory, made)) {
        error = "cannot make the frames folder " + directory + (made ? ": " + made.message() : ": not a folder");
        return false;
    }
    // mkstemp replaces the six X's with a unique suffix, so two runs probing one folder at once
    // never open each other's probe. It writes into its argument, which is why the name is copied
    // into a null-terminated vector.
    const std::string pattern = directory + "/.tovrin-render-probe-XXXXXX";
    std::vector<char> probe(pattern.begin(), pattern.end());
    probe.push_back('\0');
    const int file = mkstemp(probe.data());
    if (file < 0) {
        error = "cannot write into the frames folder " + directory + ": " + std::strerror(errno);
        return false;
    }
    // The probe only has to be created, so it is closed and unlinked at once, leaving nothing
    // behind in the folder.
    close(file);
    unlink(probe.data());
    return true;
}

bool checkFrameFiles(const std::string& directory, long long count, std::string& error)
{
    // Frames 0 to count - 1 are checked in order, and the first refusal ends the scan with
    // canReplace's message; a count of 0 checks nothing and succeeds.
    for (long long frame = 0; frame < count; ++frame) {
        if (!canReplace(framePath(directory, frame), error))
            return false;
    }
    return true;
}

std::string framePath(const std::string& directory, long long frame)
{
    // %06lld pads to six digits, so frame 12 is frame_000012.png; a frame past 999999 simply takes
    // more digits, which the 40 bytes still hold.
    char name[40];
    std::snprintf(name, sizeof name, "/frame_%06lld.png", frame);
    return directory + name;
}

bool resumeFramesDirectory(const std::string& directory, const std::string& label, long long count, long long& next,
                           std::string& error, bool& foreign)
{
    // Both outputs are set first, so every return leaves them defined.
    foreign = false;
    next = 0;
    std::ifstream in(labelPath(directory));
    std::string kept;
    // A missing or empty label skips the comparison: next stays 0 and every frame is drawn.
    if (in && std::getline(in, kept)) {
        SegmentLabel keptLabel, thisLabel;
        std::string problem;
        // The kept label is parsed first; if it fails, this run's label is not parsed, so
        // `problem` names the first label that failed.
        if (!parseSegmentLabel(kept, keptLabel, problem) || !parseSegmentLabel(label, thisLabel, problem)) {
            foreign = true;
            error = "the frames folder " + directory + " has a broken label (" + problem + "); remove " +
                    labelPath(directory) + " to draw every frame again";
            return false;
        }
        const std::string difference = thisLabel.differenceTo(keptLabel);
        if (!difference.empty()) {
            foreign = true;
            error = "the frames folder " + directory + " holds the unfinished render of another command (" +
                    difference + " there); run that command again to finish it, or remove " + labelPath(directory) +
                    " to draw every frame of this one";
            return false;
        }
        std::error_code missing;
        // Only the unbroken run of frames from 0 counts. With frames 0, 1 and 3 on disk, next is
        // 2, and frame 3 is drawn again. The error_code overload ends the scan on a failed check
        // instead of throwing.
        while (next < count && std::filesystem::is_regular_file(framePath(directory, next), missing))
            ++next;
    }
    // The label is written even when resuming, so a fresh folder is tied to this render before its
    // first frame. A failed write fails the whole call.
    const std::string text = label + "\n";
    return writeCompleteFile(labelPath(directory), text.data(), text.size(), error);
}

void finishFramesDirectory(const std::string& directory)
{
    // Only the label goes; the frame files stay in the folder.
    unlink(labelPath(directory).c_str());
}

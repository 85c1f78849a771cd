// RenderPieces: the work folder's lock, label and survey, the pieces' encoders with their kept
// pictures, and the join through SegmentJoin.
#include "RenderPieces.h"

#include "SegmentCheck.h"
#include "SegmentJoin.h"
#include "StopRequest.h"
#include "VideoFormat.h"

#include "foundation/NumberText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

// The folder's own label: the render it holds, cut into how many pieces.
const char* const labelName = "render.txt";
// The file whose lock says a render is using the folder.
const char* const lockName = "lock";

// The whole of a small file, or false.
bool readBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The text without its trailing line end.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

RenderPieces::~RenderPieces()
{
    // The piece being encoded is unfinished: PartialFile removes it; a folder with nothing to go on
    // from is no use to the next run.
    video = VideoFile();
    piece.remove();
    if (lockFile >= 0 && !keepsFrames())
        removeFolder();
    if (lockFile >= 0)
        close(lockFile);
    lockFile = -1;
}

std::string RenderPieces::folderFor(const std::string& output)
{
    const fs::path path(output);
    const fs::path parent = path.parent_path();
    const std::string name = "." + path.filename().string() + ".parts";
    return parent.empty() ? name : (parent / name).string();
}

long long RenderPieces::pieceFrames(long long total, const FrameRate& fps)
{
    long long frames = 0;
    const char* asked = std::getenv("TOVRIN_RENDER_PIECE_FRAMES");
    if (asked != nullptr && parseWholeNumber(asked, 1, maxVideoFrames, frames))
        return std::max(frames, (total + maxSegments - 1) / maxSegments);
    // Two seconds at N/D frames a second, rounded: 2 * N / D frames, at least one.
    const long long twoSeconds = std::max<long long>(1, (2 * fps.frames + fps.seconds / 2) / fps.seconds);
    return std::max(twoSeconds, (total + kMostPieces - 1) / kMostPieces);
}

bool RenderPieces::lock(const std::string& output, std::string& error)
{
    bool said = false;
    for (;;) {
        std::error_code failure;
        fs::create_directories(directory, failure);
        if (failure || !fs::is_directory(directory, failure)) {
            error = "cannot make the work folder " + directory + (failure ? ": " + failure.message() : ": not a folder");
            return false;
        }
        const std::string path = directory + "/" + lockName;
        const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (file < 0) {
            error = "cannot write into the work folder " + directory + ": " + std::strerror(errno);
            return false;
        }
        if (flock(file, LOCK_EX | LOCK_NB) == 0) {
            // The render that held it may have removed the folder as it ended: then take a new one.
            struct stat held = {}, named = {};
            if (fstat(file, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev) {
                lockFile = file;
                return true;
            }
            close(file);
            continue;
        }
        const int reason = errno;
        close(file);
        if (reason != EWOULDBLOCK) {
            error = "cannot lock the work folder " + directory + ": " + std::strerror(reason);
            return false;
        }
        if (!said)
            std::fprintf(stderr, "tovrin-render: another render of %s is running (it holds %s); waiting for it to end\n",
                         output.c_str(), directory.c_str());
        said = true;
        if (stopSignal() != 0)
            return false;
        usleep(200000);
    }
}

bool RenderPieces::open(const RenderOptions& options, const std::string& output, std::string& error, bool& foreign)
{
    foreign = false;
    render = options;
    directory = folderFor(output);
    // The pieces carry the output's picture as it will be in the video: its encoder and quality.
    std::string unknown;
    const VideoFormat* format = videoFormatOf(output, unknown);
    if (format == nullptr) {
        error = unknown;
        return false;
    }
    encoder = VideoFile::encoderSettings(*format, options.fps, options.quality);
    total = videoFrameCount(options);
    const long long frames = pieceFrames(total, options.fps);
    count = int((total + frames - 1) / frames);
    if (!lock(output, error))
        return false;
    const std::string labelPath = directory + "/" + labelName;
    std::string text;
    if (readBytes(labelPath, text)) {
        SegmentLabel kept;
        std::string problem;
        if (!parseSegmentLabel(firstLine(text), kept, problem)) {
            foreign = true;
            error = "the work folder " + directory + " has a broken label (" + problem + "); remove " + directory +
                    " to start this render";
            return false;
        }
        const std::string difference = labelSegment(options, 0, kept.count, encoder).differenceTo(kept);
        if (!difference.empty()) {
            foreign = true;
            error = "the work folder " + directory + " keeps the unfinished render of another command (" + difference +
                    " there); run that command again to finish it, or remove " + directory + " to start this one";
            return false;
        }
        count = kept.count;
    } else {
        text = labelSegment(options, 0, count, encoder).text() + "\n";
        if (!writeCompleteFile(labelPath, text.data(), text.size(), error))
            return false;
    }
    // What a killed run was writing is incomplete, and no other run writes here while we hold the lock.
    std::error_code failure;
    for (fs::directory_iterator entry(directory, failure), end; !failure && entry != end; entry.increment(failure))
        if (entry->path().extension() == ".partial")
            fs::remove(entry->path(), failure);
    // The complete pieces, in order, then the kept pictures of the first piece that is not.
    int index = 0;
    for (; index < count; ++index) {
        const SegmentLabel label = pieceLabel(index);
        const std::string path = directory + "/" + label.fileName();
        SegmentContents contents;
        std::string notWhole;
        if (!fs::is_regular_file(path, failure) || !checkSegmentFile(path, contents, notWhole) ||
            contents.label.text() != label.text())
            break;
    }
    resume = index < count ? pieceLabel(index).first : total;
    const size_t pictureSize = size_t(options.width) * size_t(options.height) * 3;
    while (index < count && resume + 1 < pieceLabel(index).end &&
           fs::file_size(picturePath(resume), failure) == pictureSize && !failure)
        ++resume;
    dropFrom(index + 1, resume);
    return true;
}

SegmentLabel RenderPieces::pieceLabel(int index) const
{
    return labelSegment(render, index, count, encoder);
}

int RenderPieces::pieceOf(long long frame) const
{
    // The inverse of the split index * total / count (floor), checked against it.
    int index = int(frame * count / total);
    while (index + 1 < count && pieceLabel(index).end <= frame)
        ++index;
    while (index > 0 && pieceLabel(index).first > frame)
        --index;
    return index;
}

std::string RenderPieces::picturePath(long long frame) const
{
    char name[40];
    std::snprintf(name, sizeof name, "/frame_%07lld.rgb", frame);
    return directory + name;
}

void RenderPieces::dropFrom(int index, long long frame)
{
    std::error_code ignored;
    for (int later = index; later < count; ++later)
        fs::remove(directory + "/" + pieceLabel(later).fileName(), ignored);
    for (long long later = frame; later < total && fs::remove(picturePath(later), ignored); ++later) {
    }
}

void RenderPieces::restartAt(long long frame)
{
    if (frame >= resume)
        return;
    const int index = pieceOf(frame);
    // A complete piece keeps no pictures: it is drawn again from its start.
    const long long kept = pieceOf(resume) == index && resume < total ? frame : pieceLabel(index).first;
    for (long long later = kept; later < resume; ++later) {
        std::error_code ignored;
        fs::remove(picturePath(later), ignored);
    }
    dropFrom(index, kept);
    resume = kept;
}

bool RenderPieces::startPiece(int index, long long frame, std::string& error)
{
    const SegmentLabel label = pieceLabel(index);
    video = VideoFile();
    video.describe(label.text());
    video.setQuality(render.quality);
    if (!piece.create(directory + "/" + label.fileName(), error) ||
        !video.open(piece, render.width, render.height, render.fps, nullptr, error))
        return false;
    current = index;
    // The pictures this piece kept from an earlier run, encoded again as they were drawn.
    std::string bytes;
    const size_t pictureSize = size_t(render.width) * size_t(render.height) * 3;
    for (long long kept = label.first; kept < frame; ++kept) {
        if (!readBytes(picturePath(kept), bytes) || bytes.size() != pictureSize) {
            error = "cannot read the kept picture " + picturePath(kept);
            return false;
        }
        if (!video.addFrame(reinterpret_cast<const unsigned char*>(bytes.data()), error))
            return false;
    }
    return true;
}

bool RenderPieces::add(const std::vector<unsigned char>& rgb, long long frame, std::string& error)
{
    if (current < 0 && !startPiece(pieceOf(frame), frame, error))
        return false;
    const SegmentLabel label = pieceLabel(current);
    const bool last = frame + 1 >= label.end;
    // The picture first: once it is complete, this frame is never drawn again. The last one of a
    // piece needs none, as the piece is complete with it.
    if (!last) {
        PartialFile picture;
        if (!picture.create(picturePath(frame), error) ||
            !writeWholeFile(picture.temporaryPath(), rgb.data(), rgb.size(), error) || !picture.keep(error))
            return false;
    }
    if (!video.addFrame(rgb.data(), error))
        return false;
    if (!last)
        return true;
    if (!video.finish(error) || !piece.keep(error))
        return false;
    video = VideoFile();
    current = -1;
    for (long long kept = label.first; kept < label.end; ++kept) {
        std::error_code ignored;
        fs::remove(picturePath(kept), ignored);
    }
    return true;
}

bool RenderPieces::join(const PartialFile& output, Soundtrack* soundtrack, std::string& error)
{
    SegmentJoin join;
    return join.collect(directory, error) && join.write(output, soundtrack, error);
}

bool RenderPieces::keepsFrames() const
{
    std::error_code failure;
    for (fs::directory_iterator entry(directory, failure), end; !failure && entry != end; entry.increment(failure)) {
        const std::string name = entry->path().filename().string();
        if (isSegmentFileName(name) || entry->path().extension() == ".rgb")
            return true;
    }
    return false;
}

void RenderPieces::removeFolder()
{
    // Renamed away first, so a render waiting for the folder makes a new one instead of sharing
    // the one being removed.
    std::error_code ignored;
    static std::mt19937 generator{std::random_device{}()};
    const std::string gone = directory + "." + std::to_string(generator() % 1000000) + ".removed";
    fs::rename(directory, gone, ignored);
    const std::string removed = ignored ? directory : gone;
    if (lockFile >= 0)
        close(lockFile);
    lockFile = -1;
    fs::remove_all(removed, ignored);
}

// RenderPieces: the video of a local render, made in short pieces in a work folder beside the
// output (".NAME.parts" for NAME), so that the same command run again goes on where a stopped,
// killed or failed render ended. Each piece is one segment of the render (segment_K_of_N.mp4 for
// H.264, .mov for ProRes, .webm for VP9, labelled as --segment labels them), encoded with the
// output's encoder and quality by an encoder of its own that starts it with a key frame, and the
// join makes the one video of them (packets copied, the sound encoded once over the whole). The
// pictures of the piece being made are kept as raw RGB files beside it until the piece is
// complete, so a piece cut short is encoded again from the very same pixels and the joined video
// is the one an uninterrupted render gives, frame for frame, without drawing a frame twice.
#pragma once

#include "RenderOptions.h"
#include "SegmentLabel.h"
#include "VideoFile.h"

#include "foundation/PartialFile.h"

#include <string>
#include <vector>

class Soundtrack;

class RenderPieces {
public:
    RenderPieces() = default;
    // Releases the folder; removes it when it keeps nothing to go on from.
    ~RenderPieces();
    RenderPieces(const RenderPieces&) = delete;
    RenderPieces& operator=(const RenderPieces&) = delete;

    // The work folder of the video `output`.
    static std::string folderFor(const std::string& output);
    // Frames per piece for a render of `total` frames at `fps`: one key frame interval (2 s),
    // more when that would make over kMostPieces pieces; TOVRIN_RENDER_PIECE_FRAMES overrides it.
    static long long pieceFrames(long long total, const FrameRate& fps);
    // Most pieces of one render: the join holds every piece open at once.
    static const long long kMostPieces = 500;

    // Takes the work folder of `output` for the render `options` describe (made if missing; while
    // another render holds it, waits for it, saying so once) and finds what it keeps. False with
    // one line in `error`: `foreign` is set when the folder holds another render's pieces.
    bool open(const RenderOptions& options, const std::string& output, std::string& error, bool& foreign);
    // The first frame the folder does not keep: the render goes on from here.
    long long resumeFrame() const { return resume; }
    // Draws again from `frame` on (at most resumeFrame()), dropping what the folder keeps of the
    // frames after it; resumeFrame() may then be earlier still, at the start of a piece.
    void restartAt(long long frame);
    // Encodes frame `frame` (the one after the last added, from resumeFrame() on) into its piece,
    // completing the piece at its last frame; false with the system's reason in `error`.
    bool add(const std::vector<unsigned char>& rgb, long long frame, std::string& error);
    // Joins the complete pieces into the temporary file of `output` with `soundtrack` (may be null).
    bool join(const PartialFile& output, Soundtrack* soundtrack, std::string& error);
    // Removes the work folder and all it holds (after the video is kept), and lets it go.
    void removeFolder();

    const std::string& folder() const { return directory; }

private:
    // The label of piece `index`, and the piece that holds frame `frame`.
    SegmentLabel pieceLabel(int index) const;
    int pieceOf(long long frame) const;
    // The raw picture of frame `frame`, kept until its piece is complete.
    std::string picturePath(long long frame) const;
    // Waits for the folder's lock; false with the reason (or a stop signal).
    bool lock(const std::string& output, std::string& error);
    // Starts piece `index` with the kept pictures of its frames before `frame`.
    bool startPiece(int index, long long frame, std::string& error);
    // Removes the complete pieces from `index` on and every picture from `frame` on.
    void dropFrom(int index, long long frame);
    // True while the folder keeps a complete piece or a picture.
    bool keepsFrames() const;

    RenderOptions render;         // size, fps, range, quality and flight of the render
    std::string encoder;          // the output's picture encoder and its settings, as labels name them
    std::string directory;
    int lockFile = -1;
    int count = 0;                // pieces of the render
    long long total = 0;          // frames of the render
    long long resume = 0;         // first frame not kept
    int current = -1;             // the piece being encoded, -1 between pieces
    VideoFile video;              // its encoder
    PartialFile piece;            // its file
};

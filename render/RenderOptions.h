// Command-line options of tovrin-render and their checks: everything a user can get wrong is
// found here, before a display is started or a frame drawn, and told in one line.
#pragma once

#include "FrameRate.h"
#include "VideoFormat.h"

#include "foundation/FlightFile.h"

#include <memory>
#include <string>
#include <vector>

struct RenderOptions {
    std::string flightFile = "camera.txt"; // flight in camera.txt's format
    std::string outputFile = "flight.mp4"; // the video; empty when only frames are asked for
    std::string framesDirectory;           // numbered PNG frames go here; empty = none
    std::string passesDirectory;           // every render target of every frame as PNG; empty = none
    FrameRate fps;                         // video frames per second of flight time (30 unless given)
    double from = 0.0;                     // flight time of the first frame, seconds
    double to = 0.0;                       // flight time where the video ends
    bool toGiven = false;                  // false: `to` is the flight's end (set by checkFlight)
    int width = 1024;                      // video, window and render-target size in pixels
    int height = 768;
    bool audio = true;                     // the ambience as the soundtrack
    bool stopAtBadLine = false;            // render a broken flight up to its first bad line
    bool help = false;                     // print the usage and stop
    bool dryRun = false;                   // check everything, say how many frames, draw none
    int segmentIndex = -1;                 // --segment K/N: K (from 0), -1 for a whole render
    int segmentCount = 0;                  // N
    std::string segmentsDirectory = "segments"; // where --segment writes and --join reads
    bool joinAsked = false;                // --join: make one video of the segments
    // Set by checkFlight from its one reading of the flight file: the samples the replay shows
    // (those before a bad line with stopAtBadLine) and the digest of the file's bytes.
    std::shared_ptr<const std::vector<FlightSample>> flight;
    std::string flightDigest;
    bool sizeGiven = false;                // --size was given (a storyboard's frames are small otherwise)
    std::string storyboardFile;            // --storyboard: one sheet of frames instead of a video
    double every = 5.0;                    // --every: seconds of flight between a storyboard's frames
    std::string keysFile;                  // --keys: the key file whose keys the storyboard numbers
    VideoQuality quality;                  // --crf (--quality) or --bitrate; the format's own otherwise
    int framesDepth = 8;                   // --frames-depth: bits per channel of the PNG frames, 8 or 16
};

// A storyboard's frame size unless --size is given.
const int storyboardWidth = 256, storyboardHeight = 192;

// Most segments of one render: four digits in the segment's file name.
const long long maxSegments = 9999;
// Largest side of --size and of a segment's label: the scene target is twice the window and GL
// textures stop at 16384 here.
const long long maxSide = 8192;

// Most frames one render takes: frame files have six digits, and at 30 fps this is over 9 hours
// of flight (about 11 days of drawing on llvmpipe). Frames are counted in 64 bits.
const long long maxVideoFrames = 1000000;

// Parses argv; on a bad option writes the reason to `error` and returns false. --help (or -h)
// anywhere before `--` asks for the usage alone: nothing else on the line is looked at.
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);
// Reads the flight file once (foundation/FlightFile: a regular file, one good sample per line),
// checks --from and --to inside it and at most maxVideoFrames frames, keeps the samples and the
// digest in `options` and sets `to` when it was left open; false with the reason in `error`. With
// stopAtBadLine a bad line ends the flight and `notice` says so.
bool checkFlight(RenderOptions& options, std::string& error, std::string& notice);
// Frames of the video: one every D / N seconds (fps N/D) from `from` up to (not including) `to`, at least one;
// a range beyond 64 bits reads as the largest long long.
long long videoFrameCount(const RenderOptions& options);
// The usage text printed by --help (a bad option gets its one line only).
std::string renderUsage();

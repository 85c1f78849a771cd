// FlightFile: the flight file, camera.txt's format, in one place: its sample, its one reader and
// its writers. Every tool reads a flight here (tovrin-render, tovrin-bench, tovrin-flight's
// --smooth, the tests) and writes one here (tovrin-flight, the start-up flight's generator, the
// camera's F5 recording). Only the camera's own replay of camera.txt in the program reads the file
// itself, lazily and silently, as the program has always read it; a test holds the two readings together.
//
// The format: one sample a line, six numbers "time x y z yaw pitch" (seconds, world units,
// degrees) separated by spaces or tabs, "\n" or "\r\n" line ends, blank lines skipped. What a flight is:
// - every number by foundation/NumberText's rule (decimal, finite, within a double);
// - x, y and z within the camera's float range (a larger one becomes infinity and the frame black);
// - times never going back: equal times are a flight (a long F5 recording prints six digits, so
//   neighbours can match, and the camera shows the later of the two), a smaller time is not;
// - a regular file of at most kMostFlightBytes, lines of at most kMostFlightLineBytes characters.
#pragma once

#include <string>
#include <vector>

// One pose of a flight: seconds since playback began, the eye position (the camera's floats),
// yaw and pitch in degrees.
struct FlightSample {
    double time;
    float x, y, z;
    double yaw, pitch;
};

// A flight file's largest size: 1 GiB, about twenty million samples (tovrin-flight writes at most
// ten million), and the longest line: a sample is about 60 characters.
const long long kMostFlightBytes = 1LL << 30;
const size_t kMostFlightLineBytes = 1000;

// What a flight file holds, read strictly.
struct FlightRead {
    std::vector<FlightSample> samples; // the good samples before the first bad line
    std::vector<long> sampleLines;     // the line of each sample, from 1
    long badLine = 0;                  // number of the first bad line, from 1; 0 when every line is good
    std::string problem;               // what is wrong with that line, as a message shows it
    std::string digest;                // textDigest of the file's bytes (a file read whole)
};

// Reads the flight at `path` once. False with the reason alone in `error` when the file cannot be
// read at all (missing, not a regular file, too large, a failed read); a bad line is not an
// error here: the samples before it are kept and the line is named in `flight`.
bool readFlightFile(const std::string& path, FlightRead& flight, std::string& error);
// The same reading over text in memory.
FlightRead readFlightText(const std::string& text);
// readFlightFile for a tool that takes a flight whole: false with one line naming the file and
// the cause when it cannot be read ("path: cannot read: reason") or when a line is bad
// ("path:3: problem"); the samples are then not kept.
bool readGoodFlightFile(const std::string& path, FlightRead& flight, std::string& error);

// Why the samples are not a flight the camera can show: the first sample with a number that is
// not finite or a position beyond the camera's floats, or a time going back ("the sample at
// 1.5 s has x = inf, outside the camera's range (-3.4e38 to 3.4e38)"); "" when they are one.
// Whoever makes samples checks them here before writing them.
std::string flightProblem(const std::vector<FlightSample>& samples);

// The text of a made flight: six numbers a line separated by spaces, time to the microsecond,
// position to 1e-5, angles to 1e-4 degrees (tovrin-flight, the start-up flight); a number of 1e15
// or more with 17 significant digits and an exponent, so that every line stays short.
std::string flightText(const std::vector<FlightSample>& samples);
// One line of the camera's F5 recording: "%g" numbers, as camera_recorded.txt has them.
std::string recordedFlightLine(double time, double x, double y, double z, double yaw, double pitch);

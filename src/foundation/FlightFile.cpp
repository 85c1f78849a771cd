// FlightFile: lines through TextLines, words split at spaces and tabs, numbers through NumberText.
#include "foundation/FlightFile.h"

#include "foundation/NumberText.h"
#include "foundation/TextLines.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// Reads the flight format line by line into a FlightRead, checks and describes made samples, and
// writes them back as text. readFlightFile and readFlightText hand a FlightLines to the TextLines
// readers; it splits each line with wordsOf, checks it with sampleProblem and then checks time
// order, stopping at the first bad line. flightProblem applies the same number and position rules
// to samples built in memory, and flightText or recordedFlightLine turn them back into lines.
const char* const sampleFields[] = {"time", "x", "y", "z", "yaw", "pitch"};
const size_t sampleSize = 6;

// The words of a line, split at the whitespace the camera's reading skips as well.
std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    for (;;) {
        // Leading and repeated whitespace is skipped, so "  1\t 2 " gives the two words "1" and
        // "2", and a line of only spaces gives none.
        at = line.find_first_not_of(" \t\r\f\v", at);
        if (at == std::string::npos)
            return words;
        const size_t end = line.find_first_of(" \t\r\f\v", at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return words;
        at = end;
    }
}

// Problem with one line's words, or "" if they are a good sample, which `sample` then holds.
std::string sampleProblem(const std::vector<std::string>& words, FlightSample& sample)
{
    double numbers[sampleSize];
    // Every word is checked as a number before the count is, so "1 2 x" reports the bad word
    // rather than the count of three.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string problem = numberProblem(words[i]);
        if (!problem.empty())
            return problem;
        // Only the first six words are parsed, which keeps a line with extra words inside the
        // array; the count check below then refuses it.
        if (i < sampleSize)
            parseNumber(words[i], numbers[i]);
    }
    if (words.size() != sampleSize)
        return std::to_string(words.size()) + (words.size() == 1 ? " number" : " numbers") +
               " where a sample has six (time, x, y, z, yaw, pitch)";
    for (size_t i = 1; i <= 3; ++i) {
        // Only x, y and z are narrowed to float: 1e39 parses as a double but would become infinity
        // in the camera.
        if (std::fabs(numbers[i]) > double(FLT_MAX))
            return std::string(sampleFields[i]) + " = " + words[i] + " is outside the camera's range (-3.4e38 to 3.4e38)";
    }
    sample = FlightSample{numbers[0], float(numbers[1]), float(numbers[2]), float(numbers[3]), numbers[4], numbers[5]};
    return "";
}

// Reads lines into `flight` up to the first bad one; later lines are passed over.
class FlightLines {
public:
    explicit FlightLines(FlightRead& flight) : flight(flight) {}

    bool operator()(const TextLine& line)
    {
        // Once a bad line is recorded, every later line is passed over, so samples holds only what
        // came before it.
        if (flight.badLine != 0)
            return true;
        std::string problem = line.problem;
        // A line the TextLines reader already faulted is not split; an empty word list with no
        // problem is a blank line and is skipped.
        const std::vector<std::string> words = problem.empty() ? wordsOf(line.text) : std::vector<std::string>();
        if (problem.empty() && words.empty())
            return true;
        FlightSample sample{};
        if (problem.empty())
            problem = sampleProblem(words, sample);
        // Only a strictly smaller time is refused; two samples at 2.5 s both pass.
        if (problem.empty() && !flight.samples.empty() && sample.time < flight.samples.back().time)
            problem = "the time " + words[0] + " is before the time " + lastTimeText + " of line " +
                      std::to_string(lastTimeLine);
        if (!problem.empty()) {
            flight.badLine = line.number;
            flight.problem = problem;
            return true;
        }
        flight.samples.push_back(sample);
        flight.sampleLines.push_back(line.number);
        // The time's own text and line are kept so the message quotes them as written.
        lastTimeText = words[0];
        lastTimeLine = line.number;
        return true;
    }

private:
    FlightRead& flight;
    std::string lastTimeText;
    long lastTimeLine = 0;
};

const TextLimits flightLimits{kMostFlightBytes, kMostFlightLineBytes};

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

bool readFlightFile(const std::string& path, FlightRead& flight, std::string& error)
{
    // Cleared first and again on failure, so a file that cannot be read leaves no samples from an
    // earlier call.
    flight = FlightRead();
    FlightLines lines(flight);
    if (!readTextLines(path, flightLimits, std::ref(lines), error, &flight.digest)) {
        flight = FlightRead();
        return false;
    }
    return true;
}

bool readGoodFlightFile(const std::string& path, FlightRead& flight, std::string& error)
{
    std::string reason;
    if (!readFlightFile(path, flight, reason)) {
        error = path + ": cannot read: " + reason;
        return false;
    }
    if (flight.badLine != 0) {
        error = path + ":" + std::to_string(flight.badLine) + ": " + flight.problem;
        // The samples before the bad line are dropped, so a caller never gets part of a flight.
        flight = FlightRead();
        return false;
    }
    return true;
}

FlightRead readFlightText(const std::string& text)
{
    FlightRead flight;
    FlightLines lines(flight);
    std::string error;
    if (!readTextLinesOf(text, flightLimits, std::ref(lines), error)) {
        flight = FlightRead();
        // A failure of the text reader is reported as a bad first line, since this function has no
        // separate error result.
        flight.badLine = 1;
        flight.problem = error;
        return flight;
    }
    // The digest covers the whole text and is set only when the reading succeeds.
    flight.digest = textDigest(text);
    return flight;
}

std::string flightProblem(const std::vector<FlightSample>& samples)
{
    char text[200];
    // Each sample's fields are checked before its time order, so a sample with a NaN x and an
    // earlier time reports the NaN.
    for (size_t k = 0; k < samples.size(); ++k) {
        const FlightSample& s = samples[k];
        const double values[] = {s.time, double(s.x), double(s.y), double(s.z), s.yaw, s.pitch};
        for (size_t i = 0; i < sampleSize; ++i) {
            const bool position = i >= 1 && i <= 3;
            if (std::isfinite(values[i]) && !(position && std::fabs(values[i]) > double(FLT_MAX)))
                continue;
            // Where: the sample's own time, or its number when the time itself is the fault.
            const std::string at = i == 0 ? "sample " + std::to_string(k + 1) : "the sample at " + seconds(s.time) + " s";
            std::snprintf(text, sizeof text, "%s has %s = %g, %s", at.c_str(), sampleFields[i], values[i],
                          position ? "outside the camera's range (-3.4e38 to 3.4e38)" : "not a finite number");
            return text;
        }
        if (k > 0 && s.time < samples[k - 1].time) {
            std::snprintf(text, sizeof text, "the sample at %g s comes after one at %g s", s.time, samples[k - 1].time);
            return text;
        }
    }
    return "";
}

namespace {

// One number of a made flight: fixed with `decimals` digits after the point, as every flight of
// ours has them, or, past 1e15 where fixed notation would run to hundreds of digits, the shortest
// exponent form that reads back as the same double.
void appendNumber(std::string& text, double value, int decimals)
{
    char number[40];
    // Below 1e15 fixed notation is used: 2.5 with six decimals becomes "2.500000".
    if (std::fabs(value) < 1e15)
        std::snprintf(number, sizeof number, "%.*f", decimals, value);
    else
        std::snprintf(number, sizeof number, "%.17g", value);
    text += number;
}

} // namespace

std::string flightText(const std::vector<FlightSample>& samples)
{
    std::string text;
    for (const FlightSample& s : samples) {
        appendNumber(text, s.time, 6);
        for (const double position : {double(s.x), double(s.y), double(s.z)}) {
            text += ' ';
            appendNumber(text, position, 5);
        }
        for (const double angle : {s.yaw, s.pitch}) {
            text += ' ';
            appendNumber(text, angle, 4);
        }
        text += '\n';
    }
    return text;
}

std::string recordedFlightLine(double time, double x, double y, double z, double yaw, double pitch)
{
    char line[160];
    // "%g" keeps six significant digits, so 12.3456789 is written as 12.3457.
    std::snprintf(line, sizeof line, "%g %g %g %g %g %g\n", time, x, y, z, yaw, pitch);
    return line;
}

// KeyFile: line by line, so that every fault can name its line; the numbers must be finite and
// the times increase, since playback reads a flight forwards by its time stamps. Lines come from
// foundation/TextLines (a regular file, bounded in size and line length), numbers by
// foundation/NumberText's rule, and a recording is read as every flight is: foundation/FlightFile.
#include "KeyFile.h"

#include "foundation/FlightFile.h"
#include "foundation/NumberText.h"
#include "foundation/TextLines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The shortest time between two keys, and the largest coordinate the camera's floats hold.
const double kShortestKeyGap = 1e-6;
const double kLargestPosition = 3.4028234663852886e38;

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A number with every digit it needs to tell it from its neighbours: 89.500001, not 89.5.
std::string exactNumber(double value)
{
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

// The whitespace-separated words of a line up to a `#`.
std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Reads words[first..first+count) as finite numbers; the first that is not one is the reason.
bool readNumbers(const std::vector<std::string>& words, size_t first, size_t count, double* values, std::string& reason)
{
    for (size_t k = 0; k < count; ++k) {
        reason = numberProblem(words[first + k]);
        if (!reason.empty())
            return false;
        parseNumber(words[first + k], values[k]);
    }
    return true;
}

// The checks one key needs whatever its form: a time after the previous key's, a pitch the
// camera can show.
bool checkKey(const FlightKey& key, const std::vector<FlightKey>& before, std::string& reason)
{
    if (!before.empty() && !(key.time > before.back().time)) {
        reason = "time " + number(key.time) + " is not after the previous key's " + number(before.back().time);
        return false;
    }
    // The flight file keeps times to the microsecond, and the curve divides by the gap between keys.
    if (!before.empty() && key.time - before.back().time < kShortestKeyGap) {
        reason = "time " + exactNumber(key.time) + " is less than a microsecond after the previous key's " +
                 exactNumber(before.back().time) + " (the flight file's times are microseconds)";
        return false;
    }
    // The camera holds positions in floats: a larger one becomes infinity in the flight.
    const char* const axes[] = {"x", "y", "z"};
    const double eye[] = {key.eye.x, key.eye.y, key.eye.z};
    const double target[] = {key.target.x, key.target.y, key.target.z};
    for (int i = 0; i < 3; ++i) {
        const bool eyeOut = std::fabs(eye[i]) > kLargestPosition;
        if (eyeOut || (key.looksAt && std::fabs(target[i]) > kLargestPosition)) {
            reason = std::string(eyeOut ? "the eye's " : "the point looked at's ") + axes[i] + " = " +
                     number(eyeOut ? eye[i] : target[i]) + " is outside the camera's range (-3.4e38 to 3.4e38)";
            return false;
        }
    }
    if (key.looksAt) {
        const FlightPoint view = key.target - key.eye;
        if (length(view) == 0.0) {
            reason = "the point looked at is the eye itself";
            return false;
        }
        const double pitch = std::atan2(view.y, std::hypot(view.x, view.z)) * 180.0 / M_PI;
        if (std::fabs(pitch) > kPitchLimit) {
            reason = "the point looked at lies " + exactNumber(std::fabs(pitch)) +
                     (pitch > 0.0 ? " degrees up" : " degrees down") + ", beyond the camera's limit of " +
                     number(kPitchLimit) + " (allowed itself; the mouse look stops there)";
            return false;
        }
    } else if (std::fabs(key.pitch) > kPitchLimit) {
        reason = "pitch " + exactNumber(key.pitch) + " is beyond the camera's limit of " + number(kPitchLimit) +
                 " degrees up or down (-" + number(kPitchLimit) + " and " + number(kPitchLimit) +
                 " themselves are allowed; the mouse look stops there)";
        return false;
    }
    return true;
}

// A key file's bounds: a key is a line of a few dozen characters.
const TextLimits keyFileLimits{64LL << 20, 1000};

// Reads every line through `parseLine`; blank and comment lines are skipped.
template <typename ParseLine>
bool readLines(const std::string& path, std::vector<FlightKey>& keys, std::string& error, ParseLine parseLine)
{
    keys.clear();
    std::string lineError;
    const LineReader reader = [&](const TextLine& line) {
        std::string reason = line.problem;
        const std::vector<std::string> words = reason.empty() ? wordsOf(line.text) : std::vector<std::string>();
        if (reason.empty() && words.empty())
            return true;
        FlightKey key;
        key.line = int(line.number);
        if (!reason.empty() || !parseLine(words, key, reason) || !checkKey(key, keys, reason)) {
            lineError = path + ":" + std::to_string(line.number) + ": " + reason;
            return false;
        }
        keys.push_back(key);
        return true;
    };
    std::string reason;
    if (!readTextLines(path, keyFileLimits, reader, reason)) {
        error = path + ": cannot read: " + reason;
        return false;
    }
    if (!lineError.empty()) {
        error = lineError;
        return false;
    }
    if (keys.size() < 2) {
        error = path + ": " + std::to_string(keys.size()) + " key pose" + (keys.size() == 1 ? "" : "s") +
                "; a flight needs at least two";
        return false;
    }
    return true;
}

// The words after a key's pose: any of `hold SECONDS`, `ease in|out|both` and `linear`, each
// once. False with the reason; `known` tells whether the first word was one of them at all.
bool readTiming(const std::vector<std::string>& words, size_t first, FlightKey& key, bool& known, std::string& reason)
{
    const auto isTimingWord = [](const std::string& word) { return word == "hold" || word == "ease" || word == "linear"; };
    known = first >= words.size() || isTimingWord(words[first]);
    if (!known)
        return false;
    bool held = false, eased = false;
    for (size_t k = first; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (!isTimingWord(word)) {
            reason = "'" + word + "' after the pose: expected hold SECONDS, ease in|out|both or linear";
            return false;
        }
        if (word == "hold" ? held : eased) {
            reason = word == "hold" ? "hold given twice" : "one ease a key ('" + word + "' after another)";
            return false;
        }
        if (word == "linear") {
            eased = true;
            key.ease = KeyEase::Linear;
        } else if (word == "ease") {
            const std::string how = k + 1 < words.size() ? words[++k] : "";
            eased = true;
            if (how == "in")
                key.ease = KeyEase::EaseIn;
            else if (how == "out")
                key.ease = KeyEase::EaseOut;
            else if (how == "both")
                key.ease = KeyEase::EaseBoth;
            else {
                reason = "ease needs in, out or both" + (how.empty() ? std::string() : ", not '" + how + "'");
                return false;
            }
        } else {
            const std::string seconds = k + 1 < words.size() ? words[++k] : "";
            held = true;
            if (!parseNumber(seconds, key.hold) || key.hold < 0.0) {
                reason = "hold needs seconds (0 or more)" + (seconds.empty() ? std::string() : ", not '" + seconds + "'");
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool readKeyFile(const std::string& path, std::vector<FlightKey>& keys, std::string& error)
{
    const bool read = readLines(path, keys, error, [](const std::vector<std::string>& words, FlightKey& key, std::string& reason) {
        const bool lookAt = words.size() >= 8 && words[4] == "at";
        const bool angles = words.size() >= 7 && words[4] == "yaw";
        const size_t poseWords = lookAt ? 8 : 7;
        bool timingWords = false;
        if ((lookAt || angles) && !readTiming(words, poseWords, key, timingWords, reason) && timingWords)
            return false;
        if (!timingWords) {
            reason = "expected 'time x y z at X Y Z' or 'time x y z yaw YAW PITCH', found " +
                     std::to_string(words.size()) + " words";
            return false;
        }
        double v[7];
        if (!readNumbers(words, 0, 4, v, reason) || !readNumbers(words, 5, poseWords - 5, v + 4, reason))
            return false;
        key.time = v[0];
        key.eye = {v[1], v[2], v[3]};
        key.looksAt = lookAt;
        if (lookAt)
            key.target = {v[4], v[5], v[6]};
        else {
            key.yaw = v[4];
            key.pitch = v[5];
        }
        return true;
    });
    // An ease times the stretch to the next key; the last key has none.
    if (read && keys.back().ease != KeyEase::Curve) {
        error = path + ":" + std::to_string(keys.back().line) + ": the last key has no stretch after it to ease";
        return false;
    }
    return read;
}

bool readRecording(const std::string& path, std::vector<FlightKey>& keys, std::string& error)
{
    FlightRead flight;
    if (!readGoodFlightFile(path, flight, error))
        return false;
    keys.clear();
    for (size_t k = 0; k < flight.samples.size(); ++k) {
        const FlightSample& sample = flight.samples[k];
        FlightKey key;
        key.time = sample.time;
        key.eye = {sample.x, sample.y, sample.z};
        key.yaw = sample.yaw;
        key.pitch = sample.pitch;
        key.line = int(flight.sampleLines[k]);
        // Equal times are one moment, which the camera shows as the later sample: it stands for both.
        if (!keys.empty() && keys.back().time == key.time)
            keys.pop_back();
        std::string problem;
        if (!checkKey(key, keys, problem)) {
            error = path + ":" + std::to_string(key.line) + ": " + problem;
            return false;
        }
        keys.push_back(key);
    }
    if (keys.size() < 2) {
        error = path + ": " + std::to_string(keys.size()) + " pose" + (keys.size() == 1 ? "" : "s") +
                " at different times; a flight needs at least two";
        return false;
    }
    return true;
}

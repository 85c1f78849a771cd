// KeyFile: line by line, so that every fault can name its line; the numbers must be finite and
// the times increase, since playback reads a flight forwards by its time stamps.
#include "KeyFile.h"

#include "foundation/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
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
        if (!parseNumber(words[first + k], values[k])) {
            reason = "'" + words[first + k] + "' is not a finite number";
            return false;
        }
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
    if (key.looksAt) {
        const FlightPoint view = key.target - key.eye;
        if (length(view) == 0.0) {
            reason = "the point looked at is the eye itself";
            return false;
        }
        const double pitch = std::atan2(view.y, std::hypot(view.x, view.z)) * 180.0 / M_PI;
        if (std::fabs(pitch) > kPitchLimit) {
            reason = "the point looked at lies " + number(std::fabs(pitch)) + (pitch > 0.0 ? " degrees up" : " degrees down") +
                     ", beyond the camera's " + number(kPitchLimit);
            return false;
        }
    } else if (std::fabs(key.pitch) > kPitchLimit) {
        reason = "pitch " + number(key.pitch) + " is outside the camera's range (-" + number(kPitchLimit) + " to " +
                 number(kPitchLimit) + ")";
        return false;
    }
    return true;
}

// Reads every line through `parseLine`; blank and comment lines are skipped.
template <typename ParseLine>
bool readLines(const std::string& path, std::vector<FlightKey>& keys, std::string& error, ParseLine parseLine)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    keys.clear();
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty())
            continue;
        FlightKey key;
        key.line = lineNumber;
        std::string reason;
        if (!parseLine(words, key, reason) || !checkKey(key, keys, reason)) {
            error = path + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        keys.push_back(key);
    }
    if (in.bad()) {
        error = path + ": cannot read: " + std::strerror(errno);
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
    return readLines(path, keys, error, [](const std::vector<std::string>& words, FlightKey& key, std::string& reason) {
        if (words.size() != 6) {
            reason = "expected six numbers 'time x y z yaw pitch', found " + std::to_string(words.size()) + " values";
            return false;
        }
        double v[6];
        if (!readNumbers(words, 0, 6, v, reason))
            return false;
        key.time = v[0];
        key.eye = {v[1], v[2], v[3]};
        key.yaw = v[4];
        key.pitch = v[5];
        return true;
    });
}

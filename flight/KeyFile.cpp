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

} // namespace

bool readKeyFile(const std::string& path, std::vector<FlightKey>& keys, std::string& error)
{
    return readLines(path, keys, error, [](const std::vector<std::string>& words, FlightKey& key, std::string& reason) {
        const bool lookAt = words.size() == 8 && words[4] == "at";
        const bool angles = words.size() == 7 && words[4] == "yaw";
        if (!lookAt && !angles) {
            reason = "expected 'time x y z at X Y Z' or 'time x y z yaw YAW PITCH', found " +
                     std::to_string(words.size()) + " words";
            return false;
        }
        double v[7];
        if (!readNumbers(words, 0, 4, v, reason) || !readNumbers(words, 5, words.size() - 5, v + 4, reason))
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

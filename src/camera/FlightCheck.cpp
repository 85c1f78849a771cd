// FlightCheck: one pass over a flight's lines. Numbers are read with std::from_chars, so only
// decimal text counts; each problem names the text as written in the file.
#include "camera/FlightCheck.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

const char* const sampleFields[] = {"time", "x", "y", "z", "yaw", "pitch"};
const size_t sampleSize = 6;

// Problem with one line, or "" if it is a good sample; fills `numbers` as it reads.
std::string lineProblem(const std::string& line, std::vector<double>& numbers, std::vector<std::string>& words)
{
    numbers.clear();
    words.clear();
    std::istringstream split(line);
    std::string word;
    while (split >> word) {
        double value = 0.0;
        const char* end = word.data() + word.size();
        const std::from_chars_result read = std::from_chars(word.data(), end, value);
        if (read.ptr != end || (read.ec != std::errc() && read.ec != std::errc::result_out_of_range))
            return "\"" + word + "\" is not a number";
        if (read.ec == std::errc::result_out_of_range || !std::isfinite(value))
            return "\"" + word + "\" is not a finite number";
        numbers.push_back(value);
        words.push_back(word);
    }
    if (numbers.size() != sampleSize)
        return std::to_string(numbers.size()) + (numbers.size() == 1 ? " number" : " numbers") +
               " where a sample has six (time, x, y, z, yaw, pitch)";
    // The camera holds its position in floats: a larger one becomes infinity and the frame black.
    for (size_t i = 1; i <= 3; ++i) {
        if (std::fabs(numbers[i]) > double(FLT_MAX))
            return std::string(sampleFields[i]) + " = " + words[i] + " is outside the camera's range (-3.4e38 to 3.4e38)";
    }
    return "";
}

} // namespace

FlightCheck checkFlightLines(std::istream& flight)
{
    FlightCheck check;
    std::string line;
    std::vector<double> numbers;
    std::vector<std::string> words;
    std::string lastTimeText;
    long lastTimeLine = 0;
    for (long lineNumber = 1; std::getline(flight, line); ++lineNumber) {
        if (line.find_first_not_of(" \t\r\f\v") == std::string::npos)
            continue;
        std::string problem = lineProblem(line, numbers, words);
        // Equal times are fine: a long F5 recording prints six digits, so neighbours can match.
        if (problem.empty() && check.samples > 0 && numbers[0] < check.lastTime)
            problem = "the time " + words[0] + " is before the time " + lastTimeText + " of line " +
                      std::to_string(lastTimeLine);
        if (!problem.empty()) {
            check.badLine = lineNumber;
            check.problem = problem;
            return check;
        }
        if (check.samples == 0)
            check.firstTime = numbers[0];
        check.lastTime = numbers[0];
        lastTimeText = words[0];
        lastTimeLine = lineNumber;
        ++check.samples;
    }
    return check;
}

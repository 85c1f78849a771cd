// Test helpers around the Logger: reading back what it wrote to log.txt in the test's working
// directory (see TestLog.h).
#include "support/TestLog.h"

#include "foundation/Logger.h"
#include "support/TestPaths.h"

#include <sstream>

namespace tovrin_test {

namespace {

std::vector<std::string> splitLines(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::vector<std::string> logLines()
{
    return splitLines(readFile("log.txt"));
}

LogLines::LogLines()
{
    Logger::instance().fileThreshold = 0;
}

std::vector<std::string> LogLines::fresh()
{
    const std::string all = readFile("log.txt");
    const std::vector<std::string> lines = splitLines(all.substr(seen));
    seen = all.size();
    return lines;
}

} // namespace tovrin_test

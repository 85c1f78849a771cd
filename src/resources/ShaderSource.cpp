// ShaderSource: include expansion with a line map, and compile logs told in the user's lines.
// The expansion matches the build's (whole include lines, include files include nothing else),
// so a program built from data/shaders/ compiles exactly like its copy in the run folder.
#include "resources/ShaderSource.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// A whole-line include as the build accepts it.
const std::regex includeLine("^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$");

// The file's lines without their ends (a CR before the LF goes too, as the program's reader does).
bool readLines(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (in.bad()) {
        error = path + ": cannot read";
        return false;
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The compiler's place of a log line: Mesa "0:12(5): error: ...", NVIDIA "0(12) : error ...",
// and "ERROR: 0:12: ..." of other drivers. The number before the line is the source string (one here).
bool placeOf(const std::string& logLine, int& line, std::string& message)
{
    static const std::regex mesa("^\\s*\\d+:(\\d+)\\(\\d+\\):\\s*(.*)$");
    static const std::regex nvidia("^\\s*\\d+\\((\\d+)\\)\\s*:\\s*(.*)$");
    static const std::regex other("^\\s*(ERROR|WARNING):\\s*\\d+:(\\d+):\\s*(.*)$");
    std::smatch m;
    if (std::regex_match(logLine, m, mesa) || std::regex_match(logLine, m, nvidia)) {
        line = std::stoi(m[1]);
        message = m[2];
        return true;
    }
    if (std::regex_match(logLine, m, other)) {
        line = std::stoi(m[2]);
        std::string kind = m[1];
        for (char& c : kind)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        message = kind + ": " + std::string(m[3]);
        return true;
    }
    return false;
}

} // namespace

bool ShaderSource::load(const std::string& sourcePath, std::string& error)
{
    path = sourcePath;
    text.clear();
    origins.clear();
    files = {sourcePath};
    std::vector<std::string> lines;
    if (!readLines(sourcePath, lines, error))
        return false;
    const std::string includeFolder = folderOf(sourcePath) + "/include/";
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, includeLine)) {
            text += lines[i] + "\n";
            origins.push_back({sourcePath, int(i + 1)});
            continue;
        }
        const std::string includePath = includeFolder + std::string(m[1]);
        std::vector<std::string> included;
        std::string reason;
        if (!readLines(includePath, included, reason)) {
            error = sourcePath + ":" + std::to_string(i + 1) + ": unknown shader include \"" + std::string(m[1]) +
                    "\" (" + reason + ")";
            return false;
        }
        for (size_t j = 0; j < included.size(); ++j) {
            if (std::regex_match(included[j], includeLine)) {
                error = includePath + ":" + std::to_string(j + 1) + ": shader include files cannot include others";
                return false;
            }
            text += included[j] + "\n";
            origins.push_back({includePath, int(j + 1)});
        }
        files.push_back(includePath);
    }
    return true;
}

void ShaderSource::assign(const std::string& sourcePath, const std::string& source)
{
    path = sourcePath;
    text = source;
    files = {sourcePath};
    origins.clear();
    const size_t lineCount = size_t(std::count(source.begin(), source.end(), '\n')) + 1;
    for (size_t i = 0; i < lineCount; ++i)
        origins.push_back({sourcePath, int(i + 1)});
}

std::vector<std::string> ShaderSource::translateLog(const std::string& infoLog) const
{
    std::vector<std::string> out;
    std::istringstream lines(infoLog);
    std::string logLine;
    while (std::getline(lines, logLine)) {
        if (logLine.find_first_not_of(" \t\r\0", 0, 4) == std::string::npos)
            continue;
        int line = 0;
        std::string message;
        if (placeOf(logLine, line, message) && line >= 1 && size_t(line) <= origins.size()) {
            const Origin& origin = origins[size_t(line) - 1];
            out.push_back(origin.file + ":" + std::to_string(origin.line) + ": " + message);
        } else {
            out.push_back(path + ": " + logLine);
        }
    }
    return out;
}

// KeyAppend: keys stay in time order, since a key file whose times go back is refused; the file
// is written whole under a temporary name and renamed, so an edit never leaves half a file.
#include "KeyAppend.h"

#include "foundation/NumberText.h"
#include "foundation/PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

std::string keyLine(double time, double x, double y, double z, double yaw, double pitch)
{
    char line[160];
    std::snprintf(line, sizeof line, "%.3f %.4f %.4f %.4f yaw %.3f %.3f", time, x, y, z, yaw, pitch);
    return line;
}

std::string withKey(const std::string& text, double time, const std::string& line)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string each; std::getline(in, each);)
        lines.push_back(each);
    bool placed = false;
    for (size_t i = 0; i < lines.size() && !placed; ++i) {
        std::istringstream words(lines[i].substr(0, lines[i].find('#')));
        std::string first;
        double keyTime = 0.0;
        if (!(words >> first) || !parseNumber(first, keyTime))
            continue;
        // Times are written to the millisecond: a key within half of one is the same key.
        if (keyTime > time - 0.0005 && keyTime < time + 0.0005) {
            lines[i] = line;
            placed = true;
        } else if (keyTime > time) {
            lines.insert(lines.begin() + long(i), line);
            placed = true;
        }
    }
    if (!placed)
        lines.push_back(line);
    std::string out;
    for (const std::string& each : lines)
        out += each + "\n";
    return out;
}

bool appendKey(const std::string& path, double time, const std::string& line, std::string& error)
{
    std::string text;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream whole;
        whole << in.rdbuf();
        text = whole.str();
    } else if (errno != ENOENT) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    const std::string updated = withKey(text, time, line);
    return writeCompleteFile(path, updated.data(), updated.size(), error);
}

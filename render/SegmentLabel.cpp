// SegmentLabel: the frame split, the label's text form and back, the flight's digest.
#include "SegmentLabel.h"

#include "RenderOptions.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Seconds as exact text: the same double always gives the same words.
std::string exactSeconds(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Reads a whole number that uses up the text.
bool readWhole(const std::string& text, long long& value)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoll(text);
    return true;
}

// Reads "A<separator>B" as two whole numbers.
bool readPair(const std::string& text, char separator, long long& a, long long& b)
{
    const size_t at = text.find(separator);
    return at != std::string::npos && readWhole(text.substr(0, at), a) && readWhole(text.substr(at + 1), b);
}

} // namespace

SegmentLabel labelSegment(const RenderOptions& options, int index, int count, const std::string& encoder)
{
    SegmentLabel label;
    label.index = index;
    label.count = count;
    label.total = videoFrameCount(options);
    // Whole frame numbers from one count, so the segments meet exactly: none twice, none missing.
    label.first = index * label.total / count;
    label.end = (index + 1) * label.total / count;
    label.flight = fileDigest(options.flightFile);
    label.from = exactSeconds(options.from);
    label.to = exactSeconds(options.to);
    label.fps = options.fps;
    label.width = options.width;
    label.height = options.height;
    label.encoder = encoder;
    return label;
}

std::string SegmentLabel::fileName() const
{
    char name[48];
    std::snprintf(name, sizeof name, "segment_%04d_of_%04d.mp4", index, count);
    return name;
}

std::string SegmentLabel::text() const
{
    std::ostringstream out;
    out << "tovrin-render-segment=" << index << '/' << count << " frames=" << first << '-' << end << '/' << total
        << " flight=" << flight << " from=" << from << " to=" << to << " fps=" << fps << " size=" << width << 'x'
        << height << " encoder=" << encoder;
    return out.str();
}

std::string SegmentLabel::differenceTo(const SegmentLabel& other) const
{
    if (width != other.width || height != other.height)
        return "size " + std::to_string(width) + "x" + std::to_string(height) + " against " +
               std::to_string(other.width) + "x" + std::to_string(other.height);
    if (fps != other.fps)
        return "fps " + std::to_string(fps) + " against " + std::to_string(other.fps);
    if (flight != other.flight)
        return "another flight file";
    if (from != other.from || to != other.to)
        return "flight time " + from + " to " + to + " s against " + other.from + " to " + other.to + " s";
    if (total != other.total)
        return std::to_string(total) + " frames in all against " + std::to_string(other.total);
    if (encoder != other.encoder)
        return "encoder " + encoder + " against " + other.encoder;
    return "";
}

bool parseSegmentLabel(const std::string& text, SegmentLabel& label)
{
    std::map<std::string, std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const size_t at = word.find('=');
        if (at == std::string::npos)
            return false;
        words[word.substr(0, at)] = word.substr(at + 1);
    }
    long long index = 0, count = 0, fps = 0, width = 0, height = 0;
    const std::string frames = words["frames"];
    const size_t slash = frames.find('/');
    if (words.size() != 8 || !readPair(words["tovrin-render-segment"], '/', index, count) ||
        slash == std::string::npos || !readPair(frames.substr(0, slash), '-', label.first, label.end) ||
        !readWhole(frames.substr(slash + 1), label.total) || !readWhole(words["fps"], fps) ||
        !readPair(words["size"], 'x', width, height) || count < 1 || index >= count || count > 1000000 ||
        fps > 100000 || width > 100000 || height > 100000 || label.first > label.end || label.end > label.total)
        return false;
    label.index = int(index);
    label.count = int(count);
    label.fps = int(fps);
    label.width = int(width);
    label.height = int(height);
    label.flight = words["flight"];
    label.from = words["from"];
    label.to = words["to"];
    label.encoder = words["encoder"];
    return true;
}

std::string fileDigest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::uint64_t hash = 14695981039346656037ull;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            hash = (hash ^ std::uint8_t(block[i])) * 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

bool isSegmentFileName(const std::string& name)
{
    // segment_DDDD_of_DDDD.mp4, digits only where the numbers go.
    const std::string pattern = "segment_0000_of_0000.mp4";
    if (name.size() != pattern.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (pattern[i] == '0' ? !digit : name[i] != pattern[i])
            return false;
    }
    return true;
}

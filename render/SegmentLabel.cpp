// SegmentLabel: the frame split, the label's text form and back.
#include "SegmentLabel.h"

#include "RenderOptions.h"
#include "VideoFormat.h"

#include "foundation/NumberText.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Each of these keys must appear exactly once in a label: parseSegmentLabel rejects a word whose
// key is not here, a key given twice, and a key left out. The order matches the one text() writes.
const char* const labelKeys[] = {"tovrin-render-segment", "frames", "flight", "from", "to", "fps", "size", "encoder"};

// Seconds as exact text: the same double always gives the same words.
std::string exactSeconds(double value)
{
    char text[40];
    // Seventeen significant digits are enough for any double to read back as the same value, so an
    // exact comparison of from and to across segments in differenceTo does not fail on rounding.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Seconds as messages show them.
std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Reads "A<separator>B" as two whole numbers, each in [low, high].
bool readPair(const std::string& text, char separator, long long low, long long high, long long& a, long long& b)
{
    // The text is split at the first separator, so "3/8" read with '/' gives 3 and 8.
    const size_t at = text.find(separator);
    return at != std::string::npos && parseWholeNumber(text.substr(0, at), low, high, a) &&
           parseWholeNumber(text.substr(at + 1), low, high, b);
}

bool isDigest(const std::string& text)
{
    // Exactly sixteen lowercase hexadecimal digits; uppercase letters are rejected.
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The word as a message shows it: key=value, the value quoted when it is odd.
std::string shown(const std::string& key, const std::string& value)
{
    // A value made only of digits, '.', '-', '/', 'x' and 'e', at most 40 characters long, is
    // shown bare, as in size=1920x1080. Any other value goes through quotedText, so stray spaces
    // or control characters show in the message.
    return key + "=" + (value.find_first_not_of("0123456789.-/xe") == std::string::npos && value.size() <= 40
                            ? value
                            : quotedText(value));
}

// Checks the words' values into `label`; the first fault goes to `problem`.
bool readFields(std::map<std::string, std::string>& words, SegmentLabel& label, std::string& problem)
{
    // words[] below would insert an empty value for an absent key, but parseSegmentLabel has
    // already required every key, so each lookup finds the text that was read.
    long long index = 0, count = 0, width = 0, height = 0;
    const std::string& segment = words["tovrin-render-segment"];
    // Count must be at least 1 and index below count, so 4/4 fails while 3/4 passes.
    if (!readPair(segment, '/', 0, maxSegments, index, count) || count < 1 || index >= count) {
        problem = shown("tovrin-render-segment", segment) + " is not K/N with N from 1 to " +
                  std::to_string(maxSegments) + " and K from 0 to N-1";
        return false;
    }
    const std::string& frames = words["frames"];
    const size_t slash = frames.find('/');
    long long first = 0, end = 0, total = 0;
    if (slash == std::string::npos || !readPair(frames.substr(0, slash), '-', 0, maxVideoFrames, first, end) ||
        !parseWholeNumber(frames.substr(slash + 1), 1, maxVideoFrames, total)) {
        problem = shown("frames", frames) + " is not FIRST-END/TOTAL with a total from 1 to " +
                  std::to_string(maxVideoFrames);
        return false;
    }
    // The range must be exactly this segment's share under the same integer split labelSegment
    // uses. For example, with total 100 and count 3, segment 1 must say 33-66. This also makes
    // first no larger than end.
    if (first != index * total / count || end != (index + 1) * total / count) {
        problem = shown("frames", frames) + " is not the share of segment " + std::to_string(index) + "/" +
                  std::to_string(count) + " (" + std::to_string(index * total / count) + "-" +
                  std::to_string((index + 1) * total / count) + ")";
        return false;
    }
    if (!isDigest(words["flight"])) {
        problem = shown("flight", words["flight"]) + " is not a digest of 16 hexadecimal digits";
        return false;
    }
    double from = 0.0, to = 0.0;
    if (!parseNumber(words["from"], from) || from < 0.0) {
        problem = shown("from", words["from"]) + " is not a number of seconds of at least 0";
        return false;
    }
    // From equal to to is accepted.
    if (!parseNumber(words["to"], to) || to < from) {
        problem = shown("to", words["to"]) + " is not a number of seconds from " + seconds(from) + " on";
        return false;
    }
    FrameRate fps;
    if (!parseFrameRate(words["fps"], fps)) {
        problem = shown("fps", words["fps"]) + " is not a rate " + frameRateRule();
        return false;
    }
    // Both sides must be even as well as within 2 to maxSide, so 1921x1080 fails.
    if (!parseSize(words["size"], 2, maxSide, width, height) || width % 2 != 0 || height % 2 != 0) {
        problem = shown("size", words["size"]) + " is not WIDTHxHEIGHT of even whole numbers from 2 to " +
                  std::to_string(maxSide);
        return false;
    }
    RenderOptions range;
    range.from = from;
    range.to = to;
    range.fps = fps;
    // The total must be the frame count that from, to and fps give, so a label cannot claim more
    // or fewer frames than its flight time yields.
    if (videoFrameCount(range) != total) {
        problem = "frames=" + frames + " does not match from=" + words["from"] + " to=" + words["to"] + " at fps=" +
                  words["fps"] + " (" + std::to_string(videoFrameCount(range)) + " frames)";
        return false;
    }
    if (words["encoder"].empty()) {
        problem = "encoder= names no encoder settings";
        return false;
    }
    // The label is written only after every check has passed; on a failure it keeps its earlier
    // contents.
    label.index = int(index);
    label.count = int(count);
    label.first = first;
    label.end = end;
    label.total = total;
    label.flight = words["flight"];
    label.from = from;
    label.to = to;
    label.fps = fps;
    label.width = int(width);
    label.height = int(height);
    label.encoder = words["encoder"];
    return true;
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
    label.flight = options.flightDigest;
    label.from = options.from;
    label.to = options.to;
    label.fps = options.fps;
    label.width = options.width;
    label.height = options.height;
    label.encoder = encoder;
    return label;
}

std::string SegmentLabel::fileName() const
{
    // The container that holds the labelled encoder's picture: its ending says which codec is inside.
    const VideoFormat* format = segmentFormatOf(encoder);
    char name[48];
    // %04d pads the numbers to four digits, the width isSegmentFileName expects. An encoder
    // missing from the table gives the ".mp4" ending.
    std::snprintf(name, sizeof name, "segment_%04d_of_%04d%s", index, count,
                  format != nullptr ? format->extension : ".mp4");
    return name;
}

std::string SegmentLabel::text() const
{
    std::ostringstream out;
    // Words are separated by single spaces, with keys in labelKeys order. parseSegmentLabel splits
    // on whitespace and then at each word's first '='.
    out << "tovrin-render-segment=" << index << '/' << count << " frames=" << first << '-' << end << '/' << total
        << " flight=" << flight << " from=" << exactSeconds(from) << " to=" << exactSeconds(to) << " fps=" << fps.text()
        << " size=" << width << 'x' << height << " encoder=" << encoder;
    return out.str();
}

std::string SegmentLabel::differenceTo(const SegmentLabel& other) const
{
    // Only the first difference found is reported, in this order. The index and frame range are
    // not compared, since segments of one render differ there. An empty result means the two
    // labels belong to one render.
    if (width != other.width || height != other.height)
        return "size " + std::to_string(width) + "x" + std::to_string(height) + " against " +
               std::to_string(other.width) + "x" + std::to_string(other.height);
    if (fps != other.fps)
        return "fps " + fps.text() + " against " + other.fps.text();
    if (flight != other.flight)
        return "another flight file";
    // Comparing the doubles exactly is sound here because exactSeconds wrote them in a form that
    // reads back unchanged.
    if (from != other.from || to != other.to)
        return "flight time " + exactSeconds(from) + " to " + exactSeconds(to) + " s against " + exactSeconds(other.from) +
               " to " + exactSeconds(other.to) + " s";
    if (total != other.total)
        return std::to_string(total) + " frames in all against " + std::to_string(other.total);
    if (encoder != other.encoder)
        return "encoder " + encoder + " against " + other.encoder;
    return "";
}

bool parseSegmentLabel(const std::string& text, SegmentLabel& label, std::string& problem)
{
    std::map<std::string, std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // A value may itself contain '=', since only the first one splits the word.
        const size_t at = word.find('=');
        if (at == std::string::npos) {
            problem = quotedText(word) + " is not a key=value word";
            return false;
        }
        const std::string key = word.substr(0, at);
        bool known = false;
        for (const char* labelKey : labelKeys)
            known = known || key == labelKey;
        if (!known) {
            problem = quotedText(key) + " is not a word of a segment label";
            return false;
        }
        // emplace keeps the first value of a key and reports the repeat by returning false.
        if (!words.emplace(key, word.substr(at + 1)).second) {
            problem = key + "= comes twice";
            return false;
        }
    }
    for (const char* key : labelKeys) {
        if (words.count(key) == 0) {
            problem = std::string(key) + "= is missing";
            return false;
        }
    }
    return readFields(words, label, problem);
}

bool isSegmentFileName(const std::string& name)
{
    // segment_DDDD_of_DDDD and the ending of a segment's container, digits only where the numbers go.
    const std::string pattern = "segment_0000_of_0000";
    // The name must be longer than the 20-character pattern, and its remainder must be a segment
    // container's ending. For example, "segment_0002_of_0004.mp4" leaves ".mp4" for
    // isSegmentExtension.
    if (name.size() <= pattern.size() || !isSegmentExtension(name.substr(pattern.size())))
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        // Where the pattern has '0', any digit is accepted; every other position must match the
        // pattern's character exactly.
        if (pattern[i] == '0' ? !digit : name[i] != pattern[i])
            return false;
    }
    return true;
}

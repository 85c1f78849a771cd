// TextLines: the file is read in blocks through one descriptor opened with O_NONBLOCK (a FIFO
// opened without it waits for a writer for ever) and checked with fstat before a byte is read.
#include "foundation/TextLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

// FNV-1a over bytes as they arrive.
struct Digest {
    // The 64-bit FNV offset basis; each byte is xored in before the multiplication by the 64-bit
    // FNV prime, as FNV-1a requires.
    std::uint64_t hash = 14695981039346656037ull;
    void add(const char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ std::uint8_t(data[i])) * 1099511628211ull;
    }
    std::string text() const
    {
        char out[24];
        // Always sixteen lowercase hex digits, zero-padded.
        std::snprintf(out, sizeof out, "%016" PRIx64, hash);
        return out;
    }
};

// Splits blocks of bytes into lines and hands each to the reader.
class LineSplitter {
public:
    // Holds references only: limits and reader must outlive the splitter, as they do in both
    // callers below.
    LineSplitter(const TextLimits& limits, const LineReader& reader) : limits(limits), reader(reader) {}

    // False once the reader has stopped.
    bool feed(const char* data, size_t size)
    {
        for (size_t i = 0; i < size && !stopped; ++i) {
            if (data[i] == '\n') {
                deliver();
                continue;
            }
            // At most mostLineBytes + 1 bytes are kept. With a limit of 4, "abcd\r" still fits and
            // loses its \r, "abcde" is kept whole and reported as too long, and from a sixth byte
            // on only cut is set.
            if (line.text.size() < limits.mostLineBytes + 1)
                line.text += data[i];
            else
                cut = true;
        }
        return !stopped;
    }

    // The last line, when the text does not end in a line end.
    void finish()
    {
        if (!stopped && (!line.text.empty() || cut))
            deliver();
    }

private:
    void deliver()
    {
        ++line.number;
        // A \r is dropped only from an uncut line, so a CRLF line end counts the same as a plain
        // one.
        if (!line.text.empty() && line.text.back() == '\r' && !cut && line.text.size() <= limits.mostLineBytes + 1)
            line.text.pop_back();
        line.problem.clear();
        // A long line reaches the reader cut to mostLineBytes bytes with its problem set; the
        // reader's return value decides whether reading goes on.
        if (cut || line.text.size() > limits.mostLineBytes) {
            line.text.resize(limits.mostLineBytes);
            line.problem = "it is longer than " + std::to_string(limits.mostLineBytes) + " characters";
        } else if (line.number == 1 && line.text.compare(0, 3, byteOrderMark) == 0) {
            line.problem = "it starts with a UTF-8 byte-order mark (invisible in most editors; save the file without it)";
        }
        stopped = !reader(line);
        // The number carries on to the next line, empty lines included; text and cut start afresh.
        line.text.clear();
        cut = false;
    }

    const TextLimits& limits;
    const LineReader& reader;
    TextLine line;
    bool cut = false;
    bool stopped = false;
};

} // namespace

bool readTextLines(const std::string& path, const TextLimits& limits, const LineReader& reader, std::string& error,
                   std::string* digest)
{
    // fstat below examines the descriptor itself, so the file that is checked is the one that is
    // read, even if the path changes meanwhile.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status = {};
    if (fstat(descriptor, &status) != 0) {
        error = std::strerror(errno);
        ::close(descriptor);
        return false;
    }
    // The directory test is asked separately only to choose the message; !S_ISREG alone would
    // refuse a directory too.
    if (S_ISDIR(status.st_mode) || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? "it is not a file" : "it is not a regular file";
        ::close(descriptor);
        return false;
    }
    // The size is refused before any byte is read: a limit of 1048576 and a 3 MiB file give "it is
    // larger than 1 MiB (3 MiB)".
    if (status.st_size > limits.mostBytes) {
        error = "it is larger than " + byteCountText(limits.mostBytes) + " (" + byteCountText(status.st_size) + ")";
        ::close(descriptor);
        return false;
    }
    LineSplitter splitter(limits, reader);
    Digest hash;
    long long total = 0;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::string("a read failed: ") + std::strerror(errno);
            ::close(descriptor);
            return false;
        }
        if (got == 0)
            break;
        total += got;
        // A file that grows while it is read is held to the same limit.
        if (total > limits.mostBytes) {
            error = "it is larger than " + byteCountText(limits.mostBytes);
            ::close(descriptor);
            return false;
        }
        hash.add(block, size_t(got));
        // A reader that stopped early gets true with an empty digest, because the hash covers only
        // part of the file; finish is skipped.
        if (!splitter.feed(block, size_t(got))) {
            ::close(descriptor);
            if (digest != nullptr)
                *digest = "";
            return true;
        }
    }
    ::close(descriptor);
    // Delivers a last line that has no line end.
    splitter.finish();
    if (digest != nullptr)
        *digest = hash.text();
    return true;
}

bool readTextLinesOf(const std::string& text, const TextLimits& limits, const LineReader& reader, std::string& error)
{
    if (static_cast<long long>(text.size()) > limits.mostBytes) {
        error = "it is larger than " + byteCountText(limits.mostBytes) + " (" +
                byteCountText(static_cast<long long>(text.size())) + ")";
        return false;
    }
    LineSplitter splitter(limits, reader);
    // No digest here; finish runs only when the reader did not stop.
    if (splitter.feed(text.data(), text.size()))
        splitter.finish();
    return true;
}

std::string textDigest(const std::string& bytes)
{
    Digest hash;
    hash.add(bytes.data(), bytes.size());
    return hash.text();
}

std::string byteCountText(long long bytes)
{
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = double(bytes);
    int unit = 0;
    // Divides by 1024 until the value is below it, up to TiB: 1536 gives "1.5 KiB", 1048576 gives
    // "1 MiB", and 500 stays "500 bytes".
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[48];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%lld bytes", bytes);
    else
        std::snprintf(text, sizeof text, value == double(static_cast<long long>(value)) ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

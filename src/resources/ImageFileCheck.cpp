// The check an image file's bytes pass before DevIL decodes them. DevIL computes an image's size
// in 32 bits and allocates before it decodes, so a few hundred bytes of header claiming 65536 x
// 65536 pixels would corrupt the heap. stb_image reads a PNG's size from its header alone; a
// JPEG's frame header is found by walking its segments here, because stb_image builds the Huffman
// tables it passes on the way and reads past one of them on crafted counts.
#include "resources/ImageFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Only the PNG and JPEG header readers, private to this file (other code may carry its own stb_image).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
const unsigned char jpegStart[3] = {0xff, 0xd8, 0xff};
// Deflate's densest code: 258 bytes from a length and distance pair of about two bits.
constexpr std::uint64_t deflateMostRatio = 1032;

bool startsWith(const unsigned char* bytes, std::size_t size, const unsigned char* prefix, std::size_t length)
{
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t bigEndian16(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 8 | p[1];
}

// Walks a JPEG's segments from its start to the first frame header (any SOF marker: C0 to CF but
// DHT C4, JPG C8 and DAC CC) and reads its height, width and component count; false if the file
// ends, breaks the segment structure, starts a scan first or gives a zero size.
bool jpegFrameSize(const unsigned char* bytes, std::size_t size, std::uint64_t& width, std::uint64_t& height,
                   int& components)
{
    std::size_t at = 2; // after the start-of-image marker
    while (at + 4 <= size) {
        if (bytes[at] != 0xff)
            return false;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xff) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) // end of image, or a scan before any frame
            return false;
        const std::size_t length = bigEndian16(bytes + at + 2);
        if (length < 2)
            return false;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // length (2), precision (1), height (2), width (2), components (1)
            if (length < 8 || at + 10 > size)
                return false;
            height = bigEndian16(bytes + at + 5);
            width = bigEndian16(bytes + at + 7);
            components = bytes[at + 9];
            return width > 0 && height > 0 && components > 0;
        }
        at += 2 + length;
    }
    return false;
}

// Whether a JPEG's segments follow one another inside the file from its start through every scan
// to EOI. DevIL's source manager, asked by libjpeg to skip a segment that runs past the end of
// the data, refills from nothing and never says the input ended, so a segment claiming more bytes
// than the file holds loops forever; a file cut short leaves libjpeg waiting the same way. Only
// the marker structure is walked: segments by their lengths, entropy-coded data after each scan
// header up to the next marker that is not a restart. A marker code of zero outside a scan is
// refused, since libjpeg skips it as garbage and would read as segments what this walk skips.
// Counts the scans on the way: each is a further pass over the image.
bool jpegSegmentsFit(const unsigned char* bytes, std::size_t size, std::uint64_t& scans)
{
    scans = 0;
    std::size_t at = 2; // after the start-of-image marker
    while (size - at >= 2) {
        if (bytes[at] != 0xff)
            return false;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xff) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xd9)
            return true;
        if (marker == 0x00)
            return false;
        if (marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            at += 2;
            continue;
        }
        if (size - at < 4)
            return false;
        const std::size_t length = bigEndian16(bytes + at + 2);
        if (length < 2 || length > size - at - 2)
            return false;
        at += 2 + length;
        if (marker != 0xda)
            continue;
        ++scans;
        // Entropy-coded data: 0xff 0x00 is a stuffed byte and 0xff 0xd0-0xd7 a restart, both part
        // of the scan; any other code after a run of 0xff ends it, as libjpeg's decoder reads it.
        while (at < size) {
            if (bytes[at] != 0xff) {
                ++at;
                continue;
            }
            std::size_t code = at + 1;
            while (code < size && bytes[code] == 0xff)
                ++code;
            if (code == size)
                return false;
            if (bytes[code] != 0x00 && (bytes[code] < 0xd0 || bytes[code] > 0xd7)) {
                at = code - 1; // the marker, its last 0xff first
                break;
            }
            at = code + 1;
        }
    }
    return false;
}

// Whether an iTXt chunk's text is compressed: its flag follows the keyword's terminating zero.
bool iTxtCompressed(const unsigned char* data, std::size_t length)
{
    const void* keywordEnd = std::memchr(data, 0, length);
    const std::size_t flag = keywordEnd ? static_cast<const unsigned char*>(keywordEnd) - data + 1 : length;
    return flag < length && data[flag] != 0;
}

// Whether a PNG's chunks (length, type, data, CRC) follow one another inside the file up to a
// complete IEND. DevIL's reader does not tell libpng that a read ran short, so libpng takes stale
// bytes for the chunks a cut-short file lacks and reads on without end (a chunk claiming more
// bytes than the file holds, or a file that stops after an ancillary chunk).
// Adds up on the way the most that the compressed text and colour-profile chunks, which libpng
// inflates while it reads them, may inflate to: deflate packs at most 1032 bytes into one.
bool pngChunksFit(const unsigned char* bytes, std::size_t size, std::uint64_t& inflatedBound)
{
    inflatedBound = 0;
    std::size_t at = 8; // after the signature
    while (size - at >= 12) {
        const std::uint64_t length = bigEndian32(bytes + at);
        if (length > size - at - 12)
            return false;
        const unsigned char* type = bytes + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0 ||
            (std::memcmp(type, "iTXt", 4) == 0 && iTxtCompressed(bytes + at + 8, length)))
            inflatedBound += length * deflateMostRatio;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

std::string pixels(std::uint64_t width, std::uint64_t height)
{
    return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

ImageFileCheck::ImageFileCheck(int maxSide, std::uint64_t maxBytes)
    : maxSide(maxSide)
    , maxBytes(maxBytes)
{
}

std::string ImageFileCheck::lengthRefusal(std::uint64_t size) const
{
    if (size <= maxBytes)
        return {};
    return "is " + std::to_string(size) + " bytes long, more than the " + std::to_string(maxBytes) +
           " bytes an image file may have";
}

bool ImageFileCheck::readFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& refusal,
                              std::string* unreadable) const
{
    std::string reason;
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        if (unreadable != nullptr)
            *unreadable = std::strerror(errno);
        return false;
    }
    struct stat status;
    bool whole = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    if (!whole)
        reason = S_ISDIR(status.st_mode) ? "it is not a file" : "it is not a regular file";
    if (whole)
        refusal = lengthRefusal(static_cast<std::uint64_t>(status.st_size));
    if (whole && refusal.empty()) {
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = read(file, bytes.data() + done, bytes.size() - done);
            if (got <= 0) // a file cut short while read is as unreadable as a missing one
                break;
            done += static_cast<size_t>(got);
        }
        whole = done == bytes.size();
        if (!whole)
            reason = "it was cut short while it was read";
    }
    close(file);
    if (unreadable != nullptr)
        *unreadable = reason;
    return whole && refusal.empty();
}

bool ImageFileCheck::withinLimits(std::uint64_t width, std::uint64_t height, std::uint64_t pixelBytes) const
{
    return width <= std::uint64_t(maxSide) && height <= std::uint64_t(maxSide) &&
           width * height * pixelBytes <= maxBytes;
}

ILenum ImageFileCheck::check(const unsigned char* bytes, std::size_t size, std::string& refusal) const
{
    // Only formats whose header is checked reach DevIL, and DevIL is told which one it is: a PNG
    // and a JPEG is all this system ships, and any other decoder would take the size unchecked.
    const bool png = startsWith(bytes, size, pngSignature, sizeof pngSignature);
    if (!png && !startsWith(bytes, size, jpegStart, sizeof jpegStart)) {
        refusal = "is neither a PNG nor a JPEG file, so its size cannot be checked before decoding";
        return IL_TYPE_UNKNOWN;
    }
    const int length = static_cast<int>(std::min<std::size_t>(size, 0x7fffffff));

    std::uint64_t width = 0, height = 0;
    int components = 0;
    int w = 0, h = 0;
    if (!png) {
        if (!jpegFrameSize(bytes, size, width, height, components)) {
            refusal = "has no readable JPEG header";
            return IL_TYPE_UNKNOWN;
        }
    } else if (stbi_info_from_memory(bytes, length, &w, &h, &components)) {
        width = static_cast<std::uint64_t>(w);
        height = static_cast<std::uint64_t>(h);
    } else if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0 &&
               !withinLimits(bigEndian32(bytes + 16), bigEndian32(bytes + 20), 4)) {
        // stb_image gives no size for a PNG beyond 1 GiB of pixels; the header's own fields name it.
        width = bigEndian32(bytes + 16);
        height = bigEndian32(bytes + 20);
    } else {
        refusal = "has no readable PNG header";
        return IL_TYPE_UNKNOWN;
    }

    if (width > std::uint64_t(maxSide) || height > std::uint64_t(maxSide)) {
        refusal = pixels(width, height) + ", more than the " + std::to_string(maxSide) + " per side GL takes";
        return IL_TYPE_UNKNOWN;
    }
    // DevIL holds 16-bit channels as they are, and every image ends up as at least RGBA8 on its way to GL.
    const int channelBytes = png && stbi_is_16_bit_from_memory(bytes, length) ? 2 : 1;
    const std::uint64_t pixelBytes = std::max(4, components * channelBytes);
    const std::uint64_t decoded = width * height * pixelBytes;
    if (decoded > maxBytes) {
        refusal = pixels(width, height) + ", " + std::to_string(decoded) + " bytes decoded, more than the " +
                  std::to_string(maxBytes) + " bytes allowed";
        return IL_TYPE_UNKNOWN;
    }
    // Decoding costs more than the decoded size in two ways: libjpeg makes a pass over the whole
    // image for every scan (a few kB of empty scans over 8192 x 8192 pixels take seconds), and
    // libpng inflates every compressed text chunk (a thousand chunks of 8 kB took half a minute).
    std::uint64_t inflated = 0, scans = 0;
    if (png && !pngChunksFit(bytes, size, inflated)) {
        refusal = "is cut short: its PNG chunks do not reach IEND inside the file";
        return IL_TYPE_UNKNOWN;
    }
    if (!png && !jpegSegmentsFit(bytes, size, scans)) {
        refusal = "is cut short: its JPEG segments do not reach EOI inside the file";
        return IL_TYPE_UNKNOWN;
    }
    if (inflated > maxBytes) {
        refusal = "has compressed text or colour-profile chunks that may inflate to " + std::to_string(inflated) +
                  " bytes, more than the " + std::to_string(maxBytes) + " bytes allowed";
        return IL_TYPE_UNKNOWN;
    }
    if (scans > maxJpegScans) {
        refusal = "has " + std::to_string(scans) + " JPEG scans, more than the " + std::to_string(maxJpegScans) +
                  " allowed (each is a pass over the whole image)";
        return IL_TYPE_UNKNOWN;
    }
    refusal.clear();
    return png ? IL_PNG : IL_JPG;
}

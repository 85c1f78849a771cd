// The check an image file's bytes pass before DevIL decodes them: format and size read from the
// header alone, against the largest texture side GL takes and a bound on the decoded size.
#pragma once

#include <IL/il.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImageFileCheck {
public:
    // Decoded images (and files) above this many bytes are refused whatever GL allows: 256 MiB.
    static constexpr std::uint64_t defaultMaxBytes = std::uint64_t(256) << 20;
    // JPEG scans above this many are refused: a progressive file has about ten, and each scan
    // costs a pass over the image (the decode of a 256 MiB image, a hundred times, at most).
    static constexpr std::uint64_t maxJpegScans = 100;

    // maxSide: GL_MAX_TEXTURE_SIZE of the context the texture goes to.
    explicit ImageFileCheck(int maxSide, std::uint64_t maxBytes = defaultMaxBytes);

    // The DevIL type to decode the bytes as (IL_PNG or IL_JPG) when the header is readable, the
    // size within both limits and every PNG chunk up to IEND, or every JPEG segment and scan up
    // to EOI, inside the file, and the decoding work bounded (JPEG scans, PNG text that libpng
    // inflates); otherwise IL_TYPE_UNKNOWN and the reason in `refusal`, worded to follow the
    // file's name ("is 65536 x 65536 pixels, ...").
    ILenum check(const unsigned char* bytes, std::size_t size, std::string& refusal) const;

    // The reason a file of `size` bytes is not even read, or empty if it may be.
    std::string lengthRefusal(std::uint64_t size) const;

    // The whole of a regular file, or nothing: false for a missing or unreadable path and for a
    // directory, FIFO or device (opened without waiting, so a FIFO with no writer cannot hang),
    // and false with `refusal` set for a file longer than the check allows. `unreadable`, when
    // given, receives the reason in the other cases ("No such file or directory", "it is not a
    // regular file"). Every reader of an image file goes through here (the textures, tovrin-flight's
    // height map), then through check().
    bool readFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& refusal,
                  std::string* unreadable = nullptr) const;

private:
    // Whether an image of that size, pixelBytes a pixel once decoded, is within both limits.
    bool withinLimits(std::uint64_t width, std::uint64_t height, std::uint64_t pixelBytes) const;

    int maxSide;
    std::uint64_t maxBytes;
};

// Image files whose header claims more than GL or memory can take: crafted PNG and JPEG headers of
// about a kilobyte, and a valid PNG one pixel wider than GL allows, are refused before DevIL decodes
// them, exactly as a missing file is; files that are not images at all never block a load.
#include "resources/TextureManager.h"

#include "ResourceTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tovrin_test;

namespace {

void appendBigEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// One PNG chunk: length, type, data, and the CRC over type and data.
void appendChunk(std::string& png, const std::string& type, const std::string& data)
{
    appendBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian32(png, static_cast<std::uint32_t>(crc));
}

// An 8-bit PNG whose header says width x height (colour type 0 grey, 2 RGB, 6 RGBA; 16-bit if
// deep) and whose image data holds only the first `rows` rows, all zero: the image is complete
// when rows == height. Zeros compress about a thousandfold, so even 65536-pixel rows stay small.
std::string craftedPng(std::uint32_t width, std::uint32_t height, int colourType, std::uint32_t rows, bool deep = false)
{
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    const std::string raw(static_cast<size_t>(rows) * (1 + size_t(width) * channels * (deep ? 2 : 1)), '\0');
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
              Z_BEST_COMPRESSION);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header += {static_cast<char>(deep ? 16 : 8), static_cast<char>(colourType), 0, 0, 0};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    appendChunk(png, "IEND", "");
    return png;
}

// stb's baseline JPEG of a 16 x 16 RGB picture, ending in EOI.
std::string smallJpeg()
{
    Pixels rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 5);
    writeStbImage("small.jpg", 16, 16, 3, rgb);
    return readFile("small.jpg");
}

// The small JPEG whose frame header (SOF0) then claims width x height: the scan data is a 16 x 16
// picture's, far too little for the size claimed.
std::string craftedJpeg(std::uint16_t width, std::uint16_t height)
{
    std::string jpeg = smallJpeg();
    const size_t frame = jpeg.find("\xff\xc0");
    if (frame == std::string::npos || frame + 9 > jpeg.size())
        return {};
    // marker, length (2), precision (1), then height and width, big-endian.
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xff);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

// One JPEG segment: marker, length, payload.
std::string jpegSegment(unsigned char marker, const std::string& payload)
{
    const size_t length = payload.size() + 2;
    return std::string{'\xff', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xff)} + payload;
}

// A progressive grey JPEG of `scans` scans, all black: the DC scan, then each AC coefficient in a
// band of its own, first at 13 bits down and refined a bit a scan (896 scans in all, each valid).
// One Huffman code a table (category 0, end of band) and one byte of entropy data a scan: four
// blocks, all zero, so the picture is complete at 16 x 16; a larger frame reads the rest as zero.
std::string progressiveJpeg(std::uint16_t width, std::uint16_t height, int scans)
{
    std::string jpeg = "\xff\xd8" + jpegSegment(0xdb, std::string(1, '\0') + std::string(64, '\1'));
    jpeg += jpegSegment(0xc2, {8, static_cast<char>(height >> 8), static_cast<char>(height & 0xff),
                               static_cast<char>(width >> 8), static_cast<char>(width & 0xff), 1, 1, 0x11, 0});
    const std::string oneCode = std::string(1, '\1') + std::string(15, '\0') + std::string(1, '\0');
    jpeg += jpegSegment(0xc4, std::string(1, '\x00') + oneCode) + jpegSegment(0xc4, "\x10" + oneCode);
    for (int scan = 0; scan < scans; ++scan) {
        int first = 0, last = 0, high = 0, low = 0; // spectral band, successive approximation
        if (scan > 0) {
            first = last = 1 + (scan - 1) / 14 % 63;
            const int step = (scan - 1) % 14;
            high = step == 0 ? 0 : 14 - step;
            low = 13 - step;
        }
        jpeg += jpegSegment(0xda, {1, 1, 0, static_cast<char>(first), static_cast<char>(last),
                                   static_cast<char>(high << 4 | low)}) + "\x0f";
    }
    return jpeg + "\xff\xd9";
}

// A valid 3 x 2 PNG with `count` copies of an ancillary chunk before its image data.
std::string pngWithChunks(const std::string& type, const std::string& data, int count)
{
    std::string png = craftedPng(3, 2, 6, 2);
    std::string chunks;
    for (int i = 0; i < count; ++i)
        appendChunk(chunks, type, data);
    return png.insert(8 + 25, chunks); // after the signature and the IHDR chunk
}

// Deflated zeros: 8 MB in about 8 kB, the most libpng inflates for one text chunk.
std::string deflatedZeros(size_t count)
{
    const std::string zeros(count, '\0');
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(zeros.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
              static_cast<uLong>(zeros.size()), Z_BEST_COMPRESSION);
    return std::string(reinterpret_cast<const char*>(packed.data()), packedSize);
}

// A valid 3 x 2 PNG with a gAMA chunk after its header whose length runs far past the file's end.
std::string chunkPastTheEnd()
{
    std::string png = craftedPng(3, 2, 6, 2);
    const std::string gama("\x00\x2d\x04\x67gAMA\x00\x00\xb1\x8f\x0b\xfc\x61\x05", 16);
    return png.insert(8 + 25, gama); // after the signature and the IHDR chunk
}

// One of the image fuzzer's seeds, the inputs it once found faults with among them.
std::string corpusFile(const std::string& name)
{
    return readFile(sourceDir() + "/tests/resources/corpus/" + name);
}

// A 2 x 2 uncompressed true-colour TGA: a format DevIL reads whose size this system does not check.
std::string smallTga()
{
    std::string tga(18, '\0');
    tga[2] = 2;                                      // uncompressed true colour
    tga[12] = 2;                                     // width
    tga[14] = 2;                                     // height
    tga[16] = 24;                                    // bits per pixel
    return tga + std::string(2 * 2 * 3, '\x60');
}

} // namespace

class TextureSizeLimitGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        RecordProperty("maxTextureSize", maxSide);
        loadFirstTexture();
        log.fresh();
    }

    // Writes `file` under a name of the format it claims to be, as the system's texture files are,
    // and expects its load to fail with `cause` after the file's name, registering nothing: decoded
    // on the loading thread, and decoded ahead on a second thread, whose check allows any side.
    void expectRefused(const std::string& file, const std::string& cause)
    {
        const std::string path = std::string("textures/crafted") +
                                 (file[0] == '\x89' ? ".png" : file[0] == '\xff' ? ".jpg" : ".tga");
        writeFile(path, file);
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(ahead ? "decoded ahead" : "decoded at the load");
            if (ahead)
                manager.decodeAhead({{path, false}});
            EXPECT_FALSE(manager.loadTexture("crafted", path, false));
            EXPECT_EQ(log.fresh(), (std::vector<std::string>{
                                       "TRACE try to load texture from \"" + path + "\"",
                                       "ERROR Texture file \"" + path + "\" " + cause,
                                       "ERROR Could not find texture file \"" + path + "\", loading failed.",
                                   }));
            EXPECT_EQ(manager.textures.count("crafted"), 0u);
        }
    }

    TextureManager& manager = TextureManager::instance();
    LogLines log;
    GLint maxSide = 0;
};

TEST_F(TextureSizeLimitGLTest, FilesBeyondTheLimitsAreRefusedBeforeDecoding)
{
    const std::uint32_t side = static_cast<std::uint32_t>(maxSide);
    const std::string sideText = std::to_string(maxSide);
    const std::string cutShort = "is cut short: its PNG chunks do not reach IEND inside the file";
    const std::string jpegCutShort = "is cut short: its JPEG segments do not reach EOI inside the file";
    const struct {
        const char* what;
        std::string file;
        std::string cause; // what the line before the load failure says after the file's name; "" for no line
    } cases[] = {
        // Crafted headers (DevIL's 32-bit size wraps: heap corruption, or a write past a 2.2 GB block).
        {"65536 x 65536 RGBA PNG, four rows", craftedPng(65536, 65536, 6, 4),
         "is 65536 x 65536 pixels, more than the " + sideText + " per side GL takes"},
        {"60000 x 60000 RGB PNG, four rows", craftedPng(60000, 60000, 2, 4),
         "is 60000 x 60000 pixels, more than the " + sideText + " per side GL takes"},
        {"60000 x 60000 JPEG", craftedJpeg(60000, 60000),
         "is 60000 x 60000 pixels, more than the " + sideText + " per side GL takes"},
        // Valid images GL would refuse with only GL_INVALID_VALUE, leaving an empty texture.
        {"valid PNG one pixel wider than GL takes", craftedPng(side + 1, 1, 0, 1),
         "is " + std::to_string(side + 1) + " x 1 pixels, more than the " + sideText + " per side GL takes"},
        {"valid PNG one pixel higher than GL takes", craftedPng(1, side + 1, 0, side + 1),
         "is 1 x " + std::to_string(side + 1) + " pixels, more than the " + sideText + " per side GL takes"},
        // Within GL's sides but beyond the memory bound: 4 bytes a pixel, 8 for 16-bit RGBA.
        {"9000 x 8000 RGBA PNG", craftedPng(9000, 8000, 6, 4),
         "is 9000 x 8000 pixels, 288000000 bytes decoded, more than the 268435456 bytes allowed"},
        {"6000 x 6000 16-bit RGBA PNG", craftedPng(6000, 6000, 6, 4, true),
         "is 6000 x 6000 pixels, 288000000 bytes decoded, more than the 268435456 bytes allowed"},
        // Headers that give no size at all.
        {"PNG signature, then nothing", std::string("\x89PNG\r\n\x1a\n", 8), "has no readable PNG header"},
        {"JPEG start, then nothing", "\xff\xd8\xff\xe0", "has no readable JPEG header"},
        {"TGA", smallTga(), "is neither a PNG nor a JPEG file, so its size cannot be checked before decoding"},
        {"JPEG whose Huffman counts overrun the table, then a scan before any frame (fuzzer)",
         corpusFile("huffman_counts_past_table.jpg"), "has no readable JPEG header"},
        // Segments that do not reach EOI in the file: DevIL's reader, told to skip past the end of the
        // data, loops without end (the first two) or reads on in stale buffer bytes.
        {"JPEG whose APP11 segment after the frame claims 26 kB (fuzzer)", corpusFile("segment_past_end.jpg"),
         jpegCutShort},
        {"JPEG whose comment after the scan claims 16 kB",
         smallJpeg().substr(0, smallJpeg().size() - 2) + std::string("\xff\xfe\x40\x00", 4), jpegCutShort},
        {"JPEG whose garbage marker code 0 hides a comment claiming 16 kB",
         std::string("\xff\xd8\xff\x00\x00\x06\xff\xfe\x40\x00", 10) + smallJpeg().substr(2), jpegCutShort},
        {"JPEG cut inside its scan data", smallJpeg().substr(0, smallJpeg().size() - 20), jpegCutShort},
        {"JPEG without EOI", smallJpeg().substr(0, smallJpeg().size() - 2), jpegCutShort},
        // Chunks that do not reach IEND in the file: DevIL's reader lets libpng read stale bytes without end.
        {"PNG whose gAMA chunk claims 2.9 MB", chunkPastTheEnd(), cutShort},
        {"PNG that stops after a tRNS chunk (fuzzer)", corpusFile("stops_after_trns.png"), cutShort},
        {"PNG cut inside its image data", craftedPng(3, 2, 6, 2).substr(0, 50), cutShort},
        {"PNG without IEND", craftedPng(3, 2, 6, 2).substr(0, craftedPng(3, 2, 6, 2).size() - 12), cutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        EXPECT_LT(c.file.size(), 2000u);
        expectRefused(c.file, c.cause);
    }
    // A refused texture is missing: its bind is FATAL.
    EXPECT_EQ(fatalText([&] { manager.bindTexture("crafted"); }),
              "Texture \"crafted\" could not be found (not loaded?)");
}

// Files whose decoding costs far more than their decoded size: libjpeg makes a pass over the image
// for every scan (the 300 empty scans over 8192 x 8192 pixels took 4 s, 20000 scans minutes), and
// libpng inflates every compressed text chunk as it reads it (a thousand took half a minute).
TEST_F(TextureSizeLimitGLTest, FilesCostlierToDecodeThanTheirSizeAreRefused)
{
    const std::string bomb = deflatedZeros(8000000);
    const std::string textBound = " bytes, more than the 268435456 bytes allowed";
    const struct {
        const char* what;
        std::string file;
        std::string cause;
    } cases[] = {
        {"progressive JPEG of 101 valid scans", progressiveJpeg(16, 16, 101),
         "has 101 JPEG scans, more than the 100 allowed (each is a pass over the whole image)"},
        {"8192 x 8192 JPEG of 300 empty scans", progressiveJpeg(8192, 8192, 300),
         "has 300 JPEG scans, more than the 100 allowed (each is a pass over the whole image)"},
        {"PNG with 40 zTXt chunks of 8 MB zeros", pngWithChunks("zTXt", std::string("k\0\0", 3) + bomb, 40),
         "has compressed text or colour-profile chunks that may inflate to " +
             std::to_string(40 * 1032 * (bomb.size() + 3)) + textBound},
        {"PNG with 40 compressed iTXt chunks of 8 MB zeros",
         pngWithChunks("iTXt", std::string("k\0\1\0\0\0", 6) + bomb, 40),
         "has compressed text or colour-profile chunks that may inflate to " +
             std::to_string(40 * 1032 * (bomb.size() + 6)) + textBound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.file, c.cause);
    }
}

TEST_F(TextureSizeLimitGLTest, ImagesAtTheLimitsLoad)
{
    const std::uint32_t side = static_cast<std::uint32_t>(maxSide);
    const struct {
        const char* what;
        std::string file;
        GLint width, height;
    } cases[] = {
        {"as wide as GL takes", craftedPng(side, 1, 0, 1), maxSide, 1},
        {"as high as GL takes", craftedPng(1, side, 0, side), 1, maxSide},
        {"progressive JPEG of 100 scans", progressiveJpeg(16, 16, 100), 16, 16},
        // Metadata as tools write it: a few uncompressed words, and a compressed one of 8 MB zeros.
        {"PNG with 30 uncompressed iTXt chunks of 20 kB", pngWithChunks("iTXt", "k" + std::string(5, '\0') + std::string(20000, 'x'), 30), 3, 2},
        {"PNG with a zTXt chunk of 8 MB zeros", pngWithChunks("zTXt", std::string("k\0\0", 3) + deflatedZeros(8000000), 1), 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("textures/edge") + (c.file[0] == '\x89' ? ".png" : ".jpg");
        writeFile(path, c.file);
        ASSERT_TRUE(manager.loadTexture(c.what, path, false));
        for (const std::string& line : log.fresh())
            EXPECT_TRUE(line.rfind("TRACE", 0) == 0 || line.rfind("DEBUG", 0) == 0) << line;
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, c.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
        EXPECT_EQ(value, c.height);
    }
}

TEST_F(TextureSizeLimitGLTest, PathsThatAreNotRegularFilesFailLikeAMissingOne)
{
    ASSERT_EQ(mkfifo("textures/fifo.png", 0600), 0); // no writer: opening it to wait would hang
    ASSERT_EQ(mkdir("textures/directory.png", 0700), 0);
    for (const char* path : {"textures/fifo.png", "textures/directory.png", "/dev/zero"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(manager.loadTexture("odd", path, false));
        EXPECT_EQ(log.fresh(), (std::vector<std::string>{
                                   "TRACE try to load texture from \"" + std::string(path) + "\"",
                                   "ERROR Could not find texture file \"" + std::string(path) + "\", loading failed.",
                               }));
    }
}

TEST_F(TextureSizeLimitGLTest, AFileLongerThanTheBoundIsNotRead)
{
    // Sparse: 256 MiB and one byte of nothing, refused by its length before a byte is read.
    writeFile("textures/long.png", "");
    ASSERT_EQ(truncate("textures/long.png", (off_t(256) << 20) + 1), 0);
    EXPECT_FALSE(manager.loadTexture("long", "textures/long.png", false));
    EXPECT_EQ(log.fresh(), (std::vector<std::string>{
                               "TRACE try to load texture from \"textures/long.png\"",
                               "ERROR Texture file \"textures/long.png\" is 268435457 bytes long, more than the "
                               "268435456 bytes an image file may have",
                               "ERROR Could not find texture file \"textures/long.png\", loading failed.",
                           }));
}

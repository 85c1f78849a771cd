// The registry of named textures in a real context: the free-unit FIFO, binds and releases,
// reloads, registered render-target textures, borrowed units, every case with no unit left,
// and image files whose pixel layout GL cannot take as DevIL delivers it (read back texel by texel).
#include "resources/TextureManager.h"

#include "ResourceTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

using namespace tovrin_test;

namespace {

// Level 0 of a texture as 8-bit RGBA, top file row first.
Pixels texels(GLuint texture, int width, int height)
{
    Pixels result(static_cast<size_t>(width) * height * 4);
    GLint previousPack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousPack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousPack);
    return result;
}

std::vector<GLint> unitRange(GLint first, GLint end)
{
    std::vector<GLint> units(static_cast<size_t>(std::max(0, end - first)));
    std::iota(units.begin(), units.end(), first);
    return units;
}

std::vector<GLint> concat(std::vector<GLint> a, const std::vector<GLint>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

GLint activeUnit()
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    return active - GL_TEXTURE0;
}

} // namespace

class TextureManagerGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &reportedUnits);
        RecordProperty("textureUnits", reportedUnits);
        Pixels checker(4 * 4 * 4);
        for (size_t i = 0; i < checker.size(); ++i)
            checker[i] = static_cast<unsigned char>(i * 7);
        writeStbImage("textures/checker.png", 4, 4, 4, checker);
        writeStbImage("textures/other.png", 2, 2, 4, Pixels(2 * 2 * 4, 90));
    }

    std::vector<GLint> freeUnits() const { return {manager.freeUnits.begin(), manager.freeUnits.end()}; }

    TextureManager& manager = TextureManager::instance();
    LogLines log;
    GLint reportedUnits = 0;
};

TEST_F(TextureManagerGLTest, FirstLoadFillsTheUnitListAndBuildsAMipmappedTexture)
{
    // GL 3.3 guarantees 16 units; llvmpipe reports 32.
    ASSERT_GE(reportedUnits, 16);
    const struct {
        const char* name;
        bool srgb;
        GLint internalFormat;
    } cases[] = {{"colour", true, GL_SRGB8_ALPHA8}, {"data", false, GL_RGBA}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool first = !manager.imageLibraryReady;
        ASSERT_TRUE(manager.loadTexture(c.name, "textures/checker.png", c.srgb));

        std::vector<std::string> expected;
        if (first)
            expected = {"DEBUG " + std::to_string(reportedUnits) + " texture units available",
                        "TRACE DevIL initialized"};
        expected.push_back("TRACE try to load texture from \"textures/checker.png\"");
        expected.push_back("DEBUG texture from \"textures/checker.png\" loaded to intern name \"" +
                           std::string(c.name) + "\"");
        EXPECT_EQ(log.fresh(), expected);
        EXPECT_EQ(manager.unitCount, reportedUnits);
        EXPECT_EQ(freeUnits(), unitRange(0, reportedUnits));
        EXPECT_EQ(manager.units.at(c.name), -1);

        // The new texture stays bound on the active unit.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), manager.textures.at(c.name));

        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
        EXPECT_EQ(value, c.internalFormat);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_REPEAT);
        GLfloat anisotropy = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        EXPECT_EQ(anisotropy, 4.0f);
        // The mipmap chain exists down to 1 x 1.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, 1);
    }
}

TEST_F(TextureManagerGLTest, UnitsAreHandedOutFirstInFirstOut)
{
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(manager.loadTexture(name, "textures/checker.png", false));

    EXPECT_EQ(manager.bindTexture("a"), 0);
    EXPECT_EQ(activeUnit(), 0);
    EXPECT_EQ(textureOnUnit(0), manager.textures.at("a"));
    EXPECT_EQ(manager.bindTexture("b"), 1);
    manager.releaseTexture("a");
    // A released unit goes to the back: c gets 2, not 0.
    EXPECT_EQ(manager.bindTexture("c"), 2);
    EXPECT_EQ(activeUnit(), 2);
    EXPECT_EQ(textureOnUnit(2), manager.textures.at("c"));
    manager.releaseTexture("b");
    manager.releaseTexture("c");

    EXPECT_EQ(freeUnits(), concat(unitRange(3, reportedUnits), {0, 1, 2}));
    // Released textures stay bound in GL until another texture takes their unit.
    EXPECT_EQ(textureOnUnit(0), manager.textures.at("a"));
}

TEST_F(TextureManagerGLTest, DoubleBindSharesOneUnitAndOneReleaseFreesIt)
{
    ASSERT_TRUE(manager.loadTexture("a", "textures/checker.png", false));
    ASSERT_TRUE(manager.loadTexture("b", "textures/checker.png", false));
    EXPECT_EQ(manager.bindTexture("a"), 0);
    EXPECT_EQ(manager.bindTexture("b"), 1);

    // The second bind of a makes no GL call: unit 1 stays active.
    EXPECT_EQ(manager.bindTexture("a"), 0);
    EXPECT_EQ(activeUnit(), 1);

    manager.releaseTexture("a");
    EXPECT_EQ(manager.units.at("a"), -1);
    EXPECT_EQ(freeUnits(), concat(unitRange(2, reportedUnits), {0}));
    log.fresh();

    // Releasing again, or releasing a name never registered, changes nothing.
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"a", "ERROR not possible to release texture unit used by texture \"a\", texture was not loaded in any unit!"},
        {"ghost", "ERROR not possible to release texture \"ghost\", no texture of that name is registered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager.releaseTexture(c.name);
        EXPECT_EQ(log.fresh(), std::vector<std::string>{c.error});
        EXPECT_EQ(freeUnits(), concat(unitRange(2, reportedUnits), {0}));
    }
    EXPECT_EQ(manager.units.count("ghost"), 0u);
    EXPECT_EQ(manager.textures.count("ghost"), 0u);
}

TEST_F(TextureManagerGLTest, ReloadOfABoundNameReplacesItAndForgetsItsUnit)
{
    ASSERT_TRUE(manager.loadTexture("a", "textures/checker.png", false));
    const GLuint first = manager.textures.at("a");
    ASSERT_EQ(manager.bindTexture("a"), 0);

    ASSERT_TRUE(manager.loadTexture("a", "textures/other.png", false));
    const GLuint second = manager.textures.at("a");
    EXPECT_NE(second, first);
    EXPECT_EQ(glIsTexture(first), GL_TRUE);
    EXPECT_EQ(manager.units.at("a"), -1);
    // Unit 0 is neither free nor held any more.
    EXPECT_EQ(freeUnits(), unitRange(1, reportedUnits));

    EXPECT_EQ(manager.bindTexture("a"), 1);
    EXPECT_EQ(textureOnUnit(1), second);
}

TEST_F(TextureManagerGLTest, RegisteredTextureBindsLikeALoadedOneAfterABorrowedUnit)
{
    ASSERT_TRUE(manager.loadTexture("a", "textures/checker.png", false));

    // What a render target does: create its texture on a borrowed unit, give the unit back, register.
    const GLint borrowed = manager.borrowUnit();
    EXPECT_EQ(borrowed, 0);
    EXPECT_EQ(freeUnits(), unitRange(1, reportedUnits));
    glActiveTexture(GL_TEXTURE0 + borrowed);
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    manager.returnUnit(borrowed);
    EXPECT_EQ(freeUnits(), concat(unitRange(1, reportedUnits), {0}));
    manager.registerTexture("target", target);
    EXPECT_EQ(manager.units.at("target"), -1);

    // The next bind gets unit 1, not 0.
    EXPECT_EQ(manager.bindTexture("target"), 1);
    EXPECT_EQ(textureOnUnit(1), target);
    manager.releaseTexture("target");
    EXPECT_EQ(freeUnits(), concat(unitRange(2, reportedUnits), {0, 1}));
    for (const std::string& line : log.fresh())
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
}

TEST_F(TextureManagerGLTest, MissingFileRegistersNothingAndItsBindIsFatal)
{
    EXPECT_FALSE(manager.loadTexture("a", "textures/nothing.png", true));
    const std::vector<std::string> lines = log.fresh();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR Could not find texture file \"textures/nothing.png\", loading failed.");
    EXPECT_EQ(manager.textures.count("a"), 0u);
    EXPECT_EQ(manager.units.count("a"), 0u);

    EXPECT_EQ(fatalText([&] { manager.bindTexture("a"); }), "Texture \"a\" could not be found (not loaded?)");
    EXPECT_EQ(log.fresh(), std::vector<std::string>{"FATAL Texture \"a\" could not be found (not loaded?)"});
}

TEST_F(TextureManagerGLTest, WithEveryUnitTakenBindAndBorrowHandOutSurvivableUnits)
{
    ASSERT_TRUE(manager.loadTexture("a", "textures/checker.png", false));
    const GLuint texture = manager.textures.at("a");
    for (GLint i = 0; i < reportedUnits; ++i) {
        manager.registerTexture("t" + std::to_string(i), texture);
        ASSERT_EQ(manager.bindTexture("t" + std::to_string(i)), i);
    }
    manager.registerTexture("extra", texture);
    ASSERT_TRUE(manager.freeUnits.empty());
    const GLint lastActive = activeUnit();
    log.fresh();

    // An unbound name gets unit 0 as a valid sampler value; nothing is bound or recorded.
    EXPECT_EQ(manager.bindTexture("extra"), 0);
    EXPECT_EQ(log.fresh(), std::vector<std::string>{"ERROR no free texture unit to use texture \"extra\""});
    EXPECT_EQ(manager.units.at("extra"), -1);
    EXPECT_EQ(activeUnit(), lastActive);

    // A bound name is still reported (the list is tested first) but keeps its own unit.
    EXPECT_EQ(manager.bindTexture("t5"), 5);
    EXPECT_EQ(log.fresh(), std::vector<std::string>{"ERROR no free texture unit to use texture \"t5\""});

    // A borrow gets unit 0 lent, and giving it back does not put t0's unit on the list.
    EXPECT_EQ(manager.borrowUnit(), 0);
    EXPECT_EQ(log.fresh(), std::vector<std::string>{"ERROR no free texture unit to borrow, lending unit 0"});
    manager.returnUnit(0);
    EXPECT_EQ(log.fresh(),
              std::vector<std::string>{"ERROR not possible to return texture unit 0, it is used by texture \"t0\""});
    EXPECT_TRUE(manager.freeUnits.empty());

    // Once a unit comes back, binding works again.
    manager.releaseTexture("t3");
    EXPECT_EQ(manager.bindTexture("extra"), 3);
    EXPECT_TRUE(log.fresh().empty());
}

TEST_F(TextureManagerGLTest, BorrowBeforeAnyLoadFillsTheUnitListOnce)
{
    EXPECT_EQ(manager.borrowUnit(), 0);
    EXPECT_EQ(log.fresh(), (std::vector<std::string>{
                               "ERROR texture unit borrowed before any texture was loaded, filling the unit list now",
                               "DEBUG " + std::to_string(reportedUnits) + " texture units available",
                           }));
    manager.returnUnit(0);

    // The first load initialises DevIL but leaves the list alone: no unit appears twice.
    ASSERT_TRUE(manager.loadTexture("a", "textures/checker.png", false));
    EXPECT_EQ(freeUnits(), concat(unitRange(1, reportedUnits), {0}));
    const std::vector<std::string> lines = log.fresh();
    EXPECT_EQ(lines.front(), "TRACE DevIL initialized");
}

TEST_F(TextureManagerGLTest, ImagesGLCannotTakeAsDeliveredComeOutRight)
{
    // 16-bit grey, 3 x 2: each 16-bit value v * 257 becomes the 8-bit v.
    const std::vector<unsigned short> grey16 = {0, 10 * 257, 100 * 257, 200 * 257, 65535, 50 * 257};
    writeDevilPng("textures/grey16.png", 3, 2, IL_LUMINANCE, IL_UNSIGNED_SHORT, grey16.data());
    const Pixels grey16Expected = {0,   0,   0,   255, 10,  10,  10,  255, 100, 100, 100, 255,
                                   200, 200, 200, 255, 255, 255, 255, 255, 50,  50,  50,  255};

    // Colour-indexed, 3 x 2, with a three-entry RGB palette.
    const Pixels indices = {0, 1, 2, 2, 1, 0};
    writeDevilPng("textures/palette.png", 3, 2, IL_COLOUR_INDEX, IL_UNSIGNED_BYTE, indices.data(),
                  {255, 0, 0, 0, 255, 0, 0, 0, 255});
    const Pixels paletteExpected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                    0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255};

    // 8-bit grey and grey-alpha, 3 x 2.
    writeStbImage("textures/grey8.png", 3, 2, 1, {5, 60, 120, 180, 240, 33});
    const Pixels grey8Expected = {5,   5,   5,   255, 60,  60,  60,  255, 120, 120, 120, 255,
                                  180, 180, 180, 255, 240, 240, 240, 255, 33,  33,  33,  255};
    writeStbImage("textures/greyalpha.png", 3, 2, 2, {5, 250, 60, 200, 120, 150, 180, 100, 240, 50, 33, 0});
    const Pixels greyAlphaExpected = {5,   5,   5,   250, 60,  60,  60,  200, 120, 120, 120, 150,
                                      180, 180, 180, 100, 240, 240, 240, 50,  33,  33,  33,  0};

    // RGB, 5 x 4: rows of 15 bytes, which a 4-byte unpack alignment would read skewed.
    // Smooth gradients, so that the JPEG twin stays close to its source.
    const int w = 5, h = 4;
    Pixels rgb, rgbExpected;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char pixel[3] = {static_cast<unsigned char>(40 + 40 * x),
                                            static_cast<unsigned char>(60 + 50 * y),
                                            static_cast<unsigned char>(220 - 20 * x - 20 * y)};
            rgb.insert(rgb.end(), pixel, pixel + 3);
            rgbExpected.insert(rgbExpected.end(), pixel, pixel + 3);
            rgbExpected.push_back(255);
        }
    }
    writeStbImage("textures/odd.png", w, h, 3, rgb);
    writeStbImage("textures/odd.jpg", w, h, 3, rgb);

    const struct {
        const char* path;
        int width, height;
        const Pixels& expected;
        int tolerance; // per channel; JPEG is lossy
    } cases[] = {
        {"textures/grey16.png", 3, 2, grey16Expected, 0},
        {"textures/palette.png", 3, 2, paletteExpected, 0},
        {"textures/grey8.png", 3, 2, grey8Expected, 0},
        {"textures/greyalpha.png", 3, 2, greyAlphaExpected, 0},
        {"textures/odd.png", w, h, rgbExpected, 0},
        {"textures/odd.jpg", w, h, rgbExpected, 3},
    };

    // The caller's unpack alignment survives every load, decoded at the load or ahead of it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    for (const auto& c : cases) for (const bool ahead : {false, true}) {
        SCOPED_TRACE(std::string(c.path) + (ahead ? ", decoded ahead" : ", decoded at the load"));
        if (ahead)
            manager.decodeAhead({{c.path, false}});
        ASSERT_TRUE(manager.loadTexture(c.path, c.path, false));
        for (const std::string& line : log.fresh())
            EXPECT_TRUE(line.rfind("TRACE", 0) == 0 || line.rfind("DEBUG", 0) == 0) << line;

        const Pixels actual = texels(manager.textures.at(c.path), c.width, c.height);
        ASSERT_EQ(actual.size(), c.expected.size());
        int worst = 0;
        for (size_t i = 0; i < actual.size(); ++i)
            worst = std::max(worst, std::abs(int(actual[i]) - int(c.expected[i])));
        RecordProperty(std::string("maxChannelError:") + c.path, worst);
        EXPECT_LE(worst, c.tolerance);

        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 8);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Files decoded ahead on a second thread are handed over only to loads of the same paths in the
// same order; any other load ends the run and decodes for itself. Every load gives the same log
// lines and texels as one decoded at the load, missing files included.
TEST_F(TextureManagerGLTest, DecodedAheadGoesOnlyToLoadsInItsOrder)
{
    ASSERT_TRUE(manager.loadTexture("reference", "textures/checker.png", false));
    log.fresh();
    const Pixels checker = texels(manager.textures.at("reference"), 4, 4);
    const Pixels other(2 * 2 * 4, 90);
    const std::string missing = "textures/nothing.png";

    const std::string checkerPath = "textures/checker.png";
    const std::string otherPath = "textures/other.png";
    const struct {
        const char* what;
        std::vector<ImageRequest> decoded; // the run decoded ahead
        std::vector<std::string> loaded;   // the loads (linear storage), in order
    } cases[] = {
        {"same order", {{checkerPath, false}, {otherPath, false}}, {checkerPath, otherPath}},
        {"a missing file inside the run", {{otherPath, false}, {missing, false}, {checkerPath, false}},
         {otherPath, missing, checkerPath}},
        {"another order", {{checkerPath, false}, {otherPath, false}}, {otherPath, checkerPath}},
        {"decoded for sRGB storage, loaded as linear", {{checkerPath, true}}, {checkerPath}},
        {"fewer loads than files", {{checkerPath, false}, {otherPath, false}, {missing, false}}, {checkerPath}},
        {"more loads than files", {{otherPath, false}}, {otherPath, checkerPath}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        manager.decodeAhead(c.decoded);
        for (const std::string& path : c.loaded) {
            SCOPED_TRACE(path);
            const bool found = path != missing;
            EXPECT_EQ(manager.loadTexture(path, path, false), found);
            std::vector<std::string> expected = {"TRACE try to load texture from \"" + path + "\""};
            expected.push_back(found ? "DEBUG texture from \"" + path + "\" loaded to intern name \"" + path + "\""
                                     : "ERROR Could not find texture file \"" + path + "\", loading failed.");
            EXPECT_EQ(log.fresh(), expected);
            const bool small = path == otherPath;
            if (found) {
                EXPECT_EQ(texels(manager.textures.at(path), small ? 2 : 4, small ? 2 : 4), small ? other : checker);
            }
        }
    }
}

// Test helpers for image fixtures: stb and DevIL writers, textures from pixels, the first texture load.
// Shared by the resource, scene, mesh and objects tests (see TestImages.h).
#include "support/TestImages.h"

#include "resources/TextureManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cctype>
#include <filesystem>

namespace tovrin_test {

namespace {

// A bare file name such as "first.png" has an empty parent path, so no folder is created for it;
// folders that already exist are left as they are.
void createParentFolders(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
}

} // namespace

void writeStbImage(const std::string& path, int width, int height, int components, const Pixels& pixels)
{
    createParentFolders(path);
    // The extension is lower-cased so that ".JPG" also selects JPEG; every other extension,
    // ".jpeg" included, is written as PNG.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool jpeg = extension == ".jpg";
    // JPEG is written at quality 100. The PNG row stride of width * components means rows are
    // packed tight: a 2 x 2 RGB image has 6-byte rows and 12 bytes in all. stb returns 0 when it
    // cannot write.
    const int written = jpeg ? stbi_write_jpg(path.c_str(), width, height, components, pixels.data(), 100)
                             : stbi_write_png(path.c_str(), width, height, components, pixels.data(),
                                              width * components);
    // A failed ASSERT here only returns from this helper; the calling test carries on unless it
    // checks for a fatal failure.
    ASSERT_NE(written, 0) << path;
}

void writeSolidJpeg(const std::string& path, unsigned char red, unsigned char green, unsigned char blue, int size)
{
    Pixels pixels;
    // Appends three bytes per pixel for size * size pixels, so the default size of 4 gives 48
    // bytes.
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {red, green, blue});
    writeStbImage(path, size, size, 3, pixels);
}

void writeDevilPng(const std::string& path, int width, int height, ILenum format, ILenum type, const void* data,
                   const Pixels& rgbPalette)
{
    createParentFolders(path);
    // DevIL is initialised on every call, so the writer needs no earlier setup by the test.
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // The image gets depth 1, and its rows are read from data in the given format and type.
    ASSERT_TRUE(ilTexImage(width, height, 1, 1, format, type, const_cast<void*>(data)));
    // The rows are given top row first, as they are to stand in the file.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    // A palette is registered only when one is given. It holds RGB triples, and its size is
    // counted in bytes, so 4 colours take 12 bytes.
    if (!rgbPalette.empty())
        ilRegisterPal(const_cast<unsigned char*>(rgbPalette.data()), static_cast<ILuint>(rgbPalette.size()),
                      IL_PAL_RGB24);
    // Without overwrite enabled, ilSave would fail when a fixture is written again to an existing
    // path.
    ilEnable(IL_FILE_OVERWRITE);
    ASSERT_TRUE(ilSave(IL_PNG, path.c_str())) << path;
    ilDeleteImages(1, &image);
}

GLuint createTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type, const void* pixels)
{
    // The caller's unpack alignment is saved here and put back after the upload, so the caller's
    // GL state is unchanged. The 4 is only the value kept if the query writes nothing.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Alignment 1 matches rows packed tight. Under the default of 4, a 3-texel RGB row of 9 bytes
    // would be read as if padded to 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    // The default minifying filter samples mipmaps. Nearest filtering on both filters makes the
    // single level complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Once unbound, the texture is reachable only through the returned name.
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

GLuint textureOnUnit(GLint unit)
{
    GLint previous = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    // GL_ACTIVE_TEXTURE reports an enum of the form GL_TEXTURE0 + n, so the saved value can be
    // passed straight back to glActiveTexture.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(static_cast<GLenum>(previous));
    return static_cast<GLuint>(bound);
}

void loadFirstTexture()
{
    // A 2 x 2 RGB image needs 12 bytes, all set to 0x40 here.
    writeStbImage("textures/first.png", 2, 2, 3, Pixels(2 * 2 * 3, 0x40));
    // The third argument is the sRGB flag, the same flag the asset tests pass per texture.
    ASSERT_TRUE(TextureManager::instance().loadTexture("first", "textures/first.png", false));
}

} // namespace tovrin_test

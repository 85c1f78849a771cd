// WindowImage: glReadPixels of the window's back buffer (multisampled: the read resolves it) and
// PNG output through stb_image_write, kept private to this file so other writers can link beside it.
// The PNG is encoded in memory and written as a PartialFile, so every write and the close are checked.
#include "app/WindowImage.h"

#include "foundation/PartialFile.h"

#include <GL/glew.h>

#include <algorithm>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The rectangle `area` of the window's back buffer as RGB of `Channel` (`type` to GL), top row first.
template <typename Channel>
std::vector<Channel> readWindow(const Viewport& area, GLenum type)
{
    const int width = area.width;
    const int height = area.height;
    if (width <= 0 || height <= 0)
        return std::vector<Channel>();
    // Tightly packed rows from the window's back buffer; both settings are put back.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<Channel> bottomUp(size_t(width) * size_t(height) * 3);
    glReadPixels(area.x, area.y, width, height, GL_RGB, type, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));

    // GL rows start at the bottom, image rows at the top.
    const size_t row = size_t(width) * 3;
    std::vector<Channel> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy(bottomUp.begin() + long(y) * long(row), bottomUp.begin() + long(y + 1) * long(row),
                  topDown.begin() + long(height - 1 - y) * long(row));
    return topDown;
}

} // namespace

std::vector<unsigned char> readWindowRgb(const Viewport& area)
{
    return readWindow<unsigned char>(area, GL_UNSIGNED_BYTE);
}

std::vector<unsigned short> readWindowRgb16(const Viewport& area)
{
    return readWindow<unsigned short>(area, GL_UNSIGNED_SHORT);
}

namespace {

// stb_image_write's output callback: appends each piece of the encoded file.
void appendBytes(void* context, void* data, int size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(context)->insert(
        static_cast<std::vector<unsigned char>*>(context)->end(), bytes, bytes + size);
}

} // namespace

bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
                 std::string& error)
{
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        error = "cannot write " + path + ": no image of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    std::vector<unsigned char> encoded;
    if (stbi_write_png_to_func(appendBytes, &encoded, width, height, 3, rgb.data(), width * 3) == 0) {
        error = "cannot write " + path + ": the PNG encoder failed";
        return false;
    }
    return writeCompleteFile(path, encoded.data(), encoded.size(), error);
}

bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    std::string ignored;
    return writeRgbPng(path, width, height, rgb, ignored);
}

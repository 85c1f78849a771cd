// PNG output through stb_image_write: chart images and window readbacks.
#include "PngFile.h"

#include <GL/glew.h>

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3)
        return false;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

bool writeWindowPng(const std::string& path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Tightly packed rows for the read; the previous alignment is put back.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> bottomUp(size_t(width) * size_t(height) * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    // GL rows start at the bottom, image rows at the top.
    const size_t row = size_t(width) * 3;
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy(bottomUp.begin() + long(y) * long(row), bottomUp.begin() + long(y + 1) * long(row),
                  topDown.begin() + long(height - 1 - y) * long(row));
    return writeRgbPng(path, width, height, topDown);
}

// Test helpers for image fixtures: small PNG and JPEG files written with stb or DevIL, textures
// made from pixels, and the first texture load that fills the free-unit list as start-up does.
#pragma once

#include <GL/glew.h>
#include <IL/il.h>

#include <string>
#include <vector>

namespace tovrin_test {

using Pixels = std::vector<unsigned char>;

// Writes an 8-bit PNG, or a JPEG if path ends in ".jpg" or ".JPG" (components: 1 grey, 2 grey-alpha, 3 RGB,
// 4 RGBA; rows top first); creates parent folders. A fatal test failure if it cannot.
void writeStbImage(const std::string& path, int width, int height, int components, const Pixels& pixels);

// Writes a size x size JPEG of one RGB colour; pure channel values survive the compression almost exactly.
void writeSolidJpeg(const std::string& path, unsigned char red, unsigned char green, unsigned char blue,
                    int size = 4);

// Writes a PNG stb cannot produce (16-bit grey, colour-indexed) through DevIL; rows top first.
void writeDevilPng(const std::string& path, int width, int height, ILenum format, ILenum type, const void* data,
                   const Pixels& rgbPalette = {});

// A width x height texture with the given pixels (rows packed tight) and nearest filtering, so it
// is complete without mipmaps. Leaves GL_TEXTURE_2D of the active unit unbound.
GLuint createTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type, const void* pixels);

// The GL texture bound to GL_TEXTURE_2D on a unit; the active unit is put back as it was.
GLuint textureOnUnit(GLint unit);

// Loads a 2 x 2 image as texture "first": like the first load at start-up, this fills the free unit list.
void loadFirstTexture();

} // namespace tovrin_test

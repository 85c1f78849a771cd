// Decoding an image file into 8-bit RGB or RGBA pixels GL takes as they are, through DevIL, with
// nothing logged: the outcome says what happened and the texture load reports it in its own order.
// Any thread may decode, one at a time (DevIL keeps one global state).
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

struct DecodedImage {
    enum Outcome { NotDecoded, LoadFailed, ConvertFailed, Decoded };

    bool read = false;               // the whole file was read
    std::string readRefusal;         // why the file was not even read (too long), else empty
    std::vector<unsigned char> file; // the file's bytes, for the check against the context's limits
    Outcome outcome = NotDecoded;    // NotDecoded: unread, or refused by the check before decoding
    int width = 0, height = 0;
    GLenum format = GL_RGBA;         // GL_RGB, GL_RGBA, GL_BGR or GL_BGRA, 8 bits a channel
    std::vector<unsigned char> pixels; // tightly packed rows, as DevIL gives them
};

// A file to decode and how its texture stores colour (sRGB colour is filtered as linear light).
struct ImageRequest {
    std::string path;
    bool srgb = false;
};

// Initialises DevIL once per process, whichever thread asks first.
void startImageLibrary();

// Reads the requested file, checks its header against `maxSide` pixels a side and the decoded-size
// bound, and decodes and converts it and makes its mipmap levels when the check passes.
DecodedImage decodeImageFile(const ImageRequest& request, int maxSide);

// The process-wide registry of named 2D textures (image files loaded through DevIL, render-target
// textures registered by their nodes) and the allocator of texture units that nodes bind them to per draw.
#pragma once

#include "resources/ImageDecodeAhead.h"

#include <GL/glew.h>

#include <list>
#include <map>
#include <string>
#include <vector>

class TextureManager {
public:
    // The one manager, created on first use and destroyed at process exit.
    static TextureManager& instance();

    // Loads an image file into a new mipmapped texture under name (sRGB storage if srgb); false if
    // the file cannot be loaded or its header gives a size GL cannot take (more than GL_MAX_TEXTURE_SIZE
    // a side, over 256 MiB decoded), and nothing is registered then.
    bool loadTexture(const std::string& name, const std::string& path, bool srgb);
    // Starts decoding the image files that will be loaded next, in this order, on a second thread;
    // needs no GL context. Loads of these files in this order (same path, same srgb) take the
    // decoded pixels; the logged lines and the textures are the same as without. Any other load
    // ends the decoding first.
    void decodeAhead(std::vector<ImageRequest> files);
    // Binds the named texture to a free unit (or returns the unit it already holds); FATAL for an unknown name.
    GLint bindTexture(const std::string& name);
    // Gives the name's unit back to the end of the free list.
    void releaseTexture(const std::string& name);
    // Enters a texture created elsewhere (render targets) under name, bound to no unit.
    void registerTexture(const std::string& name, GLuint texture);
    // Takes the first free unit, for a caller that creates textures on it and returns it soon.
    GLint borrowUnit();
    // Puts a borrowed unit back at the end of the free list.
    void returnUnit(GLint unit);

    bool imageLibraryReady = false;         // DevIL initialised and unit list filled by the first load
    GLint unitCount = -1;                   // GL_MAX_TEXTURE_IMAGE_UNITS, -1 until read
    std::map<std::string, GLuint> textures; // texture name -> GL texture
    std::map<std::string, GLint> units;     // texture name -> unit it is bound to, -1 if none
    std::list<GLint> freeUnits;             // free units: taken from the front, given back at the back
    GLint maxTextureSize = 0;               // GL_MAX_TEXTURE_SIZE, read with the unit count: larger images are refused

    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

private:
    TextureManager() = default;
    ImageDecodeAhead decodedAhead;
    // Reads the unit count from GL and fills freeUnits with 0 .. unitCount - 1.
    void fillUnitList();
};

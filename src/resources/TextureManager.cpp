// The process-wide registry of named 2D textures (image files loaded through DevIL, render-target
// textures registered by their nodes) and the allocator of texture units that nodes bind them to per draw.
#include "resources/TextureManager.h"

#include "foundation/Logger.h"
#include "resources/GLError.h"
#include "resources/ImageFileCheck.h"

#include <IL/il.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Uploads decoded pixels into a new texture with trilinear filtering and 4x anisotropy where the
// driver offers it; the driver makes the mipmap levels.
GLuint uploadImage(const DecodedImage& image, bool srgb)
{
    beginGLErrorCheck();
    // No unit is selected for loading: the texture is created on whatever unit is active
    // and stays bound there afterwards.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

    // DevIL rows are tightly packed; RGB rows need not be a multiple of 4 bytes long.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint storage = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, storage, image.width, image.height, 0, image.format, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    GLfloat maxAnisotropy = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    if (4.0f <= maxAnisotropy)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f);
    else
        Logger::instance().log(Logger::ERROR, "4x Ansitropic filtering not available by graphic hardware");
    glGenerateMipmap(GL_TEXTURE_2D);
    endGLErrorCheck();
    return texture;
}

} // namespace

void TextureManager::decodeAhead(std::vector<ImageRequest> files)
{
    decodedAhead.start(std::move(files));
}

TextureManager& TextureManager::instance()
{
    static TextureManager manager;
    return manager;
}

void TextureManager::fillUnitList()
{
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &unitCount);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    for (GLint unit = 0; unit < unitCount; ++unit)
        freeUnits.push_back(unit);
    Logger::instance().log(Logger::DEBUG, std::to_string(unitCount) + " texture units available");
}

bool TextureManager::loadTexture(const std::string& name, const std::string& path, bool srgb)
{
    Logger& logger = Logger::instance();
    if (!imageLibraryReady) {
        startImageLibrary();
        // A render target built before the first load may have filled the list already.
        if (unitCount < 0)
            fillUnitList();
        imageLibraryReady = true;
        logger.log(Logger::TRACE, "DevIL initialized");
    }
    logger.log(Logger::TRACE, "try to load texture from \"" + path + "\"");

    DecodedImage image;
    const ImageRequest request{path, srgb};
    if (!decodedAhead.take(request, image))
        image = decodeImageFile(request, maxTextureSize);
    // The context's own limits decide, whatever side the decoding ahead allowed.
    std::string refusal = image.readRefusal;
    ILenum type = IL_TYPE_UNKNOWN;
    if (image.read)
        type = ImageFileCheck(maxTextureSize).check(image.file.data(), image.file.size(), refusal);
    if (!refusal.empty())
        logger.log(Logger::ERROR, "Texture file \"" + path + "\" " + refusal);
    if (type == IL_TYPE_UNKNOWN || image.outcome == DecodedImage::NotDecoded ||
        image.outcome == DecodedImage::LoadFailed) {
        logger.log(Logger::ERROR, "Could not find texture file \"" + path + "\", loading failed.");
        return false;
    }
    if (image.outcome == DecodedImage::ConvertFailed) {
        logger.log(Logger::ERROR, "Could not convert texture file \"" + path + "\" to 8-bit RGB or RGBA, loading failed.");
        return false;
    }
    const GLuint texture = uploadImage(image, srgb);

    // A name loaded again forgets its earlier texture and unit; the old GL texture stays alive.
    textures[name] = texture;
    units[name] = -1;
    logger.log(Logger::DEBUG, "texture from \"" + path + "\" loaded to intern name \"" + name + "\"");
    return true;
}

GLint TextureManager::bindTexture(const std::string& name)
{
    const auto texture = textures.find(name);
    if (texture == textures.end())
        Logger::instance().log(Logger::FATAL, "Texture \"" + name + "\" could not be found (not loaded?)");

    GLint& unit = units[name];
    if (freeUnits.empty()) {
        Logger::instance().log(Logger::ERROR, "no free texture unit to use texture \"" + name + "\"");
        // Every unit is taken: a bound name keeps its unit; any other gets unit 0 as a valid
        // sampler value, with no GL binding and the registry left as it is.
        return unit != -1 ? unit : 0;
    }
    if (unit != -1)
        return unit;

    unit = freeUnits.front();
    freeUnits.pop_front();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture->second);
    return unit;
}

void TextureManager::releaseTexture(const std::string& name)
{
    const auto entry = units.find(name);
    if (entry == units.end()) {
        Logger::instance().log(Logger::ERROR, "not possible to release texture \"" + name +
                                                  "\", no texture of that name is registered");
        return;
    }
    if (entry->second == -1) {
        Logger::instance().log(Logger::ERROR, "not possible to release texture unit used by texture \"" + name +
                                                  "\", texture was not loaded in any unit!");
        return;
    }
    // The texture stays bound to the unit in GL until another texture is bound there.
    freeUnits.push_back(entry->second);
    entry->second = -1;
}

void TextureManager::registerTexture(const std::string& name, GLuint texture)
{
    textures[name] = texture;
    units[name] = -1;
}

GLint TextureManager::borrowUnit()
{
    if (freeUnits.empty()) {
        if (unitCount < 0) {
            // A render target built before any texture load: fill the list now, as the first load would.
            Logger::instance().log(Logger::ERROR,
                                   "texture unit borrowed before any texture was loaded, filling the unit list now");
            fillUnitList();
        } else {
            // Every unit is held: lend unit 0; returnUnit keeps it off the list while a name holds it.
            Logger::instance().log(Logger::ERROR, "no free texture unit to borrow, lending unit 0");
            return 0;
        }
    }
    const GLint unit = freeUnits.front();
    freeUnits.pop_front();
    return unit;
}

void TextureManager::returnUnit(GLint unit)
{
    // A unit a name still holds stays with that name (only reached after a borrow with no free unit).
    for (const auto& entry : units) {
        if (entry.second == unit) {
            Logger::instance().log(Logger::ERROR, "not possible to return texture unit " + std::to_string(unit) +
                                                      ", it is used by texture \"" + entry.first + "\"");
            return;
        }
    }
    freeUnits.push_back(unit);
}

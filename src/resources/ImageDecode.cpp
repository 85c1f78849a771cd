// Image files to pixels through DevIL: read, checked from the header, decoded, converted to 8-bit
// RGB or RGBA where GL cannot take DevIL's layout, and copied out so that no DevIL image outlives
// the call.
#include "resources/ImageDecode.h"

#include "resources/ImageFileCheck.h"

#include <IL/il.h>

#include <mutex>

namespace {

// A core-profile glTexImage2D takes 8-bit RGB/RGBA/BGR/BGRA data as it comes from DevIL;
// anything else (grey, grey-alpha, alpha, palette, 16-bit or float channels) is converted first.
bool isUploadableAsIs(ILint format, ILint type)
{
    const bool colourFormat = format == IL_RGB || format == IL_RGBA || format == IL_BGR || format == IL_BGRA;
    return colourFormat && type == IL_UNSIGNED_BYTE;
}

// Whether the bound DevIL image carries alpha, so that a conversion keeps it.
bool hasAlpha(ILint format)
{
    if (format == IL_COLOUR_INDEX) {
        const ILint palette = ilGetInteger(IL_PALETTE_TYPE);
        return palette == IL_PAL_RGBA32 || palette == IL_PAL_BGRA32;
    }
    return format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA || format == IL_ALPHA;
}

// Brings the bound image into a layout glTexImage2D takes and gives that format; false if DevIL
// cannot convert it.
bool convertForUpload(ILint& format)
{
    format = ilGetInteger(IL_IMAGE_FORMAT);
    if (isUploadableAsIs(format, ilGetInteger(IL_IMAGE_TYPE)))
        return true;
    const ILenum target = hasAlpha(format) ? IL_RGBA : IL_RGB;
    if (!ilConvertImage(target, IL_UNSIGNED_BYTE))
        return false;
    format = static_cast<ILint>(target);
    return true;
}

std::once_flag imageLibraryStarted;

} // namespace

void startImageLibrary()
{
    std::call_once(imageLibraryStarted, [] { ilInit(); });
}

DecodedImage decodeImageFile(const ImageRequest& request, int maxSide)
{
    DecodedImage image;
    const ImageFileCheck check(maxSide);
    image.read = check.readFile(request.path, image.file, image.readRefusal);
    if (!image.read)
        return image;
    std::string refusal;
    const ILenum type = check.check(image.file.data(), image.file.size(), refusal);
    if (type == IL_TYPE_UNKNOWN)
        return image;

    startImageLibrary();
    ILuint handle = 0;
    ilGenImages(1, &handle);
    ilBindImage(handle);
    ILint format = 0;
    if (!ilLoadL(type, image.file.data(), static_cast<ILuint>(image.file.size()))) {
        image.outcome = DecodedImage::LoadFailed;
    } else if (!convertForUpload(format)) {
        image.outcome = DecodedImage::ConvertFailed;
    } else {
        image.outcome = DecodedImage::Decoded;
        image.width = ilGetInteger(IL_IMAGE_WIDTH);
        image.height = ilGetInteger(IL_IMAGE_HEIGHT);
        image.format = static_cast<GLenum>(format);
        const ILubyte* pixels = ilGetData();
        image.pixels.assign(pixels, pixels + ilGetInteger(IL_IMAGE_SIZE_OF_DATA));
    }
    ilDeleteImages(1, &handle);
    return image;
}

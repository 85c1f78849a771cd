// libFuzzer target for the image path of the texture manager: the header check an image file's
// bytes pass, then DevIL decoding them as the format the check found, as a texture load does up
// to the GL upload. Limits are the program's: llvmpipe's 16384 a side and 256 MiB decoded.
#include "resources/ImageFileCheck.h"

#include <IL/il.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (ilInit(), true);
    (void)ready;
    static const ImageFileCheck check(16384);

    std::string refusal;
    const ILenum type = check.check(data, size, refusal);
    if (type == IL_TYPE_UNKNOWN)
        return 0;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    if (ilLoadL(type, data, static_cast<ILuint>(size))) {
        // Read what the texture manager reads before its upload.
        volatile ILint width = ilGetInteger(IL_IMAGE_WIDTH);
        volatile ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
        (void)width;
        (void)height;
    }
    ilDeleteImages(1, &image);
    while (ilGetError() != IL_NO_ERROR) {
    }
    return 0;
}

// The decoding thread of the start-up textures and the hand-over to the GL thread.
#include "resources/ImageDecodeAhead.h"

#include <limits>
#include <utility>

ImageDecodeAhead::~ImageDecodeAhead()
{
    finish();
}

void ImageDecodeAhead::start(std::vector<ImageRequest> run)
{
    finish();
    files = std::move(run);
    images.assign(files.size(), DecodedImage());
    decoded = 0;
    taken = 0;
    stopping = false;
    if (!files.empty())
        worker = std::thread(&ImageDecodeAhead::decodeAll, this);
}

void ImageDecodeAhead::decodeAll()
{
    for (size_t i = 0; i < files.size(); ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return;
        }
        // The context's own side limit is applied when the image is loaded; a file it refuses
        // is decoded here for nothing, within the bound on the decoded size.
        DecodedImage image = decodeImageFile(files[i], std::numeric_limits<int>::max());
        std::lock_guard<std::mutex> lock(mutex);
        images[i] = std::move(image);
        decoded = i + 1;
        decodedOne.notify_all();
    }
}

bool ImageDecodeAhead::take(const ImageRequest& request, DecodedImage& image)
{
    if (!worker.joinable())
        return false;
    if (taken >= files.size() || files[taken].path != request.path || files[taken].srgb != request.srgb) {
        finish();
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        decodedOne.wait(lock, [this] { return decoded > taken; });
        image = std::move(images[taken]);
    }
    ++taken;
    if (taken == files.size())
        finish();
    return true;
}

void ImageDecodeAhead::finish()
{
    if (!worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    worker.join();
    files.clear();
    images.clear();
}

// Image files decoded ahead on a second thread, in the order they will be loaded, while the GL
// thread does other start-up work (opening the window, building programs, uploading the images
// decoded before). The GL thread takes them one by one; DevIL is used by one thread at a time.
#pragma once

#include "resources/ImageDecode.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ImageDecodeAhead {
public:
    ImageDecodeAhead() = default;
    // Stops and joins the decoding thread.
    ~ImageDecodeAhead();

    // Starts decoding `files` in order (after finishing any earlier run). No GL context is needed:
    // the check before each decoding allows any side and keeps the bound on the decoded size.
    void start(std::vector<ImageRequest> files);
    // When `request` is the next file of the run, waits for its decoding and moves it into `image`;
    // otherwise ends the run (the rest is dropped, DevIL is free again) and returns false.
    bool take(const ImageRequest& request, DecodedImage& image);
    // Ends the run: the thread stops after the file it is decoding and is joined.
    void finish();

    ImageDecodeAhead(const ImageDecodeAhead&) = delete;
    ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

private:
    // The decoding thread's loop over `files`.
    void decodeAll();

    std::thread worker;
    std::mutex mutex;
    std::condition_variable decodedOne;
    std::vector<ImageRequest> files;  // the run, in load order
    std::vector<DecodedImage> images; // one per file, valid below `decoded`
    size_t decoded = 0;               // files finished by the thread (guarded by mutex)
    size_t taken = 0;                 // files handed to the loader
    bool stopping = false;            // the thread stops before its next file (guarded by mutex)
};

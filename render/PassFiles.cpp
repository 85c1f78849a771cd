// PassFiles: the targets are read back right after the frame, while they still hold it; the
// shadow map's distance and the scene depth come out as grey, exactly as the studio shows them.
#include "PassFiles.h"

#include "FramesFolder.h"

#include "app/PassView.h"
#include "app/WindowImage.h"
#include "foundation/PartialFile.h"

#include <cstdio>

std::string passPath(const std::string& directory, const char* id, long long frame)
{
    char name[96];
    std::snprintf(name, sizeof name, "/%s_%06lld.png", id, frame);
    return directory + name;
}

bool preparePassesDirectory(const std::string& directory, long long count, std::string& error)
{
    if (!prepareFramesDirectory(directory, error)) {
        // The folder's check is the frames folder's; the user named a passes folder.
        const size_t at = error.find("frames folder");
        if (at != std::string::npos)
            error.replace(at, 6, "passes");
        return false;
    }
    for (long long frame = 0; frame < count; ++frame)
        for (const PassTarget& target : passTargets)
            if (!canReplace(passPath(directory, target.id, frame), error))
                return false;
    return true;
}

bool writePassFiles(const std::string& directory, long long frame, const std::vector<unsigned char>& finalPicture,
                    int width, int height, std::string& error)
{
    static PassView view;
    for (const PassTarget& target : passTargets) {
        const std::string path = passPath(directory, target.id, frame);
        if (target.look == PassLook::Final) {
            if (!writeRgbPng(path, width, height, finalPicture, error))
                return false;
            continue;
        }
        int targetWidth = 0, targetHeight = 0;
        const std::vector<unsigned char> picture = view.read(target, targetWidth, targetHeight);
        if (!writeRgbPng(path, targetWidth, targetHeight, picture, error))
            return false;
    }
    return true;
}

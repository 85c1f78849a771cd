// FileWatch over inotify. An editor saves either in place (closed after writing) or by writing a
// new file and renaming it over the old one (moved in): both count as a save.
#include "FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileWatch::FileWatch()
{
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FileWatch::~FileWatch()
{
    if (descriptor >= 0)
        close(descriptor);
}

bool FileWatch::watch(const std::string& folder, std::string& error)
{
    if (descriptor < 0) {
        error = folder + ": cannot watch: " + std::strerror(errno);
        return false;
    }
    const int id = inotify_add_watch(descriptor, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR);
    if (id < 0) {
        error = folder + ": cannot watch: " + std::strerror(errno);
        return false;
    }
    folders[id] = folder;
    return true;
}

std::set<std::string> FileWatch::saved()
{
    std::set<std::string> paths;
    if (descriptor < 0)
        return paths;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const auto folder = folders.find(event->wd);
            if (folder != folders.end() && event->len > 0)
                paths.insert(folder->second + "/" + event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return paths;
}

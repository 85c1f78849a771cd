// Per-thread CPU time from /proc/self/task/<tid>/stat: user and system clock ticks (fields 14 and
// 15), the main thread (tid equal to the process id) apart from the rest.
#include "ThreadCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// User plus system clock ticks of one thread; 0 if its stat file cannot be read.
unsigned long long threadTicks(const char* tid)
{
    const std::string path = std::string("/proc/self/task/") + tid + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    char line[1024];
    const bool read = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    if (!read)
        return 0;
    // The thread's name (field 2) is in parentheses and may hold spaces: count fields after the last ')'.
    const char* rest = std::strrchr(line, ')');
    if (rest == nullptr)
        return 0;
    // After ')' come fields 3 (state) onwards; utime and stime are the 12th and 13th of those.
    unsigned long long utime = 0, stime = 0;
    const int matched = std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime);
    return matched == 2 ? utime + stime : 0;
}

} // namespace

ThreadCpu readThreadCpu()
{
    ThreadCpu result;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return result;
    const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    const long self = long(getpid());
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const double ms = double(threadTicks(entry->d_name)) * msPerTick;
        if (std::strtol(entry->d_name, nullptr, 10) == self)
            result.applicationMs += ms;
        else
            result.otherThreadsMs += ms;
    }
    closedir(tasks);
    return result;
}

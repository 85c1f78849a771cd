// CPU time of the application's own thread beside that of every other thread of the process
// (llvmpipe's rasterizer threads, which do the fragment work), read from /proc/self/task/*/stat.
#pragma once

struct ThreadCpu {
    double applicationMs = 0.0; // the main thread: the frame loop, GL calls, vertex work and binning
    double otherThreadsMs = 0.0; // every other thread of the process
};

// The CPU time used so far by the process's threads, split as above (10 ms steps: the kernel counts
// in clock ticks). A thread that ended before the call is counted nowhere.
ThreadCpu readThreadCpu();

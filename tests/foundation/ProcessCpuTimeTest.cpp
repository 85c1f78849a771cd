// The process CPU clock the benchmark and the video renderer report beside wall time: it must count
// the work of every thread, since a software GL driver and an encoder draw and encode on their own.
#include "foundation/ProcessCpuTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

namespace {

// CPU seconds the calling thread has used.
double threadCpuSeconds()
{
    timespec time = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

TEST(ProcessCpuTimeTest, CountsTheWorkOfOtherThreads)
{
    const double before = processCpuSeconds();
    // A second thread spins for a tenth of a CPU second of its own while this one waits asleep.
    double spun = 0.0;
    std::thread worker([&spun] {
        const double start = threadCpuSeconds();
        volatile unsigned sink = 0;
        while (threadCpuSeconds() - start < 0.1)
            for (int i = 0; i < 10000; ++i)
                sink = sink + unsigned(i);
        spun = threadCpuSeconds() - start;
    });
    worker.join();
    EXPECT_GE(processCpuSeconds() - before, spun);
}

} // namespace

// CPU time of the whole process from the POSIX process clock (see the header).
#include "foundation/ProcessCpuTime.h"

#include <ctime>

double processCpuSeconds()
{
    timespec time = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

// CPU time of the whole process, for the tools that report where a frame's time went (the
// benchmark, the video renderer): steadier than wall time on a machine shared with other work.
#pragma once

// Seconds of CPU the process has used so far, every thread counted (a software GL driver's
// rasterising threads and an encoder's run inside ours).
double processCpuSeconds();

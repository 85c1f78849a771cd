// The paired A/B run of tovrin-bench --against DIR: every flight time drawn with the run
// directory's programs (A) and with DIR's (B) in the order A B B A (B A A B at the next time), so
// that load from elsewhere on the machine falls on both alike; reports the paired difference per
// frame with its 95 % interval and the PSNR between the two frames at each time. With DIR given as
// switch:NAME, A is the frame with the runtime switch NAME on (as the program draws it), B with it off.
#pragma once

#include <string>
#include <vector>

class SteppedReplay;

// Runs the comparison over `flightTimes` (increasing) after the replay's first frame and writes
// paired.csv into `outputDirectory`. Returns the process's exit status: 0 on success, 1 after a
// GL error or a failed write, 2 when DIR cannot stand in for shaders/ or names no runtime switch
// (nothing is drawn then).
int runPairedComparison(SteppedReplay& replay, const std::string& directory, const std::vector<double>& flightTimes,
                        const std::string& outputDirectory);

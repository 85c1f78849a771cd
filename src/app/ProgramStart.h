// The first two steps of every start-up (the program's, the benchmark's, the video renderer's):
// the logger with its thresholds, then the window library.
#pragma once

// Sets the logger's thresholds (DEBUG and above on the console, ERROR and above in log.txt, which
// this first use creates) and initialises the window library; FATAL if that fails.
void startLoggingAndWindowLibrary();

// FuzzCheck: how a libFuzzer target states what a reader promises for every input. A promise that
// does not hold aborts, which libFuzzer reports as a crash and keeps the input that broke it.
// Header only, as the fuzzers are compiled with clang apart from the test support library.
#pragma once

#include <cstdlib>

inline void fuzzCheck(bool promised)
{
    if (!promised)
        std::abort();
}

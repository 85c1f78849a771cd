// GuardedRender: the render wrapped so that no exception ends tovrin-render in std::terminate.
// Whatever it throws becomes one line and the failure status, and a render that did not succeed
// never leaves its unfinished video behind.
#pragma once

#include <functional>

class PartialFile;

// Runs `render` and returns its exit status, or `failed` when it throws; on any status but 0
// removes `output`'s temporary file (`output` may be null: frames only).
int guardedRender(const std::function<int()>& render, PartialFile* output, int failed);

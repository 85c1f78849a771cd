// Reads the title of the window whose context is current back from the X server, so tests can
// check what the program shows without going through the window layer that set it.
#pragma once

#include <string>

namespace app_test {

// The WM_NAME of the current context's window; "" if there is none.
std::string currentWindowTitle();

} // namespace app_test

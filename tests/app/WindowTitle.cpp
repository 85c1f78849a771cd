// Window title read-back over Xlib (see WindowTitle.h).
#define GLFW_EXPOSE_NATIVE_X11
#include "WindowTitle.h"

#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace app_test {

std::string currentWindowTitle()
{
    GLFWwindow* window = glfwGetCurrentContext();
    // Without a current context there is no window to ask, so the title is empty.
    if (window == nullptr)
        return "";
    Display* display = glfwGetX11Display();
    char* name = nullptr;
    std::string title;
    // The name Xlib allocates is copied into the string, then released with XFree; a window
    // without WM_NAME yields "".
    if (XFetchName(display, glfwGetX11Window(window), &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

} // namespace app_test

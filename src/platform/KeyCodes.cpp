// The 2.7 key numbering of WindowLayer.h for GLFW 3's key codes: printable keys keep their codes,
// the others move to 256 and above; keys 2.7 did not have become KeyUnknown and are dropped.
#define WINDOW_LAYER_BESIDE_GLFW3
#include "platform/WindowLayer.h"

#include <GLFW/glfw3.h>

namespace WindowLayer {

int keyFromGlfw3(int key)
{
    // Printable keys (and GLFW 3's two "world" keys) keep their codes below 256, as in 2.7.
    if (key >= GLFW_KEY_SPACE && key < KeySpecial)
        return key;
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25)
        return KeyF1 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9)
        return KeyKp0 + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_ESCAPE: return KeyEsc;
    case GLFW_KEY_UP: return KeyUp;
    case GLFW_KEY_DOWN: return KeyDown;
    case GLFW_KEY_LEFT: return KeyLeft;
    case GLFW_KEY_RIGHT: return KeyRight;
    case GLFW_KEY_LEFT_SHIFT: return KeyLShift;
    case GLFW_KEY_RIGHT_SHIFT: return KeyRShift;
    case GLFW_KEY_LEFT_CONTROL: return KeyLCtrl;
    case GLFW_KEY_RIGHT_CONTROL: return KeyRCtrl;
    case GLFW_KEY_LEFT_ALT: return KeyLAlt;
    case GLFW_KEY_RIGHT_ALT: return KeyRAlt;
    case GLFW_KEY_TAB: return KeyTab;
    case GLFW_KEY_ENTER: return KeyEnter;
    case GLFW_KEY_BACKSPACE: return KeyBackspace;
    case GLFW_KEY_INSERT: return KeyInsert;
    case GLFW_KEY_DELETE: return KeyDel;
    case GLFW_KEY_PAGE_UP: return KeyPageUp;
    case GLFW_KEY_PAGE_DOWN: return KeyPageDown;
    case GLFW_KEY_HOME: return KeyHome;
    case GLFW_KEY_END: return KeyEnd;
    case GLFW_KEY_KP_DIVIDE: return KeyKpDivide;
    case GLFW_KEY_KP_MULTIPLY: return KeyKpMultiply;
    case GLFW_KEY_KP_SUBTRACT: return KeyKpSubtract;
    case GLFW_KEY_KP_ADD: return KeyKpAdd;
    case GLFW_KEY_KP_DECIMAL: return KeyKpDecimal;
    case GLFW_KEY_KP_EQUAL: return KeyKpEqual;
    case GLFW_KEY_KP_ENTER: return KeyKpEnter;
    case GLFW_KEY_NUM_LOCK: return KeyKpNumLock;
    case GLFW_KEY_CAPS_LOCK: return KeyCapsLock;
    case GLFW_KEY_SCROLL_LOCK: return KeyScrollLock;
    case GLFW_KEY_PAUSE: return KeyPause;
    case GLFW_KEY_LEFT_SUPER: return KeyLSuper;
    case GLFW_KEY_RIGHT_SUPER: return KeyRSuper;
    case GLFW_KEY_MENU: return KeyMenu;
    default: return KeyUnknown;
    }
}

} // namespace WindowLayer

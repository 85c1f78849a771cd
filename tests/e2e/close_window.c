/* Asks an X window to close the way a window manager's close button does: a WM_PROTOCOLS client
 * message carrying WM_DELETE_WINDOW. The end-to-end cases use it to close tovrin's window, since
 * xdotool can only destroy or kill a window, which is not what a user's close does.
 * Usage: close_window <window id>   (exit 0 once the message is sent, 1 on any failure) */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

/* True if the window lists the protocol among its WM_PROTOCOLS: only then would a window
 * manager send it, and only then does the program expect it. */
static int windowAccepts(Display* display, Window window, Atom protocol)
{
    Atom* protocols = NULL;
    int count = 0;
    int found = 0;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            found |= protocols[i] == protocol;
        XFree(protocols);
    }
    return found;
}

/* A bad window id surfaces as an X protocol error; report it plainly instead of Xlib's dump. */
static int onXError(Display* display, XErrorEvent* error)
{
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fprintf(stderr, "close_window: X error: %s\n", text);
    exit(1);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: close_window <window id>\n");
        return 1;
    }
    char* end = NULL;
    const Window window = (Window)strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || window == 0) {
        fprintf(stderr, "close_window: not a window id: %s\n", argv[1]);
        return 1;
    }

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "close_window: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    XSetErrorHandler(onXError);
    const Atom wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!windowAccepts(display, window, wmDeleteWindow)) {
        fprintf(stderr, "close_window: window %lu does not accept WM_DELETE_WINDOW\n", (unsigned long)window);
        XCloseDisplay(display);
        return 1;
    }

    /* The message a window manager sends: addressed to the window itself, no event mask, so
     * the X server delivers it to the client that created the window. */
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)wmDeleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent) {
        fprintf(stderr, "close_window: the X server refused the message\n");
        return 1;
    }
    return 0;
}

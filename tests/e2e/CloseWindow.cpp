// e2e_close_window WINDOW-ID: asks an X window to close, as a window manager's close
// button does (WM_DELETE_WINDOW). A virtual X server has no window manager to do it.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* Server = XOpenDisplay(nullptr);
    if (Server == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window Target = std::strtoul(argv[1], nullptr, 0);
    XEvent Event = {};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Target;
    Event.xclient.message_type = XInternAtom(Server, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(Server, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    const Status Sent = XSendEvent(Server, Target, False, NoEventMask, &Event);
    XSync(Server, False);
    XCloseDisplay(Server);
    return Sent != 0 ? 0 : 1;
}

// Presses keys on the X display exactly as named, each down and up, through the XTEST extension:
//   xkeys Control_L 100 Control_R     (a number waits that many milliseconds)
// xdotool cannot do this for a modifier: for Control_R it presses Control_L as well, which
// would make a test of the double Ctrl count presses it never meant.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[])
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xkeys: no X display\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::isdigit(static_cast<unsigned char>(argv[i][0]))) {
            usleep(static_cast<useconds_t>(std::atoi(argv[i])) * 1000);
            continue;
        }
        const KeySym sym = XStringToKeysym(argv[i]);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            std::fprintf(stderr, "xkeys: no key %s\n", argv[i]);
            status = 2;
            break;
        }
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        // Handled by the server before the next wait begins.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return status;
}

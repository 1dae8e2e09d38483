/*
 * Finds other programs' windows by the end of their title and brings them to the front through
 * Xlib. Each public call opens its own display connection and closes it on return, so a window id
 * is the only thing carried from one call to the next. A window may vanish between finding and
 * raising it; the error handler set by OpenDisplay swallows the resulting X errors. Activation
 * goes to the window manager as a message, and BringToFront also raises and focuses the window
 * directly.
 */
#include "LinuxPlatform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

namespace {

// Closes the connection on each way out of a method; unique_ptr does not call it for a null
// display.
struct TDisplayCloser {
    void operator()(Display* ADisplay) const { XCloseDisplay(ADisplay); }
};
using TDisplay = std::unique_ptr<Display, TDisplayCloser>;

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Returns null without DISPLAY or when the server cannot be reached; callers check this before any
// other X call. The error handler is one for the whole process, not for this connection.
TDisplay OpenDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    // A window that vanished or cannot take the focus must not end the program: Xlib's default
    // handler would exit on the error. Qt itself talks to X through xcb and is not affected.
    XSetErrorHandler(IgnoreErrors);
    return TDisplay(XOpenDisplay(nullptr));
}

// Lists the windows topmost first, so that a search meets the one the user sees in front before
// those behind it.
std::vector<Window> ClientsTopFirst(Display* ADisplay)
{
    std::vector<Window> windows;
    const Window root = DefaultRootWindow(ADisplay);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom stacking = XInternAtom(ADisplay, "_NET_CLIENT_LIST_STACKING", False);
    // A missing property also returns Success, but with no data, hence the further checks. With
    // format 32 Xlib delivers an array of longs, which is why the data can be read as Window
    // values.
    if (XGetWindowProperty(ADisplay, root, stacking, 0, 65536, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32) {
        const auto* list = reinterpret_cast<const Window*>(data);
        // Counting from count down to 1 and reading i - 1 keeps the unsigned counter from passing
        // below zero: with three entries the indexes are 2, 1, 0.
        for (unsigned long i = count; i > 0; --i)
            windows.push_back(list[i - 1]); // the list runs bottom to top
    }
    if (data != nullptr)
        XFree(data);
    if (!windows.empty())
        return windows;
    // Without a window manager: the root's children, topmost last.
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(ADisplay, root, &rootReturn, &parent, &children, &n) != 0 &&
        children != nullptr) {
        for (unsigned int i = n; i > 0; --i)
            windows.push_back(children[i - 1]);
        XFree(children);
    }
    return windows;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME, read in the local encoding. A
// window with neither gives an empty string, which FindByTitleEnd skips.
QString Title(Display* ADisplay, Window AWindow)
{
    const Atom netName = XInternAtom(ADisplay, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(ADisplay, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length counts units of 32 bits, so up to 4096 bytes of the title are read.
    if (XGetWindowProperty(ADisplay, AWindow, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && type == utf8)
        title =
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data != nullptr)
        XFree(data);
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(ADisplay, AWindow, &name) != 0 && name != nullptr) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title.left(260);
}

class TX11DesktopWindows final : public TDesktopWindows {
public:
    TWindowId FindByTitleEnd(const QString& AText) const override;
    bool BringToFront(TWindowId AWindow) const override;
    bool RequestActivation(TWindowId AWindow) const override;
};

TWindowId TX11DesktopWindows::FindByTitleEnd(const QString& AText) const
{
    const TDisplay display = OpenDisplay();
    // An empty text must stop here, since each title ends with the empty string and the topmost
    // titled window would match.
    if (!display || AText.isEmpty())
        return 0;
    for (const Window window : ClientsTopFirst(display.get())) {
        const QString title = Title(display.get(), window);
        if (!title.isEmpty() && title.endsWith(AText))
            return window;
    }
    return 0;
}

// Only asks the window manager and does not touch the focus itself. True means that the request
// was sent, not that the window has become active.
bool TX11DesktopWindows::RequestActivation(TWindowId AWindow) const
{
    const TDisplay display = OpenDisplay();
    if (!display || AWindow == 0)
        return false;
    Display* d = display.get();
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
    if (active == 0)
        return false; // no window manager has ever named it
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(AWindow);
    event.xclient.message_type = active;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // source indication: a pager, on the user's behalf
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root window with these two masks because the window manager listens
    // there for them; the window meant is named inside the event.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // Waits until the server has processed the request, so that its errors arrive while this
    // connection is still open.
    XSync(d, False);
    return true;
}

bool TX11DesktopWindows::BringToFront(TWindowId AWindow) const
{
    const TDisplay display = OpenDisplay();
    if (!display || AWindow == 0)
        return false;
    Display* d = display.get();
    const auto window = static_cast<Window>(AWindow);
    // Ask the window manager, as a pager would; it restores a minimised window too.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // Done directly as well, for a session whose window manager ignores the message or that has
    // none. A window not yet viewable makes XSetInputFocus fail with an X error, which
    // IgnoreErrors swallows.
    XMapRaised(d, window);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // True only if the server names this very window as the focus at this moment; a window manager
    // that acts later, or focus in a child window, gives false.
    return focus == window;
}

} // namespace

std::unique_ptr<TDesktopWindows> MakeX11DesktopWindows()
{
    return std::make_unique<TX11DesktopWindows>();
}

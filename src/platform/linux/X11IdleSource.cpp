/*
 * Works out when the user last gave input by subtracting the idle time reported by the X server's
 * screen saver extension from the current clock tick. The factory returns null without a display
 * or the extension; otherwise the object owns the connection and the buffer that each query fills
 * again.
 */
#include "Clock.h"
#include "IdleSource.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class TX11IdleSource final : public TIdleSource {
public:
    TX11IdleSource(Display* ADisplay, XScreenSaverInfo* AInfo)
        : FDisplay(ADisplay)
        , FInfo(AInfo)
    {
    }
    ~TX11IdleSource() override
    {
        XFree(FInfo);
        XCloseDisplay(FDisplay);
    }

    std::optional<quint32> LastInputTick() override
    {
        if (XScreenSaverQueryInfo(FDisplay, DefaultRootWindow(FDisplay), FInfo) == 0)
            return std::nullopt;
        // The unsigned result wraps modulo 2^32: at tick 100 with 300 idle it is 4294967096.
        return FClock.Tick() - static_cast<quint32>(FInfo->idle);
    }

private:
    Display* FDisplay;
    XScreenSaverInfo* FInfo;
    TSystemClock FClock;
};

} // namespace

std::unique_ptr<TIdleSource> MakeX11IdleSource()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    int eventBase = 0, errorBase = 0;
    XScreenSaverInfo* info = nullptr;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
        (info = XScreenSaverAllocInfo()) == nullptr) {
        // No object owns the connection yet, so it is closed here.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<TX11IdleSource>(display, info);
}

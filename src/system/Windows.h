#pragma once

#include <QString>
#include <QtGlobal>

// Top-level windows of the desktop session, as the platform layer finds them.
using TWindowId = quint64;

class TDesktopWindows {
public:
    virtual ~TDesktopWindows() = default;
    // The first top-level window, topmost first, whose title (up to 260 characters) ends with
    // AText; 0 when there is none.
    virtual TWindowId FindByTitleEnd(const QString& AText) const = 0;
    // Restores and activates a window; true when it has the input focus afterwards.
    virtual bool BringToFront(TWindowId AWindow) const = 0;
    // Asks the window manager to activate one of the program's own windows as a pager or task
    // bar does on the user's behalf. A program's own request carries the time of the last event
    // its connection saw, and window managers that keep the focus from being stolen refuse it
    // when the user has typed elsewhere since (the key that asked for the window came through
    // another connection). False where nobody can be asked.
    virtual bool RequestActivation(TWindowId AWindow) const = 0;
    // The token with which the desktop lets the next activation take the focus (Wayland's
    // xdg-activation), handed over by a second start or a global key; nothing where the desktop
    // needs none.
    virtual void TakeActivationToken(const QString&) const {}
};

// A session without windows to find: nothing is found, nothing is activated.
class TNoDesktopWindows : public TDesktopWindows {
public:
    TWindowId FindByTitleEnd(const QString&) const override { return 0; }
    bool BringToFront(TWindowId) const override { return false; }
    bool RequestActivation(TWindowId) const override { return false; }
};

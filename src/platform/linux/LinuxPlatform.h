#pragma once

// This desktop's backends of the program's platform layers: the X server's idle time and keys,
// the login manager's suspend and unlock, and Orca as the screen reader. Each stands behind an
// interface of the layer that uses it; the program's owner picks them here.
#include "Clock.h"
#include "IdleSource.h"
#include "KeyboardPlatform.h"
#include "PowerEvents.h"
#include "ScreenReaderPlatform.h"
#include "Windows.h"

#include <memory>

class QObject;

// A Wayland session: the Qt platform, WAYLAND_DISPLAY or the login manager's session type say
// so. The X server of such a session (Xwayland) sees only the keys and input of X programs.
bool IsWaylandSession();
// The desktop's idle time in a Wayland session: GNOME's idle monitor, else the screen saver
// interface of KDE Plasma, asked on the session bus, else the compositor's idle notifications;
// it cannot tell where none answers.
std::unique_ptr<TIdleSource> MakeWaylandIdleSource(const TClock& AClock);
// GNOME's custom keyboard shortcuts, through its settings tool (gsettings); nothing where the
// tool is missing. Available() tells whether the desktop keeps them.
std::unique_ptr<TDesktopShortcutCommands> MakeGnomeShortcutCommands();
// The windows of a Wayland session: none are found; an activation token handed over lets the
// program's own window take the focus.
std::shared_ptr<const TDesktopWindows> MakeWaylandDesktopWindows();

// The X server's screen-saver extension: input in every program of the session counts.
// Nothing is returned where there is no X display or no such extension.
std::unique_ptr<TIdleSource> MakeX11IdleSource();
// logind on the system bus: PrepareForSleep with a delay inhibitor taken while the program runs,
// and the session's LockedHint; the desktop screen saver's ActiveChanged on the session bus.
// Without those services nothing is ever reported.
std::unique_ptr<TPowerEvents> MakeLogindPowerEvents(QObject* AParent = nullptr);
// The X11 backends: the RECORD extension and XGrabKey on the root window.
std::unique_ptr<TKeyboardObserver> MakeX11KeyboardObserver();
std::unique_ptr<THotKeys> MakeX11HotKeys();
// The X server's top-level windows, through the window manager where there is one; nothing is
// found without an X display.
std::unique_ptr<TDesktopWindows> MakeX11DesktopWindows();
// JAWS and NVDA are absent; Orca is a process of the same user.
std::shared_ptr<TScreenReaderPlatform> LinuxScreenReaderPlatform();

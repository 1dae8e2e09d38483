#pragma once

#include <QString>
#include <QtGlobal>

// Top-level windows of the desktop session (X11). Without an X display nothing is found.
using TWindowId = quint64;

// The first top-level window, topmost first, whose title (up to 260 characters) ends with
// AText; 0 when there is none.
TWindowId FindWindowByTitleEnd(const QString& AText);
// Restores and activates a window; true when it has the input focus afterwards.
bool BringWindowToFront(TWindowId AWindow);
// Asks the window manager to activate one of the program's own windows as a pager or task bar
// does on the user's behalf. A program's own request carries the time of the last event its
// connection saw, and window managers that keep the focus from being stolen refuse it when
// the user has typed elsewhere since (the key that asked for the window came through another
// connection). False without an X display or a window manager that supports the request.
bool RequestActivation(TWindowId AWindow);

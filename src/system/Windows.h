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

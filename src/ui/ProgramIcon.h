#pragma once

#include <QIcon>
#include <QImage>

// The icon of the programs (window, tray, notifications, the desktop's menu): a speech bubble
// with a "Q". The tray's copy follows the own status, as the caption does: blue online, amber
// with a clock's hands when away, red with a bar when busy (a shape as well as a colour).
enum class TIconKind { Online, Away, Busy };

QIcon ProgramIcon(TIconKind AKind = TIconKind::Online);
// The icon drawn at ASize × ASize pixels.
QImage ProgramImage(int ASize, TIconKind AKind = TIconKind::Online);

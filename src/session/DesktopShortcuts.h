#pragma once

#include "KeyboardPlatform.h"

#include <QList>
#include <QString>

// The program's keys while hidden as shortcuts of the desktop's own, for a Wayland desktop
// without the portal's global shortcuts: each runs the program with its action, which the
// running instance carries out. Added only when the user agrees to the question.
struct TDesktopShortcutOffer {
    // Bringing the window back (Ctrl+Alt+PageDown), saying the unread count (Ctrl+Alt+PageUp)
    // and stopping speech (Ctrl+Alt+Insert), for the program at AProgram.
    static QList<TShortcutCommand> Shortcuts(const QString& AProgram);
    // What the user is asked, naming the keys; and what they are told afterwards.
    static QString Question();
    static QString Done();
    static QString Failed();
};

#pragma once

#include "KeyboardPlatform.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The program's keys while hidden as shortcuts of the desktop's own, for a Wayland desktop
// without the portal's global shortcuts: each runs the program with its action, which the
// running instance carries out. Offered only where the desktop has no global keys for programs
// and keeps such shortcuts; added only when the user agrees to the question.
class TDesktopShortcutOffer {
public:
    // AMakeCommands: the desktop's shortcuts (asked at the first offer; may give nothing);
    // AProgram: the program the shortcuts run.
    TDesktopShortcutOffer(std::function<std::unique_ptr<TDesktopShortcutCommands>()> AMakeCommands,
                          QString AProgram);
    ~TDesktopShortcutOffer();
    // What the desktop answered about its global keys; until then nothing is offered.
    void SetDesktopKeys(bool AAvailable) { FDesktopKeysS = AAvailable; }
    bool Offered();
    // Asks through AAsk and sets the shortcuts up; what the user is to be told, nothing when
    // they declined.
    std::optional<QString> SetUp(const std::function<bool(const QString&)>& AAsk);

    // Bringing the window back (Ctrl+Alt+PageDown), saying the unread count (Ctrl+Alt+PageUp)
    // and stopping speech (Ctrl+Alt+Insert), for the program at AProgram.
    static QList<TShortcutCommand> Shortcuts(const QString& AProgram);
    // What the user is asked, naming the keys; and what they are told afterwards.
    static QString Question();
    static QString Done();
    static QString Failed();

private:
    std::function<std::unique_ptr<TDesktopShortcutCommands>()> FMakeCommands;
    QString FProgram;
    bool FDesktopKeysS = true;
    std::unique_ptr<TDesktopShortcutCommands> FCommands;
    std::optional<bool> FAvailable;
};

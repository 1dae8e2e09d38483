#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

// Virtual key codes the key logic uses.
namespace VirtualKey {
constexpr quint32 LControl = 0xA2;
constexpr quint32 RControl = 0xA3;
constexpr quint32 Other = 0x01000000; // every other key
} // namespace VirtualKey

// Observes the key presses of the whole session without ever swallowing or changing them.
class TKeyboardObserver {
public:
    virtual ~TKeyboardObserver() = default;
    // Starts observing; AKey runs on the main thread for every key press, with the time of the
    // press in milliseconds as the display server stamped it (a 32-bit counter that wraps), so
    // that a main thread busy for a while does not squeeze presses together. False when the
    // session offers no way to observe (no X display, no RECORD extension).
    virtual bool Start(std::function<void(quint32 AVirtualKey, quint32 ATime)> AKey) = 0;
    virtual void Stop() = 0;
};

// The second pair of global keys. Ctrl+Alt+F1 and F2 switch to a text console where the display
// server or the keyboard map takes them (Xorg does by default), so Ctrl+Alt+Home and End stand
// in for them unless the user asks for the function keys.
enum class TSecondKeys { HomeEnd, F1F2 };

// The four global keys of the session: Ctrl+Alt+PageDown (1), Ctrl+Alt+Home or F1 (2),
// Ctrl+Alt+PageUp (3), Ctrl+Alt+End or F2 (4).
class THotKeys {
public:
    virtual ~THotKeys() = default;
    // Grabs the keys; APressed runs on the main thread with the key's id. Keys another program
    // holds are left to it. False when none could be grabbed.
    virtual bool Register(TSecondKeys ASecond, std::function<void(int AId)> APressed) = 0;
    virtual void Unregister() = 0;
};

// What a session whose keys no program may observe (Wayland) offers instead, once the desktop
// has answered: whether it has global keys for programs, and the keys it assigned to bringing
// the window back, saying the unread count and stopping speech (empty where none is assigned).
struct TDesktopKeys {
    bool Available = false;
    QString Show, Unread, StopSpeech;
};

// One of the program's actions as a shortcut of the desktop's own that runs a command.
struct TShortcutCommand {
    QString Id;          // stays the same across versions: the shortcut is renewed, not doubled
    QString Name;        // what the desktop's keyboard settings show
    QStringList Command; // the program and its arguments
    QString Binding;     // the keys in the desktop's notation ("<Control><Alt>Page_Down")
};

// The desktop's own keyboard shortcuts that run commands (GNOME's custom shortcuts), to which
// the program adds its actions when the user agrees: the way to keys while hidden on a Wayland
// desktop without the portal's global shortcuts.
class TDesktopShortcutCommands {
public:
    virtual ~TDesktopShortcutCommands() = default;
    // Whether this desktop keeps such shortcuts where the program may add to them.
    virtual bool Available() = 0;
    // Adds the shortcuts, or renews those added before (same Id); the user's others stay. False
    // when the desktop did not take them.
    virtual bool Install(const QList<TShortcutCommand>& AShortcuts) = 0;
};

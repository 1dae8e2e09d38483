#pragma once

#include "Clock.h"
#include "IdleSource.h"
#include "KeyboardPlatform.h"
#include "Network.h"
#include "PowerEvents.h"
#include "ProcessValues.h"
#include "ScreenReaders.h"
#include "Speech.h"
#include "UdpEndpoints.h"
#include "Windows.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// What the main window needs from outside: the process's values, the network, the clock and a
// backend for every platform layer. The program takes them from MakeLinuxEnvironment; tests
// give their own.
struct TFormEnvironment {
    TProcessValues Values;
    TUdpConfig Udp;
    std::optional<QStringList> Arguments; // nothing: the process's own command line
    std::shared_ptr<TClock> Clock;
    // The presence broadcast targets, asked afresh for every broadcast.
    std::function<TBroadcastList()> BroadcastList;
    // The workstation's interfaces, whose subnets remote commands must come from.
    std::function<TNetworkInterfaceList()> Interfaces;
    // Where the session's last input is read.
    std::function<std::unique_ptr<TIdleSource>(const TClock&)> IdleSource;
    // The speech facade, and the dispatcher for focus announcements.
    std::function<std::unique_ptr<TSpeech>()> Speech;
    std::function<std::unique_ptr<TScreenReaders>()> SharedScreenReaders;
    // Where the session's keys are observed and grabbed.
    std::function<std::unique_ptr<TKeyboardObserver>()> KeyboardObserver;
    std::function<std::unique_ptr<THotKeys>()> HotKeys;
    // A session whose keys no program may observe (Wayland): hands what its desktop offers
    // instead to the function, once known; nothing: the keys are observed, nothing to tell.
    std::function<void(std::function<void(const TDesktopKeys&)>)> DesktopKeys;
    // The desktop's own shortcuts that run commands, offered in the options where the desktop
    // has no global keys for programs; nothing: none are offered.
    std::function<std::unique_ptr<TDesktopShortcutCommands>()> DesktopShortcutCommands;
    // Yes-or-no questions ("Bestätigen"); nothing: a message box asks the user.
    std::function<bool(QWidget*, const QString&)> Ask;
    // The desktop's top-level windows: an editor to bring forward, the program's own windows
    // to activate on the user's behalf; nothing: none are found, the toolkit activates alone.
    std::shared_ptr<const TDesktopWindows> Windows;
    // Whether the desktop has a tray to hide in, asked at every minimise; nothing: it has.
    std::function<bool()> TrayAvailable;
    // Applies the language of the user interface the user chose ("de", "en"; empty: the
    // desktop's) at once; nothing: the texts stay as they are.
    std::function<void(const QString&)> ApplyLanguage;
    // Suspend, resume and unlock of the session; nothing: none are heard of.
    std::function<std::unique_ptr<TPowerEvents>()> PowerEvents;
};

// This desktop's environment: the system clock, the machine's interfaces, eSpeak NG, Speech
// Dispatcher and Orca, the X server's idle time and keys (the null backends where the session
// has no X display), logind's suspend and unlock.
TFormEnvironment MakeLinuxEnvironment();

/*
 * Assembles the functions and objects through which the main window reaches the Linux desktop.
 * Most entries are factories that run when called; the clock, the process values and the portal
 * are made at once. The session type picks the keys, while the Qt platform name is asked first for
 * the window access, so a Wayland session running through xcb gets portal keys but X11 windows.
 * The QGuiApplication must exist beforehand, or the platform name is empty.
 */
#include "FormEnvironment.h"
#include "LinuxPlatform.h"
#include "NullPlatform.h"
#include "OwnInputIdleSource.h"
#include "PortalShortcuts.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtGlobal>

TFormEnvironment MakeLinuxEnvironment()
{
    TFormEnvironment environment;
    environment.Values = ComputeProcessValues();
    environment.Clock = std::make_shared<TSystemClock>();
    environment.BroadcastList = [] {
        TBroadcastList list;
        GetBroadcastList(false, list);
        return list;
    };
    environment.Interfaces = [] {
        TNetworkInterfaceList list;
        GetNetworkInterfaces(list);
        return list;
    };
    environment.IdleSource = [](const TClock& AClock) {
        return MakeIdleSource(AClock);
    };
    // Each call builds a TSpeech that owns its own TScreenReaders, separate from the one
    // SharedScreenReaders returns.
    environment.Speech = [] {
        return std::make_unique<TSpeech>(
            false, std::make_unique<TScreenReaders>(LinuxScreenReaderPlatform()));
    };
    environment.SharedScreenReaders = [] {
        return std::make_unique<TScreenReaders>(LinuxScreenReaderPlatform());
    };
    // In a Wayland session no program sees the keys of the others: the desktop portal's global
    // shortcuts stand in for the keys while hidden, and the double Ctrl has no equivalent.
    // Elsewhere the keys are the X server's; a session without one has nobody to ask.
    if (IsWaylandSession()) {
        // The identifiers are looked up again by Trigger in DesktopKeys and must match there.
        // QT_TRANSLATE_NOOP only marks the descriptions for translation; the strings stay German
        // here.
        const QList<TPortalShortcuts::TShortcut> keys = {
            {QStringLiteral("show"),
             QStringLiteral(QT_TRANSLATE_NOOP("TPortalShortcuts", "Quillon-Fenster zurückholen")),
             QStringLiteral("CTRL+ALT+Page_Down")},
            {QStringLiteral("unread"),
             QStringLiteral(
                 QT_TRANSLATE_NOOP("TPortalShortcuts", "Ungelesene Nachrichten ansagen")),
             QStringLiteral("CTRL+ALT+Page_Up")},
            {QStringLiteral("stop-speech"),
             QStringLiteral(QT_TRANSLATE_NOOP("TPortalShortcuts", "Sprachausgabe stoppen")),
             QStringLiteral("CTRL+ALT+Insert")}};
        // Shared by the two lambdas below that capture it, so it lives on after this function
        // returns. As the timer's context object it also cancels the start if it is destroyed
        // first.
        auto portal = std::make_shared<TPortalShortcuts>(
            QDBusConnection::sessionBus(), QStringLiteral("de.quillon.Quillon"), keys);
        // Asked once the program runs, in the language chosen by then.
        QTimer::singleShot(0, portal.get(), [shortcuts = portal.get()] { shortcuts->Start(); });
        environment.KeyboardObserver = [] {
            return std::unique_ptr<TKeyboardObserver>(std::make_unique<TNullKeyboardObserver>());
        };
        environment.HotKeys = [portal] {
            return std::unique_ptr<THotKeys>(std::make_unique<TPortalHotKeys>(portal));
        };
        environment.DesktopShortcutCommands = [] {
            return MakeGnomeShortcutCommands();
        };
        // The main window creates its session notice only if this function is set. AHand is called
        // at once when the portal is no longer asking, otherwise on the first Settled.
        environment.DesktopKeys = [portal](std::function<void(const TDesktopKeys&)> AHand) {
            // Reads the portal when called, not when created, so a late answer carries the state
            // reached by then.
            const auto hand = [portal, AHand] {
                TDesktopKeys keys;
                keys.Available = portal->State() == TPortalShortcuts::TState::Bound;
                keys.Show = portal->Trigger(QStringLiteral("show"));
                keys.Unread = portal->Trigger(QStringLiteral("unread"));
                keys.StopSpeech = portal->Trigger(QStringLiteral("stop-speech"));
                AHand(keys);
            };
            if (portal->State() != TPortalShortcuts::TState::Asking) {
                hand();
                return;
            }
            // The slot needs the handle that connect returns only after the slot was built, hence
            // the shared holder. Disconnecting before hand runs keeps a further Settled from
            // reporting twice.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(portal.get(), &TPortalShortcuts::Settled, portal.get(),
                                     [once, hand] {
                                         QObject::disconnect(*once);
                                         hand();
                                     });
        };
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        environment.KeyboardObserver = [] {
            return MakeX11KeyboardObserver();
        };
        environment.HotKeys = [] {
            return MakeX11HotKeys();
        };
    } else {
        // Null objects, not empty functions: the main window calls KeyboardObserver without
        // testing it, and an empty std::function would throw.
        environment.KeyboardObserver = [] {
            return std::unique_ptr<TKeyboardObserver>(std::make_unique<TNullKeyboardObserver>());
        };
        environment.HotKeys = [] {
            return std::unique_ptr<THotKeys>(std::make_unique<TNullHotKeys>());
        };
    }
    // Through Xwayland the program's windows are X windows like any other.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        environment.Windows = MakeX11DesktopWindows();
    else if (IsWaylandSession())
        environment.Windows = MakeWaylandDesktopWindows();
    // Asked at each minimise, so a tray that appears or goes while the program runs is noticed.
    environment.TrayAvailable = [] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    };
    environment.PowerEvents = [] {
        return MakeLogindPowerEvents();
    };
    return environment;
}

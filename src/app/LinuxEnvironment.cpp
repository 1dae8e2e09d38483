#include "FormEnvironment.h"
#include "LinuxPlatform.h"
#include "NullPlatform.h"
#include "OwnInputIdleSource.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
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
    environment.Speech = [] {
        return std::make_unique<TSpeech>(
            false, std::make_unique<TScreenReaders>(LinuxScreenReaderPlatform()));
    };
    environment.SharedScreenReaders = [] {
        return std::make_unique<TScreenReaders>(LinuxScreenReaderPlatform());
    };
    // The keys are the X server's; a session without one has nobody to ask.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        environment.KeyboardObserver = [] {
            return MakeX11KeyboardObserver();
        };
        environment.HotKeys = [] {
            return MakeX11HotKeys();
        };
    } else {
        environment.KeyboardObserver = [] {
            return std::unique_ptr<TKeyboardObserver>(std::make_unique<TNullKeyboardObserver>());
        };
        environment.HotKeys = [] {
            return std::unique_ptr<THotKeys>(std::make_unique<TNullHotKeys>());
        };
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        environment.Windows = MakeX11DesktopWindows();
    environment.TrayAvailable = [] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    };
    environment.PowerEvents = [] {
        return MakeLogindPowerEvents();
    };
    return environment;
}

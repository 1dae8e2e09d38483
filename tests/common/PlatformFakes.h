#pragma once

// The platform's null backends with handles for the test: keys pressed, suspend, resume and
// unlock reported when the test says so.
#include "NullPlatform.h"
#include "Windows.h"

#include <QStringList>

#include <functional>
#include <memory>

// Keys the test presses by hand.
class TFakeKeyboardObserver : public TNullKeyboardObserver {
public:
    struct TShared {
        std::function<void(quint32 AKey, quint32 ATime)> Key;
        bool Available = true;
        int Starts = 0;
    };
    explicit TFakeKeyboardObserver(std::shared_ptr<TShared> AShared)
        : Shared(std::move(AShared))
    {
    }
    bool Start(std::function<void(quint32, quint32)> AKey) override
    {
        if (!Shared->Available)
            return false;
        ++Shared->Starts;
        Shared->Key = std::move(AKey);
        return true;
    }
    void Stop() override { Shared->Key = nullptr; }
    std::shared_ptr<TShared> Shared;
};

class TFakeHotKeys : public TNullHotKeys {
public:
    struct TShared {
        std::function<void(int)> Pressed;
        int Registrations = 0;
        TSecondKeys Second = TSecondKeys::HomeEnd;
    };
    explicit TFakeHotKeys(std::shared_ptr<TShared> AShared)
        : Shared(std::move(AShared))
    {
    }
    bool Register(TSecondKeys ASecond, std::function<void(int)> APressed) override
    {
        ++Shared->Registrations;
        Shared->Second = ASecond;
        Shared->Pressed = std::move(APressed);
        return true;
    }
    void Unregister() override { Shared->Pressed = nullptr; }
    std::shared_ptr<TShared> Shared;
};

// Suspend, resume and unlock as the test says.
// A desktop without windows to find that records the activation tokens handed to it.
class TFakeDesktopWindows : public TNoDesktopWindows {
public:
    void TakeActivationToken(const QString& AToken) const override { Tokens << AToken; }
    mutable QStringList Tokens;
};

// The desktop's own shortcuts, recording what the program adds.
class TFakeShortcutCommands : public TDesktopShortcutCommands {
public:
    struct TShared {
        bool Available = true;
        bool Takes = true;
        QList<TShortcutCommand> Installed;
    };
    explicit TFakeShortcutCommands(std::shared_ptr<TShared> AShared)
        : FShared(std::move(AShared))
    {
    }
    bool Available() override { return FShared->Available; }
    bool Install(const QList<TShortcutCommand>& AShortcuts) override
    {
        if (FShared->Takes)
            FShared->Installed = AShortcuts;
        return FShared->Takes;
    }

private:
    std::shared_ptr<TShared> FShared;
};

class TFakePowerEvents : public TNullPowerEvents {
public:
    int Handled = 0;
    void SuspendHandled() override { ++Handled; }
    void Suspend() { Q_EMIT Suspending(); }
    void Resume() { Q_EMIT Resumed(); }
    void Unlock() { Q_EMIT Unlocked(); }
};

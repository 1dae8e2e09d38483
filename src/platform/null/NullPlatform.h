#pragma once

// Backends for a session that offers nothing of a kind: no idle time, no way to observe or grab
// keys, no suspend or unlock reported. The program works without them; what depends on them is
// simply missing (automatic away counts from the program's own input, the keys while hidden do
// not exist).
#include "IdleSource.h"
#include "KeyboardPlatform.h"
#include "PowerEvents.h"

class TNullIdleSource : public TIdleSource {
public:
    std::optional<quint32> LastInputTick() override { return std::nullopt; }
};

class TNullKeyboardObserver : public TKeyboardObserver {
public:
    bool Start(std::function<void(quint32, quint32)>) override { return false; }
    void Stop() override {}
};

class TNullHotKeys : public THotKeys {
public:
    bool Register(TSecondKeys, std::function<void(int)>) override { return false; }
    void Unregister() override {}
};

class TNullPowerEvents : public TPowerEvents {
    Q_OBJECT
public:
    using TPowerEvents::TPowerEvents;
    void SuspendHandled() override {}
};

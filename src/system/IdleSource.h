#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>

// Where the session's last keyboard or mouse input is read from.
class TIdleSource {
public:
    virtual ~TIdleSource() = default;
    // The tick count (TClock::Tick) of the session's last input; nothing when it cannot be read.
    virtual std::optional<quint32> LastInputTick() = 0;
};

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

// The X server's screen-saver extension: input in every program of the session counts.
// Nothing is returned where there is no X display or no such extension.
std::unique_ptr<TIdleSource> MakeX11IdleSource();

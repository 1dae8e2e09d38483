#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

// Where the session's last keyboard or mouse input is read from.
class TIdleSource {
public:
    virtual ~TIdleSource() = default;
    // The tick count (TClock::Tick) of the session's last input; nothing when it cannot be read.
    virtual std::optional<quint32> LastInputTick() = 0;
    // False once it is clear that the session will not tell when its user last gave input:
    // automatic away is then off, since counting only the program's own input would set a user
    // away who is typing in other programs.
    virtual bool CanTell() const { return true; }
    // ASettled runs once it is known whether the session tells (at once for a source that
    // always knows, later for one that asks the desktop first).
    virtual void WhenSettled(std::function<void(bool ACanTell)> ASettled) { ASettled(CanTell()); }
};

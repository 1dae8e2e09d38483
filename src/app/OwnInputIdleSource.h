#pragma once

#include "Clock.h"
#include "IdleSource.h"

#include <QObject>

// The program's own last keyboard or mouse input, for sessions where the X server cannot tell:
// an event filter on the application notes the tick of every input event.
class TOwnInputIdleSource final : public QObject, public TIdleSource {
    Q_OBJECT
public:
    explicit TOwnInputIdleSource(const TClock& AClock, QObject* AParent = nullptr);
    std::optional<quint32> LastInputTick() override { return FLastInput; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    const TClock& FClock;
    quint32 FLastInput;
};

// The session's idle source: the desktop's in a Wayland session, the X server's where there is
// one, else the program's own input.
std::unique_ptr<TIdleSource> MakeIdleSource(const TClock& AClock);

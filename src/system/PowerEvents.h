#pragma once

#include <QObject>
#include <memory>

// Suspend, resume and unlock of the session, as the program needs to hear of them.
class TPowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TPowerEvents() override = default;
    // The program has announced itself offline: the suspend it was told of may go on.
    virtual void SuspendHandled() = 0;

Q_SIGNALS:
    // The workstation is about to sleep; the program may still send its last datagram.
    void Suspending();
    // The workstation woke up.
    void Resumed();
    // The user unlocked the session.
    void Unlocked();
};

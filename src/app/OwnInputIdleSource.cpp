/*
 * Picks where the time of the last input comes from and supplies the fallback, an application-wide
 * event filter. MakeIdleSource decides in the order Wayland, X11, own input; a null X11 source
 * leads to the fallback.
 */
#include "OwnInputIdleSource.h"

#include "LinuxPlatform.h"

#include <QCoreApplication>
#include <QEvent>

TOwnInputIdleSource::TOwnInputIdleSource(const TClock& AClock, QObject* AParent)
    : QObject(AParent)
    , FClock(AClock)
    , FLastInput(AClock.Tick())
{
    // Without an application object there is nothing to filter, and FLastInput stays at the tick
    // of construction.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

bool TOwnInputIdleSource::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        FLastInput = FClock.Tick();
        break;
    default:
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

std::unique_ptr<TIdleSource> MakeIdleSource(const TClock& AClock)
{
    // In a Wayland session the X server (Xwayland) sees only the input of X programs.
    if (IsWaylandSession())
        return MakeWaylandIdleSource(AClock);
    if (auto x11 = MakeX11IdleSource())
        return x11;
    return std::make_unique<TOwnInputIdleSource>(AClock);
}

/*
 * Shows one desktop notification over the session bus and turns the notification server's signals
 * into Closed and Clicked. FId, the id the server gave the last notification, ties the parts
 * together: Notify passes it back so that the server replaces that notification instead of adding
 * another, Hide closes by it, and the signal handlers compare against it. An FId of 0 means that
 * there is nothing to hide or react to.
 */
#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

TDesktopNotifier::TDesktopNotifier(const QString& AAppName, QObject* AParent)
    : QObject(AParent)
    , FAppName(AAppName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(Service, Path, Service, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
    bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this,
                SLOT(OnAction(uint, QString)));
}

bool TDesktopNotifier::Notify(const QString& ATitle, const QString& AText, int ATimeoutSeconds)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface server(Service, Path, Service, bus);
    server.setTimeout(2000);
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    // Notification bodies may be read as markup; the text is shown as it is.
    QString body = AText.toHtmlEscaped();
    // The server counts the timeout in milliseconds, so 5 seconds go out as 5000.
    const QDBusReply<uint> reply = server.call(
        QStringLiteral("Notify"), FAppName, FId, QStringLiteral("dialog-information"), ATitle, body,
        QStringList{QStringLiteral("default"), QStringLiteral("Anzeigen")}, hints,
        ATimeoutSeconds * 1000);
    if (!reply.isValid())
        return false;
    FId = reply.value();
    return true;
}

void TDesktopNotifier::Hide()
{
    if (FId == 0)
        return;
    QDBusInterface server(Service, Path, Service, QDBusConnection::sessionBus());
    server.setTimeout(2000);
    server.call(QDBus::NoBlock, QStringLiteral("CloseNotification"), FId);
    FId = 0;
}

void TDesktopNotifier::OnClosed(uint AId, uint /*AReason*/)
{
    // Signals can carry ids of other programs' notifications, which are dropped here. Hide sets
    // FId to 0 at once, so the server's later signal for that notification is dropped too and
    // Closed is not emitted for it.
    if (AId != FId || FId == 0)
        return;
    FId = 0;
    Q_EMIT Closed();
}

void TDesktopNotifier::OnAction(uint AId, const QString& /*AKey*/)
{
    if (AId == FId && FId != 0)
        Q_EMIT Clicked();
}

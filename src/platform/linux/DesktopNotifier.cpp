/*
 * Shows notifications through the session bus and follows the latest one by its id. The id in FId
 * links the steps: it is stored when the service replies, sent along with the next notification to
 * replace the old one, used to close it, and compared with incoming signals. Zero means that no
 * notification is known.
 */
#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
// Also the name of the interface, hence its double use in the calls below.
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
    // The signal's arguments must match the slot's signature, two unsigned numbers here, or it is
    // not delivered.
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
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message"));
    // The service expects this hint as a byte, so the type is given explicitly; 1 is normal
    // urgency.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    // Notification bodies may be read as markup; the text is shown as it is.
    const QString body = AText.toHtmlEscaped();
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Order and types are fixed by the Notify method. An FId of 0 asks for a new notification,
    // "default" is the action of a click on the notification itself, and the time is in
    // milliseconds: 10 seconds become 10000.
    call << FAppName << FId << QStringLiteral("dialog-information") << ATitle << body
         << QStringList{QStringLiteral("default"),
                        QCoreApplication::translate("TDesktopNotifier", "Anzeigen")}
         << hints << ATimeoutSeconds * 1000;
    // The answer (the notification's id) comes later; nothing waits for the service.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* AWatcher) {
                const QDBusPendingReply<uint> reply = *AWatcher;
                // An error reply leaves the previous id in place.
                if (reply.isValid())
                    FId = reply.value();
                AWatcher->deleteLater();
            });
    return true;
}

void TDesktopNotifier::Hide()
{
    if (FId == 0)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("CloseNotification"));
    call << FId;
    QDBusConnection::sessionBus().send(call);
    // Visible() is false from here on, without waiting for the service.
    FId = 0;
}

void TDesktopNotifier::OnClosed(uint AId, uint /*AReason*/)
{
    // The service also reports other programs' notifications, whose ids are ignored here.
    if (AId != FId || FId == 0)
        return;
    // Cleared before the signal, so that a receiver already sees Visible() as false.
    FId = 0;
    Q_EMIT Closed();
}

void TDesktopNotifier::OnAction(uint AId, const QString& /*AKey*/)
{
    // The id is kept, since the closing is reported by a signal of its own.
    if (AId == FId && FId != 0)
        Q_EMIT Clicked();
}

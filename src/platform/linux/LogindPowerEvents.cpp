/*
 * Turns messages of the login manager and the desktop's screen savers into the signals Suspending,
 * Resumed and Unlocked. The constructor subscribes first and takes a delay lock on sleep; from
 * then on everything runs from bus signals and asynchronous answers. When sleep is announced,
 * Suspending goes out and the lock is held until SuspendHandled drops it; waking takes a new one.
 * Unlocks arrive by two routes, the session's LockedHint and ActiveChanged, so one unlocking may
 * be reported more than once.
 */
#include "PowerEvents.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");

class TLogindPowerEvents final : public TPowerEvents {
    Q_OBJECT
public:
    explicit TLogindPowerEvents(QObject* AParent)
        : TPowerEvents(AParent)
    {
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected()) {
            // Subscribed before the lock is asked for, so that no announcement made after the lock
            // is granted goes unheard.
            system.connect(Login1, ManagerPath, ManagerInterface, QStringLiteral("PrepareForSleep"),
                           this, SLOT(PrepareForSleep(bool)));
            TakeInhibitor();
            // The session's lock state: the path of this session, else the caller's own. Nothing
            // here waits for the bus: the answers come when they come.
            const QString id = qEnvironmentVariable("XDG_SESSION_ID");
            if (id.isEmpty()) {
                // The path ending in auto is logind's alias for the caller's own session.
                WatchSession(QStringLiteral("/org/freedesktop/login1/session/auto"));
            } else {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    Login1, ManagerPath, ManagerInterface, QStringLiteral("GetSession"));
                call << id;
                // After 5000 ms without an answer the call ends as an error, and the handler falls
                // back to the auto path. The watcher is a child of this object, so no answer
                // reaches the handler after destruction.
                auto* watcher = new QDBusPendingCallWatcher(system.asyncCall(call, 5000), this);
                connect(watcher, &QDBusPendingCallWatcher::finished, this,
                        [this](QDBusPendingCallWatcher* AWatcher) {
                            const QDBusPendingReply<QDBusObjectPath> reply = *AWatcher;
                            WatchSession(
                                reply.isValid()
                                    ? reply.value().path()
                                    : QStringLiteral("/org/freedesktop/login1/session/auto"));
                            AWatcher->deleteLater();
                        });
            }
        }
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            for (const QString& saver : {QStringLiteral("org.freedesktop.ScreenSaver"),
                                         QStringLiteral("org.gnome.ScreenSaver")}) {
                // Service and path are left open: the interface and the signal name alone decide,
                // whichever program on the session bus sends it.
                session.connect(QString(), QString(), saver, QStringLiteral("ActiveChanged"), this,
                                SLOT(ScreenSaverActiveChanged(bool)));
            }
        }
    }

    // The receiver of Suspending calls this once its work is done. Without the call logind waits
    // until its own delay limit has passed and then sleeps anyway.
    void SuspendHandled() override
    {
        // Giving back the inhibitor lets the sleep go on.
        FInhibitor = QDBusUnixFileDescriptor();
    }

private Q_SLOTS:
    void PrepareForSleep(bool AStart)
    {
        if (AStart) {
            Q_EMIT Suspending();
        } else {
            // The lock was given up for the sleep just ended, so each waking needs a fresh one to
            // delay the next sleep.
            TakeInhibitor();
            Q_EMIT Resumed();
        }
    }

    void SessionPropertiesChanged(const QString& AInterface, const QVariantMap& AChanged,
                                  const QStringList&)
    {
        if (AInterface != QLatin1String("org.freedesktop.login1.Session"))
            return;
        // Only a change to false counts: a map with LockedHint true, or one without LockedHint,
        // emits nothing.
        const auto it = AChanged.find(QStringLiteral("LockedHint"));
        if (it != AChanged.end() && !it->toBool())
            Q_EMIT Unlocked();
    }

    void ScreenSaverActiveChanged(bool AActive)
    {
        if (!AActive)
            Q_EMIT Unlocked();
    }

private:
    void WatchSession(const QString& APath)
    {
        QDBusConnection::systemBus().connect(
            Login1, APath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), this,
            SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
    }

    void TakeInhibitor()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Login1, ManagerPath, ManagerInterface,
                                                           QStringLiteral("Inhibit"));
        // The arguments are what, who, why and mode. The mode delay only postpones the sleep for a
        // limited time; it does not forbid it.
        call << QStringLiteral("sleep") << QStringLiteral("Quillon")
             << QCoreApplication::translate("TPowerEvents",
                                            "Abmeldung im Netzwerk vor dem Ruhezustand")
             << QStringLiteral("delay");
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* AWatcher) {
                    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *AWatcher;
                    if (reply.isValid())
                        FInhibitor = reply.value();
                    // The reply shares the descriptor with FInhibitor, and the lock lasts as long
                    // as one copy is open; deleting the watcher leaves FInhibitor to decide.
                    AWatcher->deleteLater();
                });
    }

    // The open descriptor is the lock itself; empty while none is held or the answer is still on
    // its way.
    QDBusUnixFileDescriptor FInhibitor;
};

} // namespace

std::unique_ptr<TPowerEvents> MakeLogindPowerEvents(QObject* AParent)
{
    return std::make_unique<TLogindPowerEvents>(AParent);
}

#include "LogindPowerEvents.moc"

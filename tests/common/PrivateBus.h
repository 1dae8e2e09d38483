#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <functional>

// A D-Bus daemon of the test's own, so that fake desktop services never meet the machine's
// session: Client() is the program's side, Serve() puts a fake service on a second connection.
class TPrivateBus {
public:
    TPrivateBus()
    {
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (!FDaemon.waitForStarted(5000) || !FDaemon.waitForReadyRead(5000))
            return;
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    ~TPrivateBus()
    {
        for (const QString& name : FNames)
            QDBusConnection::disconnectFromBus(name);
        FDaemon.kill();
        FDaemon.waitForFinished(5000);
    }
    bool Running() const { return !FAddress.isEmpty(); }
    QString Address() const { return FAddress; }

    QDBusConnection Connect()
    {
        const QString name = QStringLiteral("test-bus-%1").arg(FNames.size());
        FNames << name;
        return QDBusConnection::connectToBus(FAddress, name);
    }
    QDBusConnection Client()
    {
        if (FNames.isEmpty())
            return Connect();
        return QDBusConnection(FNames.first());
    }

private:
    QProcess FDaemon;
    QString FAddress;
    QStringList FNames;
};

// A fake D-Bus object: every call to it is answered by AHandle (which may send a reply itself
// and return true, or return false for an unknown method).
class TFakeDBusObject : public QDBusVirtualObject {
public:
    using THandler = std::function<bool(const QDBusMessage&, const QDBusConnection&)>;
    explicit TFakeDBusObject(THandler AHandle)
        : FHandle(std::move(AHandle))
    {
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& AMessage, const QDBusConnection& AConnection) override
    {
        return FHandle(AMessage, AConnection);
    }

private:
    THandler FHandle;
};

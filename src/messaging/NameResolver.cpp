#include "NameResolver.h"

#include <QHostInfo>
#include <QPointer>
#include <QTimer>
#include <memory>

TNameResolver::TNameResolver(QObject* AParent)
    : QObject(AParent)
{
    FLookup = [](const QString& AName, QObject* AContext,
                 std::function<void(QList<QHostAddress>)> AResult) {
        QHostInfo::lookupHost(AName, AContext,
                              [AResult](const QHostInfo& AInfo) { AResult(AInfo.addresses()); });
    };
}

void TNameResolver::Remember(const QString& APC, const QHostAddress& AAddress)
{
    if (!APC.isEmpty() && AAddress.protocol() == QAbstractSocket::IPv4Protocol)
        FPresence.insert(APC.toUpper(), new QHostAddress(AAddress));
}

QHostAddress TNameResolver::Remembered(const QString& APC) const
{
    const QHostAddress* address = FPresence.object(APC.toUpper());
    return address != nullptr ? *address : QHostAddress();
}

void TNameResolver::Resolve(const QString& AName, TDone ADone, int AGraceMs, int ATimeoutMs)
{
    const QHostAddress literal(AName);
    if (!literal.isNull() && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        QTimer::singleShot(0, this, [ADone, literal] { ADone(literal); });
        return;
    }
    // One answer only: the first of resolver, fallback and time-out wins.
    struct TState {
        bool Done = false;
        TDone Callback;
    };
    auto state = std::make_shared<TState>();
    state->Callback = std::move(ADone);
    auto finish = [state](const QHostAddress& AAddress) {
        if (state->Done)
            return;
        state->Done = true;
        state->Callback(AAddress);
    };
    const QHostAddress remembered = Remembered(AName);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [finish, remembered, timer] {
        finish(remembered);
        timer->deleteLater();
    });
    timer->start(remembered.isNull() ? ATimeoutMs : AGraceMs);
    QPointer<QTimer> guard(timer);
    FLookup(AName, this, [finish, remembered, guard](const QList<QHostAddress>& AAddresses) {
        if (guard)
            guard->deleteLater();
        for (const QHostAddress& address : AAddresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                finish(address);
                return;
            }
        }
        finish(remembered); // the resolver does not know it: the presence address, if any
    });
}

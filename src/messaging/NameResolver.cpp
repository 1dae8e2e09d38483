/*
 * Finds the IPv4 address of a computer from what Remember has stored and from the system's name
 * lookup. Resolve answers with an address literal or a fresh remembered address without a lookup;
 * otherwise it starts one, beside a timer that falls back to an older remembered address or to
 * none. Acceptable filters remembered and looked-up addresses alike.
 */
#include "NameResolver.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
QString NameKey(const QString& APC)
{
    return APC.toUpper();
}

QString LoginKey(const QString& APC, const QString& AUserName)
{
    // The separator keeps the parts distinct: without it computer "A" with login "1b" and computer
    // "A1" with login "b" would share a key.
    return APC.toUpper() + QChar(u'\x1f') + AUserName.toLower();
}
} // namespace

TNameResolver::TNameResolver(QObject* AParent)
    : QObject(AParent)
{
    FLookup = [](const QString& AName, QObject* AContext,
                 std::function<void(QList<QHostAddress>)> AResult) {
        QHostInfo::lookupHost(AName, AContext,
                              [AResult](const QHostInfo& AInfo) { AResult(AInfo.addresses()); });
    };
    FNowMs = [] {
        // A monotonic clock, so setting the system time does not change the age of a remembered
        // address.
        return QDeadlineTimer::current().deadline();
    };
}

void TNameResolver::SetOwn(const QString& APCName,
                           std::function<bool(const QHostAddress&)> AIsOwnAddress)
{
    FOwnPC = APCName;
    FIsOwnAddress = std::move(AIsOwnAddress);
}

bool TNameResolver::Acceptable(const QString& AName, const QHostAddress& AAddress) const
{
    if (AAddress.isNull() || AAddress.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    if (!FOwnPC.isEmpty() && AName.compare(FOwnPC, Qt::CaseInsensitive) == 0)
        return true; // this workstation itself
    // An own address under another computer's name would bring the message back to this
    // workstation.
    return !(FIsOwnAddress && FIsOwnAddress(AAddress));
}

void TNameResolver::Remember(const QString& APC, const QString& AUserName,
                             const QHostAddress& AAddress)
{
    if (APC.isEmpty() || AAddress.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    const qint64 now = FNowMs();
    // Under the bare name the address heard last wins, whoever is logged in; the login key keeps
    // two computers of one name apart.
    FByName.insert(NameKey(APC), new THeard{AAddress, now});
    FByLogin.insert(LoginKey(APC, AUserName), new THeard{AAddress, now});
}

const TNameResolver::THeard* TNameResolver::Find(const QString& APC, const QString& AUserName) const
{
    // A login that was not heard gives nothing even if the name is known, since that address may
    // belong to another computer of the same name.
    return AUserName.isEmpty() ? FByName.object(NameKey(APC))
                               : FByLogin.object(LoginKey(APC, AUserName));
}

QHostAddress TNameResolver::Remembered(const QString& APC, const QString& AUserName) const
{
    const THeard* heard = Find(APC, AUserName);
    return heard != nullptr ? heard->Address : QHostAddress();
}

void TNameResolver::Resolve(const QString& AName, const QString& AUserName, TDone ADone,
                            int AGraceMs, int ATimeoutMs)
{
    const QHostAddress literal(AName);
    if (!literal.isNull() && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        // Answered from the event loop, so ADone runs after Resolve has returned.
        QTimer::singleShot(0, this, [ADone, literal] { ADone(literal); });
        return;
    }
    QHostAddress remembered;
    bool fresh = false;
    if (const THeard* heard = Find(AName, AUserName);
        heard != nullptr && Acceptable(AName, heard->Address)) {
        remembered = heard->Address;
        fresh = FNowMs() - heard->AtMs <= FreshMs;
    }
    if (fresh) {
        QTimer::singleShot(0, this, [ADone, remembered] { ADone(remembered); });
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
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [finish, remembered, timer] {
        finish(remembered);
        timer->deleteLater();
    });
    // With an older address in hand the lookup gets only AGraceMs to offer a better one; without
    // one it gets ATimeoutMs, and a time-out then answers with a null address.
    timer->start(remembered.isNull() ? ATimeoutMs : AGraceMs);
    // The timer may have fired and been deleted before the lookup answers; the guard is null then.
    QPointer<QTimer> guard(timer);
    QPointer<TNameResolver> self(this);
    FLookup(AName, this, [self, AName, finish, remembered, guard](const QList<QHostAddress>& A) {
        if (guard)
            guard->deleteLater();
        if (self) {
            for (const QHostAddress& address : A) {
                if (self->Acceptable(AName, address)) {
                    finish(address);
                    return;
                }
            }
        }
        finish(remembered); // the resolver does not know it: the presence address, if any
    });
}

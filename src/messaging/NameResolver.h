#pragma once

#include <QCache>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

// Finds the IPv4 address of a workstation without ever blocking. The address its presence came
// from is what name resolution by broadcast would find, and it is the one taken while fresh:
// the workstation is there, answering. Otherwise the system resolver is asked, and the presence
// address last heard is the fallback where the resolver does not know the name (common on
// networks without DNS entries for workstations). Two workstations may carry one computer name
// ("debian" is a common default): an address heard is kept for the computer name together with
// the login, and a lookup for a login takes its own. For another computer, an answer that
// points at this workstation itself (a loopback address, one of its own) is never taken: a
// peer called "localhost" must not have its messages delivered here.
class TNameResolver : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(const QHostAddress&)>;
    // Looks a name up and calls back with its addresses (empty when unknown); tests replace it.
    using TLookup =
        std::function<void(const QString&, QObject*, std::function<void(QList<QHostAddress>)>)>;

    // How many computer names are remembered at most: those heard from least recently are
    // forgotten first, so that names that presence ever carried cannot fill the memory.
    static constexpr int MaxRemembered = 10000;
    // A presence address heard this recently is taken without asking the resolver.
    static constexpr qint64 FreshMs = 30000;

    explicit TNameResolver(QObject* AParent = nullptr);

    // This workstation: its computer name, and whether an address leads to it (a loopback
    // address where it listens on every address).
    void SetOwn(const QString& APCName, std::function<bool(const QHostAddress&)> AIsOwnAddress);
    // Remembers where the presence of APC with login AUserName came from.
    void Remember(const QString& APC, const QString& AUserName, const QHostAddress& AAddress);
    // The remembered address of APC (letter case ignored) with login AUserName, or of the last
    // one heard of that name for an empty login; null when none.
    QHostAddress Remembered(const QString& APC, const QString& AUserName = {}) const;
    // Calls ADone exactly once, on the main thread, with the address or a null address. A
    // remembered address is taken when the resolver has not answered within AGraceMs; without
    // one, the resolver is given ATimeoutMs. AUserName: the login sought on that computer.
    void Resolve(const QString& AName, const QString& AUserName, TDone ADone, int AGraceMs = 300,
                 int ATimeoutMs = 2000);
    void SetLookup(TLookup ALookup) { FLookup = std::move(ALookup); }
    // The monotonic time in milliseconds, for what "fresh" means; tests replace it.
    void SetNow(std::function<qint64()> ANowMs) { FNowMs = std::move(ANowMs); }

private:
    struct THeard {
        QHostAddress Address;
        qint64 AtMs = 0;
    };
    // Whether AAddress may stand for the computer AName.
    bool Acceptable(const QString& AName, const QHostAddress& AAddress) const;
    const THeard* Find(const QString& APC, const QString& AUserName) const;

    QCache<QString, THeard> FByLogin{MaxRemembered}; // computer name and login
    QCache<QString, THeard> FByName{MaxRemembered};  // computer name: the last one heard
    TLookup FLookup;
    std::function<qint64()> FNowMs;
    QString FOwnPC;
    std::function<bool(const QHostAddress&)> FIsOwnAddress;
};

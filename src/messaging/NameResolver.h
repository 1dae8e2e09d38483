#pragma once

#include <QCache>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

// Finds the IPv4 address of a computer name without ever blocking: the system resolver first;
// where it does not know the name (common on networks without DNS entries for workstations),
// the address from which that PC's presence datagrams last came, as name resolution by
// broadcast would find it.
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

    explicit TNameResolver(QObject* AParent = nullptr);

    // Remembers where APC's presence came from.
    void Remember(const QString& APC, const QHostAddress& AAddress);
    // The remembered address of APC (letter case ignored); null when none.
    QHostAddress Remembered(const QString& APC) const;
    // Calls ADone exactly once, on the main thread, with the address or a null address. A
    // remembered address is taken when the resolver has not answered within AGraceMs; without
    // one, the resolver is given ATimeoutMs.
    void Resolve(const QString& AName, TDone ADone, int AGraceMs = 300, int ATimeoutMs = 2000);
    void SetLookup(TLookup ALookup) { FLookup = std::move(ALookup); }

private:
    QCache<QString, QHostAddress> FPresence{MaxRemembered};
    TLookup FLookup;
};

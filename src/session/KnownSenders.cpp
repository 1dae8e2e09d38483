/*
 * Remembers which users announced themselves, with their last IPv4 address, and who is in the
 * directory. Heard and SetDirectory fill the two collections; IsKnown asks the directory first and
 * then compares the address, each under FLock.
 */
#include "KnownSenders.h"

#include "UserListeRec.h"

void TKnownSenders::Heard(const QString& APC, const QString& ALogin, const QHostAddress& AAddress,
                          bool AOnlineS)
{
    if (APC.isEmpty() || ALogin.isEmpty())
        return;
    const QString key = UserKey(APC, ALogin);
    const std::lock_guard guard(FLock);
    if (!AOnlineS) {
        FHeard.remove(key);
        return;
    }
    // More users than any network holds: made up. They start over; the genuine ones are heard
    // again within a beacon.
    if (FHeard.size() >= MaxHeard && !FHeard.contains(key))
        FHeard.clear();
    // An IPv4 address and its IPv6-mapped form give the same number here, so either form matches
    // in IsKnown.
    FHeard.insert(key, AAddress.toIPv4Address());
}

void TKnownSenders::SetDirectory(const QSet<QString>& APeople)
{
    const std::lock_guard guard(FLock);
    FDirectory = APeople;
}

bool TKnownSenders::IsKnown(const QString& APC, const QString& ALogin,
                            const QHostAddress& AAddress) const
{
    const QString key = UserKey(APC, ALogin);
    const std::lock_guard guard(FLock);
    if (FDirectory.contains(key))
        return true;
    const auto it = FHeard.constFind(key);
    return it != FHeard.cend() && it.value() == AAddress.toIPv4Address();
}

#include "PresenceTargets.h"

#include <QSet>

bool TPresenceTargets::InOwnSubnets(const QHostAddress& APeer, const TBroadcastList& AOwn)
{
    bool ok = false;
    const quint32 peer = APeer.toIPv4Address(&ok);
    if (!ok)
        return false;
    for (const TBroadcastRec& own : AOwn) {
        const quint32 addr = QHostAddress(own.IP).toIPv4Address();
        const quint32 mask = QHostAddress(own.SubnetMask).toIPv4Address();
        if (addr != 0 && (peer & mask) == (addr & mask))
            return true;
    }
    return false;
}

void TPresenceTargets::Heard(const QHostAddress& APeer, const TBroadcastList& AOwn, qint64 ANowMs)
{
    bool ok = false;
    const quint32 peer = APeer.toIPv4Address(&ok);
    // Loopback, broadcast and multicast senders are nobody to answer.
    if (!ok || APeer.isLoopback() || APeer.isBroadcast() || APeer.isMulticast() || peer == 0 ||
        InOwnSubnets(APeer, AOwn))
        return;
    if (!FAnswered.contains(peer) && FAnswered.size() >= MaxAnswered) {
        // Full: room only where an earlier sender went quiet.
        for (auto it = FAnswered.begin(); it != FAnswered.end();)
            it = ANowMs - it.value() > AnswerForMs ? FAnswered.erase(it) : std::next(it);
        if (FAnswered.size() >= MaxAnswered)
            return;
    }
    FAnswered.insert(peer, ANowMs);
}

QList<QHostAddress> TPresenceTargets::Targets(const TBroadcastList& AOwn, qint64 ANowMs)
{
    QSet<quint32> taken;
    for (const TBroadcastRec& own : AOwn)
        taken.insert(QHostAddress(own.BroadcastIP).toIPv4Address());
    QList<QHostAddress> result;
    for (const QHostAddress& extra : FExtra) {
        const quint32 address = extra.toIPv4Address();
        if (!taken.contains(address)) {
            taken.insert(address);
            result << extra;
        }
    }
    for (auto it = FAnswered.begin(); it != FAnswered.end();) {
        if (ANowMs - it.value() > AnswerForMs) {
            it = FAnswered.erase(it);
            continue;
        }
        if (!taken.contains(it.key())) {
            taken.insert(it.key());
            result << QHostAddress(it.key());
        }
        ++it;
    }
    return result;
}

/*
 * Decides who receives the own presence besides the subnet broadcasts. Heard takes a sender into
 * FCandidates first and moves it to FAnswered when it is heard again in time; Targets drops those
 * gone quiet and returns the extra targets with a rotating share of the rest. Entries age only
 * inside these calls, so both need times from the same clock.
 */
#include "PresenceTargets.h"

#include <QSet>

#include <algorithm>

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

void TPresenceTargets::Heard(const QHostAddress& APeer, const TBroadcastList& AOwn, qint64 ANowMs,
                             bool AAnswerableS)
{
    bool ok = false;
    const quint32 peer = APeer.toIPv4Address(&ok);
    // Loopback, broadcast and multicast senders are nobody to answer.
    if (!AAnswerableS || !ok || APeer.isLoopback() || APeer.isBroadcast() || APeer.isMulticast() ||
        peer == 0 || InOwnSubnets(APeer, AOwn))
        return;
    auto prune = [ANowMs](QHash<quint32, qint64>& ATable) {
        for (auto it = ATable.begin(); it != ATable.end();)
            it = ANowMs - it.value() > AnswerForMs ? ATable.erase(it) : std::next(it);
    };
    if (FAnswered.contains(peer)) {
        FAnswered[peer] = ANowMs;
        return;
    }
    const auto candidate = FCandidates.constFind(peer);
    if (candidate == FCandidates.cend() || ANowMs - candidate.value() > AnswerForMs) {
        // Heard once: answered only when it is heard again, a beacon later. The oldest go first.
        while (FCandidates.size() >= MaxCandidates && !FCandidateOrder.empty()) {
            const auto [address, at] = FCandidateOrder.front();
            FCandidateOrder.pop_front();
            const auto it = FCandidates.find(address);
            // A candidate inserted anew has a newer pair further back; its old pair, whose time
            // differs, must not remove it.
            if (it != FCandidates.end() && it.value() == at)
                FCandidates.erase(it);
        }
        FCandidates.insert(peer, ANowMs);
        FCandidateOrder.emplace_back(peer, ANowMs);
        // Pairs left behind by candidates heard again or answered never outgrow the table.
        while (FCandidateOrder.size() > 2 * static_cast<size_t>(MaxCandidates)) {
            const auto [address, at] = FCandidateOrder.front();
            FCandidateOrder.pop_front();
            // If the dropped pair is still current, its candidate goes too: without a pair it
            // could no longer be evicted in order.
            const auto it = FCandidates.find(address);
            if (it != FCandidates.end() && it.value() == at)
                FCandidates.erase(it);
        }
        return;
    }
    // The first time is kept here, or a sender announcing faster than MinGapMs would never
    // qualify. Heard at 0, 500 and 1000, it is answered from 1000 on.
    if (ANowMs - candidate.value() < MinGapMs)
        return;
    if (FAnswered.size() >= MaxAnswered) {
        // Full: room only where an earlier sender went quiet.
        prune(FAnswered);
        // The sender stays a candidate, so a later announcement can still find room.
        if (FAnswered.size() >= MaxAnswered)
            return;
    }
    FCandidates.remove(peer);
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
    QList<quint32> answered;
    for (auto it = FAnswered.begin(); it != FAnswered.end();) {
        if (ANowMs - it.value() > AnswerForMs) {
            it = FAnswered.erase(it);
            continue;
        }
        if (!taken.contains(it.key()))
            answered << it.key();
        ++it;
    }
    // In turn by address, beginning after the last one answered, so that with more senders
    // than a beacon answers each is answered every few beacons.
    std::sort(answered.begin(), answered.end());
    // FNextTurn is an address, not an index, so the turn survives senders coming and going. With
    // 5, 9 and 12 answered and 9 last, the order is 12, 5, 9; past the highest address the modulo
    // wraps to the lowest.
    const auto first = std::upper_bound(answered.cbegin(), answered.cend(), FNextTurn);
    const qsizetype start = first - answered.cbegin();
    for (qsizetype i = 0; i < answered.size() && i < MaxPerBeacon; ++i) {
        const quint32 address = answered.at((start + i) % answered.size());
        result << QHostAddress(address);
        FNextTurn = address;
    }
    return result;
}

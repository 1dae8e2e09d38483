#pragma once

#include "Network.h"

#include <QHash>
#include <QHostAddress>
#include <QList>

#include <deque>
#include <utility>

// Where the own presence goes besides the broadcast addresses of the own subnets: the
// administrator's extra targets (broadcast addresses of other subnets, or single workstations
// over a router or a VPN), and the workstations outside the own subnets that announce themselves
// here. Those are answered directly with each broadcast for as long as they keep announcing, so
// configuring one side is enough. A forged sender address must not turn a workstation into a
// reflector: only a whole announcement sent to this workstation itself counts, a sender is
// answered only once it was heard twice at least MinGapMs apart (of the senders heard once, the
// newest MaxCandidates are remembered, so a flood of them cannot keep a real one out for long),
// at most MaxAnswered senders heard within AnswerForMs are kept, and each beacon answers at most
// MaxPerBeacon of them, in turn.
class TPresenceTargets {
public:
    static constexpr int MaxAnswered = 256;
    static constexpr int MaxPerBeacon = 32;
    static constexpr int MaxCandidates = 4096;
    static constexpr qint64 AnswerForMs = 10000;
    static constexpr qint64 MinGapMs = 1000;

    void SetExtra(const QList<QHostAddress>& AExtra) { FExtra = AExtra; }
    const QList<QHostAddress>& Extra() const { return FExtra; }

    // Whether APeer lies in the subnet of one of AOwn's entries.
    static bool InOwnSubnets(const QHostAddress& APeer, const TBroadcastList& AOwn);
    // A presence datagram came from APeer at ANowMs (a monotonic time in milliseconds);
    // AAnswerableS: a whole online announcement sent to this workstation itself.
    void Heard(const QHostAddress& APeer, const TBroadcastList& AOwn, qint64 ANowMs,
               bool AAnswerableS);
    // The targets beyond AOwn's broadcast addresses, each once: the extra targets, then up to
    // MaxPerBeacon senders to answer.
    QList<QHostAddress> Targets(const TBroadcastList& AOwn, qint64 ANowMs);
    int AnsweredCount() const { return static_cast<int>(FAnswered.size()); }

private:
    QList<QHostAddress> FExtra;
    QHash<quint32, qint64> FCandidates;                     // heard once: when
    std::deque<std::pair<quint32, qint64>> FCandidateOrder; // oldest first; stale pairs skipped
    QHash<quint32, qint64> FAnswered;                       // IPv4 address: when it was last heard
    quint32 FNextTurn = 0; // the answers of a beacon begin after this address
};

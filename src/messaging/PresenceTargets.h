#pragma once

#include "Network.h"

#include <QHash>
#include <QHostAddress>
#include <QList>

// Where the own presence goes besides the broadcast addresses of the own subnets: the
// administrator's extra targets (broadcast addresses of other subnets, or single workstations
// over a router or a VPN), and the workstations outside the own subnets that announce themselves
// here. Those are answered directly with each broadcast for as long as they keep announcing, so
// configuring one side is enough. The answers are bounded in number and in time: one datagram
// per beacon period to each of at most MaxAnswered senders heard within AnswerForMs, so a forged
// sender address cannot turn a workstation into a reflector.
class TPresenceTargets {
public:
    static constexpr int MaxAnswered = 256;
    static constexpr qint64 AnswerForMs = 10000;

    void SetExtra(const QList<QHostAddress>& AExtra) { FExtra = AExtra; }
    const QList<QHostAddress>& Extra() const { return FExtra; }

    // Whether APeer lies in the subnet of one of AOwn's entries.
    static bool InOwnSubnets(const QHostAddress& APeer, const TBroadcastList& AOwn);
    // A presence datagram came from APeer at ANowMs (a monotonic time in milliseconds).
    void Heard(const QHostAddress& APeer, const TBroadcastList& AOwn, qint64 ANowMs);
    // The targets beyond AOwn's broadcast addresses, each once: the extra targets, then the
    // senders to answer.
    QList<QHostAddress> Targets(const TBroadcastList& AOwn, qint64 ANowMs);
    int AnsweredCount() const { return static_cast<int>(FAnswered.size()); }

private:
    QList<QHostAddress> FExtra;
    QHash<quint32, qint64> FAnswered; // IPv4 address: when it was last heard
};

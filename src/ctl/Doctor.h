#pragma once

#include "Ctl.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Ctl {

// Who holds a UDP port of this network namespace.
struct TPortHolder {
    quint16 Port = 0;
    QString Program; // the process's name; empty when it could not be found
    qint64 Pid = 0;
};
// The holders of APort, from the kernel's socket table (AUdpTable: the text of /proc/net/udp)
// and the processes' open files under AProcDir.
QList<TPortHolder> PortHolders(quint16 APort, const QString& AUdpTable, const QString& AProcDir);

// The lines of a firewall listing (nftables' ruleset or iptables -S) that drop or reject UDP
// datagrams to one of APorts.
QStringList DroppingRules(const QString& AListing, const QList<quint16>& APorts);

// "doctor [PC]": what this workstation announces and hears, in plain sentences; 0 when nothing
// is wrong, 1 when a cause was found.
int Doctor(TContext& AContext, const QString& APC, int ASeconds);

} // namespace Ctl

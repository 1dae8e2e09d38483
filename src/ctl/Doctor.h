#pragma once

#include "Ctl.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Ctl {

// Who holds a UDP port of this network namespace.
struct TPortHolder {
    quint16 Port = 0;
    // The process's program: the path of its executable (a process may give itself any name);
    // its own name in quotes where the path cannot be read; empty when it could not be found.
    QString Program;
    qint64 Pid = 0;
};
// The holders of APort, from the kernel's socket tables (AUdpTables: the texts of
// /proc/net/udp and /proc/net/udp6) and the processes' open files under AProcDir.
QList<TPortHolder> PortHolders(quint16 APort, const QStringList& AUdpTables,
                               const QString& AProcDir);

// The lines of a firewall listing (nftables' ruleset or iptables -S) that drop or reject UDP
// datagrams to one of APorts: rules that name such a port, and input chains whose policy drops
// everything no rule lets through, where no rule accepts all of APorts. A rule that names a
// port only to except it ("!= 18182", "! --dport") drops other datagrams, not these.
QStringList DroppingRules(const QString& AListing, const QList<quint16>& APorts);

// A system tool found only in the system's own folders: as root, a folder of PATH must not
// decide what runs. Empty when it is not there.
QString SystemTool(const QString& AName);

// "doctor [PC]": what this workstation announces and hears, in plain sentences; 0 when nothing
// is wrong, 1 when a cause was found.
int Doctor(TContext& AContext, const QString& APC, int ASeconds);

} // namespace Ctl

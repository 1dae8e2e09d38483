#pragma once

#include "Network.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

// The administrator's command-line tool: who is online, a message with its receipt, the remote
// commands (signed when a key is known), and an explanation of what this workstation announces
// and hears. Exit status: 0 done; 1 not done (no receipt, nothing sent, a fault found); 2 wrong
// use; 3 a port this needs is held by another program.
namespace Ctl {

constexpr int ExitDone = 0;
constexpr int ExitNotDone = 1;
constexpr int ExitUsage = 2;
constexpr int ExitPortBusy = 3;

// The ports of the four datagrams; tests move them.
struct TPorts {
    quint16 Befehl = 18180;
    quint16 Liste = 18181;
    quint16 Text = 18182;
    quint16 Empfang = 18183;
};

// What the tool works with; each part can be replaced in tests.
struct TContext {
    QTextStream& Out;
    QTextStream& Err;
    std::function<QString()> ReadInput; // the standard input, whole
    TPorts Ports;
    std::function<TBroadcastList()> Broadcasts;
    std::function<TNetworkInterfaceList()> Interfaces;
    QString ConfigDir; // where Quillon.conf lies, with a trailing "/"
    QString LoginName;
    QString PCName;
    QString UserFile; // the user directory "User.txt" beside the programs
};

// The context of the running system.
TContext SystemContext(QTextStream& AOut, QTextStream& AErr);

QString HelpText();

// One workstation heard announcing itself.
struct TStation {
    QString Name;
    QString Login;
    QString PC;
    int StatusNr = 0;
    QString Since; // "hh:mm:ss"
    QHostAddress Address;
    bool DropsCopies = false; // it files a copy of a message once
    QString Key;              // the public key it announces (Base64); empty for none
};
// Listens to presence for AMs milliseconds (less when ADone says it has what it waits for);
// the stations that were online at the end, by display name. ABound: whether the port could be
// bound.
QList<TStation> ListenPresence(const TContext& AContext, int AMs, bool& ABound,
                               const std::function<bool(const QList<TStation>&)>& ADone = {});

// "who", "send", "command", "doctor" with their arguments (without the program's name).
int Run(TContext& AContext, const QStringList& AArguments);

} // namespace Ctl

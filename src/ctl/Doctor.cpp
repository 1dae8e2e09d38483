/*
 * Looks for reasons why this workstation may not be heard or may not hear others, and tells them
 * in plain sentences. Doctor goes through networks, port holders, firewall rules and heard
 * stations in turn; it prints findings as it goes and gathers the faults in one list, which comes
 * last and decides the exit status. The evidence comes from the /proc tables, the listings of nft
 * and iptables, and some seconds of listening. PortHolders and DroppingRules get their texts as
 * arguments, so prepared input can stand in for the running system.
 */
#include "Doctor.h"

#include "CommandSource.h"
#include "PresenceTargets.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Ctl {

namespace {

// Pointers to members, so that Doctor follows ports moved in C.Ports. QT_TRANSLATE_NOOP only marks
// the words: this list is built before main runs, when no translator is loaded yet, so Doctor
// translates a role when it prints it.
const QList<std::pair<quint16 TPorts::*, const char*>> PortRoles{
    {&TPorts::Befehl, QT_TRANSLATE_NOOP("quillonctl", "Befehle")},
    {&TPorts::Liste, QT_TRANSLATE_NOOP("quillonctl", "Anwesenheit")},
    {&TPorts::Text, QT_TRANSLATE_NOOP("quillonctl", "Nachrichten")},
    {&TPorts::Empfang, QT_TRANSLATE_NOOP("quillonctl", "Empfangsbestätigungen")}};

QString ReadAll(const QString& AFile)
{
    QFile file(AFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A tool's output, or nothing when it is missing or fails; AOk tells which.
QString RunTool(const QString& AProgram, const QStringList& AArguments, bool& AOk)
{
    AOk = false;
    const QString program = SystemTool(AProgram);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, AArguments);
    // False after five seconds without an end, and also when the program could not be started.
    // After kill, the second wait lets the process finish before the QProcess is destroyed.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash or an exit code other than 0 counts as failure, yet what the tool wrote to its
    // standard output is still returned, so text can come back with AOk false.
    AOk = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether a port expression of a rule ("18182", "18180-18183", "{ 18181, 18182 }") takes APort;
// a negated one ("dport != 18182", "! --dport 18182") takes every port but those.
bool RuleTakesPort(const QString& ARule, quint16 APort)
{
    // Group 1 is a negation before the keyword, group 2 one after it, group 3 the ports: a set in
    // braces or an unbroken run such as 18180:18183. Source ports ("sport") and bare numbers
    // elsewhere in the rule do not match.
    static const QRegularExpression dport(QStringLiteral(
        "(!\\s+)?(?:dport|--dport|--dports)\\s+(!=\\s*|!\\s+)?(\\{[^}]*\\}|[0-9:,\\-]+)"));
    auto it = dport.globalMatch(ARule);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured(1).isEmpty() || !match.captured(2).isEmpty())
            continue;
        QString ports = match.captured(3);
        ports.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        for (QString part : ports.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            part = part.trimmed();
            // iptables writes a range with a colon, nftables with a hyphen; after this both split
            // alike. "18180:18183" runs from 18180 to 18183 and takes 18182; a single "18182"
            // becomes a range of one port.
            part.replace(QLatin1Char(':'), QLatin1Char('-'));
            const QStringList range = part.split(QLatin1Char('-'));
            const int from = range.value(0).trimmed().toInt();
            const int to = range.size() > 1 ? range.value(1).trimmed().toInt() : from;
            if (APort >= from && APort <= to)
                return true;
        }
    }
    return false;
}

} // namespace

QString SystemTool(const QString& AName)
{
    return QStandardPaths::findExecutable(AName,
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Works in two steps: the tables turn the port into socket inodes, then the fd folders show which
// processes have one of these inodes open. Programs can share a UDP port, so several holders are
// possible, but a process is listed once however many sockets it has there. An empty list means
// that no table names the port.
QList<TPortHolder> PortHolders(quint16 APort, const QStringList& AUdpTables,
                               const QString& AProcDir)
{
    // "sl local_address rem_address st ... uid timeout inode": the local port in hexadecimal
    // after the address (IPv4 or IPv6).
    QSet<QString> inodes;
    for (const QString& table : AUdpTables) {
        const QStringList lines = table.split(QLatin1Char('\n'));
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList f = lines.at(i).simplified().split(QLatin1Char(' '));
            if (f.size() < 10)
                continue;
            bool ok = false;
            // For "00000000:4706" the part after the colon is 4706, in base 16 the port 18182. An
            // IPv6 address stands there as 32 digits without colons, so the same cut works for
            // both tables.
            const uint port = f.at(1).section(QLatin1Char(':'), 1).toUInt(&ok, 16);
            if (ok && port == APort)
                inodes.insert(f.at(9));
        }
    }
    QList<TPortHolder> holders;
    if (inodes.isEmpty())
        return holders;
    QSet<QString> found;
    const QDir proc(AProcDir);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 number = pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        // A socket's link points to no real file; QDir::System keeps such dangling links in the
        // list. A folder that may not be read gives an empty list, so its process is passed over
        // without an error.
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = QFileInfo(fds.filePath(fd)).symLinkTarget();
            const QString target = link.isEmpty() ? QFile::symLinkTarget(fds.filePath(fd)) : link;
            // Qt may put the folder in front of the link's text, as in
            // "/proc/812/fd/socket:[40211]", so the pattern is tied to the end only.
            static const QRegularExpression socket(QStringLiteral("socket:\\[(\\d+)\\]$"));
            const QRegularExpressionMatch m = socket.match(target);
            if (m.hasMatch() && inodes.contains(m.captured(1)) && !found.contains(pid)) {
                found.insert(pid);
                // The exe link of another user's process may be unreadable; then comm stands in.
                // Its quotes keep a name the process chose itself from matching "Quillon" in
                // Doctor.
                QString program = QFile::symLinkTarget(proc.filePath(pid + QStringLiteral("/exe")));
                if (program.isEmpty()) {
                    const QString comm =
                        ReadAll(proc.filePath(pid + QStringLiteral("/comm"))).trimmed();
                    if (!comm.isEmpty())
                        program = QLatin1Char('"') + comm + QLatin1Char('"');
                }
                holders << TPortHolder{APort, program, number};
            }
        }
    }
    if (holders.isEmpty())
        holders << TPortHolder{APort, QString(), 0}; // held, by a process not to be seen
    return holders;
}

// Collects three things line by line: rules that drop, ports that some rule accepts, and input
// chains with a dropping policy. The policies can be judged only at the end, since a chain's
// policy stands above its rules in the listing. An empty listing, as from a tool that is not
// installed, gives an empty result.
QStringList DroppingRules(const QString& AListing, const QList<quint16>& APorts)
{
    QStringList result;
    QSet<quint16> accepted;
    QStringList policies; // input chains that drop what no rule lets through
    QString chain;        // the nftables chain being read
    for (const QString& raw : AListing.split(QLatin1Char('\n'))) {
        // nftables indents its rules with tabs; without simplified, the tests for a line's start
        // and for single blanks would miss them.
        const QString line = raw.simplified();
        if (line.startsWith(QLatin1String("chain ")))
            chain = line.section(QLatin1Char(' '), 1, 1);
        // nftables: "type filter hook input priority 0; policy drop;"; iptables: "-P INPUT DROP".
        if ((line.contains(QLatin1String("hook input")) &&
             line.contains(QLatin1String("policy drop"))) ||
            line == QLatin1String("-P INPUT DROP"))
            policies << (line.startsWith(QLatin1String("-P"))
                             ? line
                             : QStringLiteral("chain %1 { %2 }").arg(chain, line));
        const bool udp = line.contains(QLatin1String("udp"));
        const bool accepts =
            line.endsWith(QLatin1String(" accept")) || line.contains(QLatin1String("-j ACCEPT"));
        if (udp && accepts)
            for (quint16 port : APorts)
                if (RuleTakesPort(line, port))
                    accepted.insert(port);
        const bool drops =
            line.contains(QLatin1String(" drop")) || line.contains(QLatin1String(" reject")) ||
            line.contains(QLatin1String("-j DROP")) || line.contains(QLatin1String("-j REJECT"));
        if (!drops || !udp)
            continue;
        for (quint16 port : APorts)
            if (RuleTakesPort(line, port)) {
                result << line;
                break;
            }
    }
    // A policy of drop stops the ports unless rules let every one of them through.
    bool all = true;
    // With the default ports, accepting 18180 to 18182 but not 18183 makes all false, and the
    // dropping policies join the result. With an empty APorts all stays true and no policy is
    // reported.
    for (quint16 port : APorts)
        all = all && accepted.contains(port);
    if (!all)
        result << policies;
    return result;
}

// No check ends the run early, so one run can name several causes. APC may be empty; then the
// questions about one named computer are left out. The call blocks while the tools run, while it
// listens and during a name lookup.
int Doctor(TContext& C, const QString& APC, int ASeconds)
{
    QStringList causes;
    QTextStream& out = C.Out;
    out << QCoreApplication::translate("quillonctl",
                                       "Diese Arbeitsstation heißt %1; angemeldet ist %2.")
               .arg(C.PCName, C.LoginName)
        << Qt::endl;

    // What it announces, and where.
    const TBroadcastList own = C.Broadcasts();
    for (const TNetworkInterface& iface : C.Interfaces())
        if (iface.IsInterfaceUp && !QHostAddress(iface.AddrIP).isLoopback())
            out << QCoreApplication::translate("quillonctl", "Netz: Adresse %1, Maske %2.")
                       .arg(iface.AddrIP, iface.SubnetMask)
                << Qt::endl;
    const QList<QHostAddress> extra =
        ParseAddressList(TSettingsFile(C.ConfigDir).Admin().Praesenzziele);
    QStringList targets;
    for (const TBroadcastRec& rec : own)
        targets << rec.BroadcastIP;
    for (const QHostAddress& address : extra)
        targets << address.toString() +
                       QCoreApplication::translate("quillonctl", " (Praesenzziele)");
    if (targets.isEmpty()) {
        out << QCoreApplication::translate(
                   "quillonctl",
                   "Die Anwesenheit geht an niemanden: kein Netz kann Broadcasts senden.")
            << Qt::endl;
        causes << QCoreApplication::translate(
            "quillonctl", "Kein Netz mit Broadcast-Adresse: Netzwerkverbindung prüfen.");
    } else {
        out << QCoreApplication::translate("quillonctl",
                                           "Die Anwesenheit geht alle 3 Sekunden an: %1.")
                   .arg(targets.join(QStringLiteral(", ")))
            << Qt::endl;
    }

    // Who holds the ports.
    const QStringList udp{ReadAll(QStringLiteral("/proc/net/udp")),
                          ReadAll(QStringLiteral("/proc/net/udp6"))};
    bool quillonRuns = false;
    for (const auto& [member, role] : PortRoles) {
        const quint16 port = C.Ports.*member;
        const QList<TPortHolder> holders = PortHolders(port, udp, QStringLiteral("/proc"));
        if (holders.isEmpty()) {
            out << QCoreApplication::translate("quillonctl",
                                               "Port %1 (%2): frei, Quillon läuft hier also nicht.")
                       .arg(port)
                       .arg(QCoreApplication::translate("quillonctl", role))
                << Qt::endl;
            continue;
        }
        QStringList names;
        bool foreign = false;
        for (const TPortHolder& holder : holders) {
            // fileName leaves only the last part of the path, so the folder Quillon is installed
            // in does not matter. A holder that could not be found has an empty name and counts as
            // foreign.
            const QString file = QFileInfo(holder.Program).fileName();
            if (file == QLatin1String("Quillon"))
                quillonRuns = true;
            else if (file != QLatin1String("quillonctl"))
                foreign = true;
            names << (holder.Program.isEmpty()
                          ? QCoreApplication::translate("quillonctl",
                                                        "einem nicht sichtbaren Programm")
                          : QCoreApplication::translate("quillonctl", "%1 (PID %2)")
                                .arg(holder.Program)
                                .arg(holder.Pid));
        }
        // The number goes in first, then role and names in one call: arg with two texts fills both
        // places in one pass, so a "%3" inside a program's path is not taken for a place.
        out << QCoreApplication::translate("quillonctl", "Port %1 (%2): gebunden von %3.")
                   .arg(port)
                   .arg(QCoreApplication::translate("quillonctl", role),
                        names.join(QStringLiteral(", ")))
            << Qt::endl;
        if (foreign)
            causes << QCoreApplication::translate(
                          "quillonctl",
                          "Port %1 (%2) hält %3. Solange es den Port hält, kann Quillon "
                          "dort nichts empfangen: dieses Programm beenden oder auf einen "
                          "anderen Port legen.")
                          .arg(port)
                          .arg(QCoreApplication::translate("quillonctl", role),
                               names.join(QStringLiteral(", ")));
    }
    // Neither this nor a free port goes into causes, so a workstation where Quillon is not running
    // can still end with status 0.
    if (!quillonRuns)
        out << QCoreApplication::translate(
                   "quillonctl", "Quillon läuft auf dieser Arbeitsstation nicht (kein Port gehört "
                                 "ihm).")
            << Qt::endl;

    // What the firewall does with the ports.
    const QList<quint16> ports{C.Ports.Befehl, C.Ports.Liste, C.Ports.Text, C.Ports.Empfang};
    bool nftOk = false;
    const QString nft =
        RunTool(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("ruleset")}, nftOk);
    bool iptOk = false;
    const QString ipt = RunTool(QStringLiteral("iptables"), {QStringLiteral("-S")}, iptOk);
    if (!nftOk && !iptOk) {
        out << QCoreApplication::translate(
                   "quillonctl",
                   "Die Firewall-Regeln sind nicht lesbar (nft und iptables fehlen oder "
                   "brauchen Administratorrechte).")
            << Qt::endl;
    } else {
        // Each listing is judged on its own: a rule that accepts in one does not lift a dropping
        // policy in the other.
        const QStringList rules = DroppingRules(nft, ports) + DroppingRules(ipt, ports);
        if (rules.isEmpty()) {
            out << QCoreApplication::translate(
                       "quillonctl", "Keine Firewall-Regel verwirft die Ports 18180 bis 18183.")
                << Qt::endl;
        } else {
            for (const QString& rule : rules) {
                out << QCoreApplication::translate(
                           "quillonctl", "Firewall-Regel verwirft Quillons Datagramme: %1")
                           .arg(rule)
                    << Qt::endl;
            }
            // One cause for all the rules printed above. When both listings have dropping rules,
            // the text names nftables only.
            causes << QCoreApplication::translate(
                          "quillonctl",
                          "Eine Firewall-Regel (%1) verwirft UDP-Datagramme an die "
                          "Ports 18180 bis 18183. Die Regel entfernen oder diese Ports "
                          "freigeben.")
                          .arg(nftOk && !DroppingRules(nft, ports).isEmpty()
                                   ? QStringLiteral("nftables")
                                   : QStringLiteral("iptables"));
        }
    }

    // Who is heard.
    bool bound = false;
    // ASeconds can lengthen the time but not cut it below seven: 3 gives 7000 ms, 10 gives 10000.
    const int ms = qMax(ASeconds, 7) * 1000; // two beacon periods and a little
    const QList<TStation> stations = ListenPresence(C, ms, bound);
    // Another computer that announces itself under this one's name.
    for (const TStation& s : stations) {
        bool ownAddress = s.Address.isLoopback();
        for (const TNetworkInterface& iface : C.Interfaces())
            ownAddress = ownAddress || QHostAddress(iface.AddrIP).isEqual(s.Address);
        if (s.PC.compare(C.PCName, Qt::CaseInsensitive) == 0 && !ownAddress)
            causes << QCoreApplication::translate(
                          "quillonctl", "Ein anderer Rechner (%1) meldet sich ebenfalls als %2. "
                                        "Nachrichten an diesen Namen können den falschen Rechner "
                                        "erreichen: einem der beiden Rechner einen eigenen Namen "
                                        "geben.")
                          .arg(s.Address.toString(), s.PC);
    }
    if (!bound) {
        out << QCoreApplication::translate(
                   "quillonctl", "Port %1 ist nicht mitzuhören: ein Programm hält ihn ohne Teilen.")
                   .arg(C.Ports.Liste)
            << Qt::endl;
    } else {
        QStringList names;
        for (const TStation& s : stations)
            names << QStringLiteral("%1 (%2, %3)").arg(s.Name, s.PC, s.Address.toString());
        out << QCoreApplication::translate("quillonctl", "In %1 Sekunden gehört: %2.")
                   .arg(ms / 1000)
                   .arg(names.isEmpty() ? QStringLiteral("niemand")
                                        : names.join(QStringLiteral(", ")))
            << Qt::endl;
    }
    if (!APC.isEmpty()) {
        const TStation* station = nullptr;
        // No break, so the last of several stations with this PC name is taken. The pointer stays
        // valid because stations is not changed before the function ends.
        for (const TStation& s : stations)
            if (s.PC.compare(APC, Qt::CaseInsensitive) == 0)
                station = &s;
        if (station != nullptr) {
            const bool inOwn = TPresenceTargets::InOwnSubnets(station->Address, own);
            out << QCoreApplication::translate("quillonctl", "%1 ist zu hören, von %2%3.")
                       .arg(station->PC, station->Address.toString(),
                            inOwn ? QCoreApplication::translate("quillonctl", " im eigenen Netz")
                                  : QCoreApplication::translate("quillonctl",
                                                                " aus einem anderen Netz"))
                << Qt::endl;
        } else {
            // Asked only when the PC was not heard, since the lookup blocks until it has an answer
            // or fails. Only IPv4 addresses count, and of several the last one.
            const QHostInfo info = QHostInfo::fromName(APC);
            QHostAddress address;
            for (const QHostAddress& a : info.addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol)
                    address = a;
            if (address.isNull()) {
                causes << QCoreApplication::translate(
                              "quillonctl",
                              "%1 war nicht zu hören, und der Name ist im Namensdienst "
                              "unbekannt: läuft Quillon dort, und stimmt der Name?")
                              .arg(APC);
            } else if (!TPresenceTargets::InOwnSubnets(address, own)) {
                bool listed = false;
                for (const QHostAddress& e : extra)
                    listed = listed || e == address;
                if (listed)
                    causes << QCoreApplication::translate(
                                  "quillonctl",
                                  "%1 (%2) liegt in einem anderen Netz und steht in "
                                  "Praesenzziele, ist aber nicht zu hören: läuft Quillon "
                                  "dort, und lässt der Router UDP an Port 18181 durch?")
                                  .arg(APC, address.toString());
                else
                    causes << QCoreApplication::translate(
                                  "quillonctl",
                                  "%1 (%2) liegt in einem anderen Netz; Broadcasts "
                                  "erreichen es nicht. Abhilfe: in Quillon.conf unter "
                                  "[General] \"Praesenzziele=%2\" eintragen (eine Seite "
                                  "genügt).")
                                  .arg(APC, address.toString());
            } else {
                causes << QCoreApplication::translate(
                              "quillonctl",
                              "%1 (%2) liegt im eigenen Netz, war aber nicht zu hören: "
                              "läuft Quillon dort, oder verwirft eine Firewall dort "
                              "Port 18181?")
                              .arg(APC, address.toString());
            }
        }
    }

    if (causes.isEmpty()) {
        out << QCoreApplication::translate("quillonctl", "Keine Störung gefunden.") << Qt::endl;
        return ExitDone;
    }
    out << QCoreApplication::translate("quillonctl", "Gefundene Ursachen:") << Qt::endl;
    // The causes stand in the order of the checks: network, ports, firewall, doubled names, then
    // the computer asked about.
    for (const QString& cause : causes)
        out << QStringLiteral("- ") << cause << Qt::endl;
    return ExitNotDone;
}

} // namespace Ctl

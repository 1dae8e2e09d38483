#include "Doctor.h"

#include "CommandSource.h"
#include "PresenceTargets.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Ctl {

namespace {

const QList<std::pair<quint16 TPorts::*, const char*>> PortRoles{
    {&TPorts::Befehl, "Befehle"},
    {&TPorts::Liste, "Anwesenheit"},
    {&TPorts::Text, "Nachrichten"},
    {&TPorts::Empfang, "Empfangsbestätigungen"}};

QString ReadAll(const QString& AFile)
{
    QFile file(AFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A tool's output, or nothing when it is missing or fails; AOk tells which.
QString RunTool(const QString& AProgram, const QStringList& AArguments, bool& AOk)
{
    AOk = false;
    if (QStandardPaths::findExecutable(AProgram).isEmpty())
        return {};
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    AOk = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether a port expression of a rule ("18182", "18180-18183", "{ 18181, 18182 }") takes APort.
bool RuleTakesPort(const QString& ARule, quint16 APort)
{
    static const QRegularExpression dport(
        QStringLiteral("(?:dport|--dport|--dports)\\s+(\\{[^}]*\\}|[0-9:,\\-]+)"));
    auto it = dport.globalMatch(ARule);
    while (it.hasNext()) {
        QString ports = it.next().captured(1);
        ports.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        for (QString part : ports.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            part = part.trimmed();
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

QList<TPortHolder> PortHolders(quint16 APort, const QString& AUdpTable, const QString& AProcDir)
{
    // "sl local_address rem_address st ... uid timeout inode": the local port in hexadecimal.
    QSet<QString> inodes;
    const QStringList lines = AUdpTable.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).simplified().split(QLatin1Char(' '));
        if (f.size() < 10)
            continue;
        bool ok = false;
        const uint port = f.at(1).section(QLatin1Char(':'), 1).toUInt(&ok, 16);
        if (ok && port == APort)
            inodes.insert(f.at(9));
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
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = QFileInfo(fds.filePath(fd)).symLinkTarget();
            const QString target = link.isEmpty() ? QFile::symLinkTarget(fds.filePath(fd)) : link;
            static const QRegularExpression socket(QStringLiteral("socket:\\[(\\d+)\\]$"));
            const QRegularExpressionMatch m = socket.match(target);
            if (m.hasMatch() && inodes.contains(m.captured(1)) && !found.contains(pid)) {
                found.insert(pid);
                holders << TPortHolder{
                    APort, ReadAll(proc.filePath(pid + QStringLiteral("/comm"))).trimmed(), number};
            }
        }
    }
    if (holders.isEmpty())
        holders << TPortHolder{APort, QString(), 0}; // held, by a process not to be seen
    return holders;
}

QStringList DroppingRules(const QString& AListing, const QList<quint16>& APorts)
{
    QStringList result;
    for (const QString& raw : AListing.split(QLatin1Char('\n'))) {
        const QString line = raw.simplified();
        const bool drops =
            line.contains(QLatin1String(" drop")) || line.contains(QLatin1String(" reject")) ||
            line.contains(QLatin1String("-j DROP")) || line.contains(QLatin1String("-j REJECT"));
        if (!drops || !line.contains(QLatin1String("udp")))
            continue;
        for (quint16 port : APorts)
            if (RuleTakesPort(line, port)) {
                result << line;
                break;
            }
    }
    return result;
}

int Doctor(TContext& C, const QString& APC, int ASeconds)
{
    QStringList causes;
    QTextStream& out = C.Out;
    out << QStringLiteral("Diese Arbeitsstation heißt %1; angemeldet ist %2.")
               .arg(C.PCName, C.LoginName)
        << Qt::endl;

    // What it announces, and where.
    const TBroadcastList own = C.Broadcasts();
    for (const TNetworkInterface& iface : C.Interfaces())
        if (iface.IsInterfaceUp && !QHostAddress(iface.AddrIP).isLoopback())
            out << QStringLiteral("Netz: Adresse %1, Maske %2.").arg(iface.AddrIP, iface.SubnetMask)
                << Qt::endl;
    const QList<QHostAddress> extra =
        ParseAddressList(TSettingsFile(C.ConfigDir).Admin().Praesenzziele);
    QStringList targets;
    for (const TBroadcastRec& rec : own)
        targets << rec.BroadcastIP;
    for (const QHostAddress& address : extra)
        targets << address.toString() + QStringLiteral(" (Praesenzziele)");
    if (targets.isEmpty()) {
        out << QStringLiteral(
                   "Die Anwesenheit geht an niemanden: kein Netz kann Broadcasts senden.")
            << Qt::endl;
        causes << QStringLiteral("Kein Netz mit Broadcast-Adresse: Netzwerkverbindung prüfen.");
    } else {
        out << QStringLiteral("Die Anwesenheit geht alle 3 Sekunden an: %1.")
                   .arg(targets.join(QStringLiteral(", ")))
            << Qt::endl;
    }

    // Who holds the ports.
    const QString udp = ReadAll(QStringLiteral("/proc/net/udp"));
    bool quillonRuns = false;
    for (const auto& [member, role] : PortRoles) {
        const quint16 port = C.Ports.*member;
        const QList<TPortHolder> holders = PortHolders(port, udp, QStringLiteral("/proc"));
        if (holders.isEmpty()) {
            out << QStringLiteral("Port %1 (%2): frei, Quillon läuft hier also nicht.")
                       .arg(port)
                       .arg(QString::fromUtf8(role))
                << Qt::endl;
            continue;
        }
        QStringList names;
        bool foreign = false;
        for (const TPortHolder& holder : holders) {
            if (holder.Program == QLatin1String("Quillon"))
                quillonRuns = true;
            else if (holder.Program != QLatin1String("quillonctl"))
                foreign = true;
            names << (holder.Program.isEmpty()
                          ? QStringLiteral("einem nicht sichtbaren Programm")
                          : QStringLiteral("%1 (PID %2)").arg(holder.Program).arg(holder.Pid));
        }
        out << QStringLiteral("Port %1 (%2): gebunden von %3.")
                   .arg(port)
                   .arg(QString::fromUtf8(role), names.join(QStringLiteral(", ")))
            << Qt::endl;
        if (foreign)
            causes << QStringLiteral(
                          "Port %1 (%2) hält %3. Solange es den Port hält, kann Quillon "
                          "dort nichts empfangen: dieses Programm beenden oder auf einen "
                          "anderen Port legen.")
                          .arg(port)
                          .arg(QString::fromUtf8(role), names.join(QStringLiteral(", ")));
    }
    if (!quillonRuns)
        out << QStringLiteral("Quillon läuft auf dieser Arbeitsstation nicht (kein Port gehört "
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
        out << QStringLiteral("Die Firewall-Regeln sind nicht lesbar (nft und iptables fehlen oder "
                              "brauchen Administratorrechte).")
            << Qt::endl;
    } else {
        const QStringList rules = DroppingRules(nft, ports) + DroppingRules(ipt, ports);
        if (rules.isEmpty()) {
            out << QStringLiteral("Keine Firewall-Regel verwirft die Ports 18180 bis 18183.")
                << Qt::endl;
        } else {
            for (const QString& rule : rules) {
                out << QStringLiteral("Firewall-Regel verwirft Quillons Datagramme: %1").arg(rule)
                    << Qt::endl;
            }
            causes << QStringLiteral("Eine Firewall-Regel (%1) verwirft UDP-Datagramme an die "
                                     "Ports 18180 bis 18183. Die Regel entfernen oder diese Ports "
                                     "freigeben.")
                          .arg(nftOk && !DroppingRules(nft, ports).isEmpty()
                                   ? QStringLiteral("nftables")
                                   : QStringLiteral("iptables"));
        }
    }

    // Who is heard.
    bool bound = false;
    const int ms = qMax(ASeconds, 7) * 1000; // two beacon periods and a little
    const QList<TStation> stations = ListenPresence(C, ms, bound);
    if (!bound) {
        out << QStringLiteral("Port %1 ist nicht mitzuhören: ein Programm hält ihn ohne Teilen.")
                   .arg(C.Ports.Liste)
            << Qt::endl;
    } else {
        QStringList names;
        for (const TStation& s : stations)
            names << QStringLiteral("%1 (%2, %3)").arg(s.Name, s.PC, s.Address.toString());
        out << QStringLiteral("In %1 Sekunden gehört: %2.")
                   .arg(ms / 1000)
                   .arg(names.isEmpty() ? QStringLiteral("niemand")
                                        : names.join(QStringLiteral(", ")))
            << Qt::endl;
    }
    if (!APC.isEmpty()) {
        const TStation* station = nullptr;
        for (const TStation& s : stations)
            if (s.PC.compare(APC, Qt::CaseInsensitive) == 0)
                station = &s;
        if (station != nullptr) {
            const bool inOwn = TPresenceTargets::InOwnSubnets(station->Address, own);
            out << QStringLiteral("%1 ist zu hören, von %2%3.")
                       .arg(station->PC, station->Address.toString(),
                            inOwn ? QStringLiteral(" im eigenen Netz")
                                  : QStringLiteral(" aus einem anderen Netz"))
                << Qt::endl;
        } else {
            const QHostInfo info = QHostInfo::fromName(APC);
            QHostAddress address;
            for (const QHostAddress& a : info.addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol)
                    address = a;
            if (address.isNull()) {
                causes << QStringLiteral("%1 war nicht zu hören, und der Name ist im Namensdienst "
                                         "unbekannt: läuft Quillon dort, und stimmt der Name?")
                              .arg(APC);
            } else if (!TPresenceTargets::InOwnSubnets(address, own)) {
                bool listed = false;
                for (const QHostAddress& e : extra)
                    listed = listed || e == address;
                if (listed)
                    causes << QStringLiteral(
                                  "%1 (%2) liegt in einem anderen Netz und steht in "
                                  "Praesenzziele, ist aber nicht zu hören: läuft Quillon "
                                  "dort, und lässt der Router UDP an Port 18181 durch?")
                                  .arg(APC, address.toString());
                else
                    causes << QStringLiteral("%1 (%2) liegt in einem anderen Netz; Broadcasts "
                                             "erreichen es nicht. Abhilfe: in Quillon.conf unter "
                                             "[General] \"Praesenzziele=%2\" eintragen (eine Seite "
                                             "genügt).")
                                  .arg(APC, address.toString());
            } else {
                causes << QStringLiteral("%1 (%2) liegt im eigenen Netz, war aber nicht zu hören: "
                                         "läuft Quillon dort, oder verwirft eine Firewall dort "
                                         "Port 18181?")
                              .arg(APC, address.toString());
            }
        }
    }

    if (causes.isEmpty()) {
        out << QStringLiteral("Keine Störung gefunden.") << Qt::endl;
        return ExitDone;
    }
    out << QStringLiteral("Gefundene Ursachen:") << Qt::endl;
    for (const QString& cause : causes)
        out << QStringLiteral("- ") << cause << Qt::endl;
    return ExitNotDone;
}

} // namespace Ctl

#include "AnsweringPeer.h"
#include "CommandSignature.h"
#include "Doctor.h"
#include "FreePorts.h"
#include "Protocol.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <memory>

namespace {
// A tool on the loopback with its own ports, its output kept.
struct TCtlRig {
    QString OutText;
    QString ErrText;
    QTextStream Out{&OutText};
    QTextStream Err{&ErrText};
    quint16 Base = FreePorts();
    QTemporaryDir Config;
    Ctl::TContext Context{Out,
                          Err,
                          [] { return QStringLiteral("aus der Eingabe\n"); },
                          Ctl::TPorts{},
                          [] { return TBroadcastList{}; },
                          [] { return TNetworkInterfaceList{}; },
                          Config.path() + QLatin1Char('/'),
                          QStringLiteral("admin"),
                          QStringLiteral("SERVER"),
                          QString()};

    int Run(const QStringList& AArguments)
    {
        return Ctl::Run(Context,
                        QStringList{QStringLiteral("--ports"), QString::number(Base)} + AArguments);
    }
    // Workstations on 127.0.0.1 and on, each named after its address, on the rig's ports.
    std::vector<std::unique_ptr<TAnsweringPeer>> Peers(int ACount) const
    {
        std::vector<std::unique_ptr<TAnsweringPeer>> peers;
        for (int i = 0; i < ACount; ++i) {
            const QString address = QStringLiteral("127.0.0.%1").arg(i + 1);
            peers.push_back(std::make_unique<TAnsweringPeer>(address, address, Base + 2, Base + 3));
        }
        return peers;
    }
};

// Presence datagrams ("login|Name|PC") to the rig's presence port every 100 ms while it lives.
class TAnnouncing {
public:
    TAnnouncing(const TCtlRig& ARig, const QList<QByteArray>& AWho)
    {
        Socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&Timer, &QTimer::timeout, [this, AWho, port = ARig.Base + 1] {
            for (const QByteArray& who : AWho)
                Socket.writeDatagram("QL1|" + who + "|0|1|08:00:00|1|2", QHostAddress::LocalHost,
                                     static_cast<quint16>(port));
        });
        Timer.start(100);
    }

private:
    QUdpSocket Socket;
    QTimer Timer;
};
} // namespace

class TestCtl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a script gets for a wrong call: status 2 and the help.
    void WrongUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{QStringLiteral("hallo")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("who"), QStringLiteral("--laut")};
        QTest::newRow("seconds") << QStringList{QStringLiteral("who"), QStringLiteral("--seconds"),
                                                QStringLiteral("0")};
        QTest::newRow("send without recipient") << QStringList{QStringLiteral("send")};
        QTest::newRow("send to nobody")
            << QStringList{QStringLiteral("send"), QStringLiteral(","), QStringLiteral("Hallo")};
        QTest::newRow("all for a command") << QStringList{
            QStringLiteral("command"), QStringLiteral("--all"), QStringLiteral("kick")};
        QTest::newRow("update without delay") << QStringList{
            QStringLiteral("command"), QStringLiteral("127.0.0.1"), QStringLiteral("update")};
        // Delays the workstation or its restart helper would not take as they stand.
        for (const char* delay : {"0", " 30", "120", "007", "+5", "5s"})
            QTest::addRow("update %s", delay)
                << QStringList{QStringLiteral("command"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("update"), QString::fromLatin1(delay)};
        // Help beside a command runs nothing: a monitoring script must not read it as sent.
        QTest::newRow("send with -h") << QStringList{
            QStringLiteral("send"), QStringLiteral("127.0.0.1"), QStringLiteral("-h")};
        QTest::newRow("autostart maybe")
            << QStringList{QStringLiteral("command"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("autostart"), QStringLiteral("vielleicht")};
        QTest::newRow("missing key file") << QStringList{
            QStringLiteral("command"), QStringLiteral("127.0.0.1"), QStringLiteral("kick"),
            QStringLiteral("--key-file"), QStringLiteral("/nicht/da")};
    }
    void WrongUse()
    {
        QFETCH(QStringList, arguments);
        TCtlRig rig;
        QCOMPARE(rig.Run(arguments), Ctl::ExitUsage);
        QVERIFY(!rig.ErrText.isEmpty());
        TCtlRig help;
        QCOMPARE(help.Run({QStringLiteral("--help")}), Ctl::ExitDone);
        QVERIFY(help.OutText.startsWith(QStringLiteral("Aufruf: quillonctl")));
        TCtlRig version;
        QCOMPARE(version.Run({QStringLiteral("who"), QStringLiteral("--version")}), Ctl::ExitDone);
        QVERIFY2(QRegularExpression(QStringLiteral("^quillonctl \\d+\\.\\d+\\n$"))
                     .match(version.OutText)
                     .hasMatch(),
                 qPrintable(version.OutText));
    }

    // "send" ends 0 only with the receipt; the text may come from the standard input.
    void SendWaitsForTheReceipt()
    {
        TCtlRig rig;
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::LocalHost, rig.Base + 2));
        QStringList received;
        bool answer = true;
        connect(&peer, &QUdpSocket::readyRead, this, [&] {
            while (peer.hasPendingDatagrams()) {
                const QNetworkDatagram d = peer.receiveDatagram();
                const Protocol::TMessage m = Protocol::ParseMessage(QString::fromUtf8(d.data()));
                received << QStringLiteral("%1/%2/%3/%4").arg(m.UserName, m.Name, m.PC, m.Text);
                if (answer)
                    peer.writeDatagram(
                        Protocol::BuildReceipt(QStringLiteral("127.0.0.1"), m.MsgID).toUtf8(),
                        QHostAddress::LocalHost, rig.Base + 3);
            }
        });
        QCOMPARE(rig.Run({QStringLiteral("send"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--seconds"), QStringLiteral("1")}),
                 Ctl::ExitDone);
        QCOMPARE(received, QStringList{QStringLiteral("admin/admin/SERVER/aus der Eingabe")});
        // After "--" a text that looks like an option is the text.
        received.clear();
        TCtlRig dashes;
        dashes.Base = rig.Base;
        QCOMPARE(dashes.Run({QStringLiteral("send"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("--"),
                             QStringLiteral("-h"), QStringLiteral("--json")}),
                 Ctl::ExitDone);
        QCOMPARE(received, QStringList{QStringLiteral("admin/admin/SERVER/-h --json")});
        QVERIFY(rig.OutText.startsWith(QStringLiteral("Zugestellt an 127.0.0.1 nach ")));

        answer = false;
        TCtlRig silent;
        silent.Base = rig.Base;
        received.clear();
        QCOMPARE(silent.Run({QStringLiteral("send"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("Hallo"), QStringLiteral("--name"),
                             QStringLiteral("Überwachung"), QStringLiteral("--seconds"),
                             QStringLiteral("1")}),
                 Ctl::ExitNotDone);
        QCOMPARE(received.first(), QStringLiteral("admin/Überwachung/SERVER/Hallo"));
        // A peer that does not announce that it files a copy once gets no copies.
        QCOMPARE(received.size(), 1);
        QVERIFY(silent.ErrText.startsWith(QStringLiteral("Nicht zugestellt")));
    }

    // One text to several workstations, or to everyone online: a message of its own to each,
    // a line for each and a summary, and a status that says whether all got it.
    void SendToSeveral()
    {
        TCtlRig rig;
        const auto peers = rig.Peers(3);
        peers.at(1)->Answers = false;
        QCOMPARE(
            rig.Run({QStringLiteral("send"),
                     QStringLiteral("127.0.0.1,127.0.0.2,127.0.0.3,127.0.0.1"),
                     QStringLiteral("Hallo"), QStringLiteral("--seconds"), QStringLiteral("1")}),
            Ctl::ExitNotDone);
        QCOMPARE(peers.at(0)->Ids.size(), 1); // named twice, sent once
        QCOMPARE(peers.at(2)->Ids.size(), 1);
        QVERIFY(peers.at(0)->Ids.first() != peers.at(2)->Ids.first());
        QVERIFY2(rig.OutText.contains(QStringLiteral("Zugestellt an 127.0.0.3 nach ")),
                 qPrintable(rig.OutText));
        QVERIFY(rig.OutText.endsWith(QStringLiteral("An 2 von 3 zugestellt; 1 nicht erreicht.\n")));
        QVERIFY(rig.ErrText.startsWith(QStringLiteral("Nicht zugestellt: 127.0.0.2 ")));

        // Everyone online: the workstations heard announcing themselves.
        peers.at(1)->Answers = true;
        // A second login announced from the same computer gets no second copy.
        const TAnnouncing announcing(
            rig, {"anna|Anna|127.0.0.1", "bert|Bert|127.0.0.2", "carl|Carl|127.0.0.2"});
        TCtlRig all;
        all.Base = rig.Base;
        QCOMPARE(
            all.Run({QStringLiteral("send"), QStringLiteral("--all"), QStringLiteral("Feierabend"),
                     QStringLiteral("--seconds"), QStringLiteral("1")}),
            Ctl::ExitDone);
        QVERIFY2(all.OutText.contains(QStringLiteral("Zugestellt an Anna (127.0.0.1)")),
                 qPrintable(all.OutText));
        QVERIFY(all.OutText.contains(QStringLiteral("Zugestellt an Bert (127.0.0.2)")));
        QVERIFY(all.OutText.endsWith(QStringLiteral("An 2 von 2 zugestellt; 0 nicht erreicht.\n")));
        QCOMPARE(peers.at(2)->Ids.size(), 1); // not online: not sent to
        QCOMPARE(peers.at(1)->Ids.size(), 2); // once before, once now
    }

    // A department of the user directory is its people: those logged on at their PC get the
    // message, the others (their PC is not heard, or somebody else works at it) are named as
    // not logged on and get nothing; other departments get nothing.
    void SendToDepartment()
    {
        TCtlRig rig;
        QFile directory(rig.Config.filePath(QStringLiteral("User.txt")));
        QVERIFY(directory.open(QIODevice::WriteOnly));
        directory.write("anna|127.0.0.1|Einkauf\nbert|127.0.0.2|Einkauf\ncarl|127.0.0.3|Verkauf\n"
                        "dora|PCD|einkauf\nerik|127.0.0.3|Einkauf\n");
        directory.close();
        rig.Context.UserFile = directory.fileName();
        const auto peers = rig.Peers(3);
        const auto got = [&peers] {
            QList<qsizetype> counts;
            for (const auto& peer : peers)
                counts << peer->Ids.size();
            return counts;
        };
        const TAnnouncing announcing(
            rig, {"anna|Anna|127.0.0.1", "bert|Bert|127.0.0.2", "carl|Carl|127.0.0.3"});
        QCOMPARE(rig.Run({QStringLiteral("send"), QStringLiteral("--department"),
                          QStringLiteral("Einkauf"), QStringLiteral("Sitzung"),
                          QStringLiteral("--seconds"), QStringLiteral("1")}),
                 Ctl::ExitNotDone);
        QCOMPARE(got(), (QList<qsizetype>{1, 1, 0}));
        QVERIFY2(rig.OutText.endsWith(QStringLiteral(
                     "An 2 von 4 zugestellt; 2 nicht angemeldet, 0 nicht erreicht.\n")),
                 qPrintable(rig.OutText));
        QVERIFY2(rig.ErrText.contains(
                     QStringLiteral("Nicht zugestellt: dora (PCD) ist nicht angemeldet.")),
                 qPrintable(rig.ErrText));
        // Erik works at Carl's PC, where Carl is logged on: Carl is not of Einkauf.
        QVERIFY2(rig.ErrText.contains(
                     QStringLiteral("Nicht zugestellt: erik (127.0.0.3) ist nicht angemeldet.")),
                 qPrintable(rig.ErrText));

        // A department the directory does not know sends nothing; --department is for send.
        TCtlRig unknown;
        unknown.Context.UserFile = directory.fileName();
        QCOMPARE(unknown.Run({QStringLiteral("send"), QStringLiteral("--department"),
                              QStringLiteral("Lager"), QStringLiteral("Hallo")}),
                 Ctl::ExitNotDone);
        QVERIFY(unknown.ErrText.contains(QStringLiteral("Die Abteilung \"Lager\" steht nicht")));
        QCOMPARE(got(), (QList<qsizetype>{1, 1, 0}));
        TCtlRig wrong;
        QCOMPARE(wrong.Run({QStringLiteral("who"), QStringLiteral("--department"),
                            QStringLiteral("Einkauf")}),
                 Ctl::ExitUsage);
        QCOMPARE(wrong.Run({QStringLiteral("send"), QStringLiteral("--all"),
                            QStringLiteral("--department"), QStringLiteral("Einkauf"),
                            QStringLiteral("Hallo")}),
                 Ctl::ExitUsage);
    }

    // keygen makes a key file only its owner may read and never overwrites one; command signs
    // with it for the named workstation, which the workstation's check accepts, and refuses a
    // key file others may read and an address in place of a name.
    void KeyGenAndSignedCommands()
    {
        TCtlRig rig;
        const QString keyFile = rig.Config.filePath(QStringLiteral("befehl.key"));
        QCOMPARE(rig.Run({QStringLiteral("keygen"), QStringLiteral("--key-file"), keyFile}),
                 Ctl::ExitDone);
        QCOMPARE(QFile::permissions(keyFile),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QString line = rig.OutText.section(QLatin1Char('\n'), -2, -2);
        QVERIFY2(line.startsWith(QLatin1String("Befehlspruefschluessel=")),
                 qPrintable(rig.OutText));
        const TCommandKey key = ParseCommandKey(line.section(QLatin1Char('='), 1), {});
        QCOMPARE(key.State, TCommandKey::TState::Valid);
        QFile stored(keyFile);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        TCtlRig again;
        QCOMPARE(again.Run({QStringLiteral("keygen"), QStringLiteral("--key-file"), keyFile}),
                 Ctl::ExitNotDone);
        stored.seek(0);
        QCOMPARE(stored.readAll(), before);

        // The signed command as the workstation named receives it.
        QUdpSocket ws;
        QVERIFY(ws.bind(QHostAddress::LocalHost, rig.Base));
        QUdpSocket presence;
        QVERIFY(presence.bind(QHostAddress::LocalHost, 0));
        QTimer announce;
        connect(&announce, &QTimer::timeout, this, [&] {
            presence.writeDatagram(QByteArrayLiteral("QL1|anna|Anna|WS7|0|1|08:00:00|1|1"),
                                   QHostAddress::LocalHost, rig.Base + 1);
        });
        announce.start(100);
        TCtlRig sender;
        sender.Base = rig.Base;
        QCOMPARE(sender.Run({QStringLiteral("command"), QStringLiteral("ws7"),
                             QStringLiteral("kick"), QStringLiteral("--key-file"), keyFile,
                             QStringLiteral("--seconds"), QStringLiteral("2")}),
                 Ctl::ExitDone);
        QTRY_VERIFY(ws.hasPendingDatagrams());
        const QString datagram = QString::fromUtf8(ws.receiveDatagram().data());
        TCommandVerifier verifier;
        verifier.SetKey(key);
        verifier.SetStartMs(0);
        verifier.SetOwnName(QStringLiteral("WS8"));
        QCOMPARE(verifier.Verify(datagram), TCommandVerifier::TResult::OtherTarget);
        verifier.SetOwnName(QStringLiteral("WS7"));
        QCOMPARE(verifier.Verify(datagram), TCommandVerifier::TResult::Valid);

        TCtlRig byAddress;
        QCOMPARE(byAddress.Run({QStringLiteral("command"), QStringLiteral("127.0.0.1"),
                                QStringLiteral("kick"), QStringLiteral("--key-file"), keyFile}),
                 Ctl::ExitUsage);
        QVERIFY(QFile::setPermissions(keyFile,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        TCtlRig open;
        QCOMPARE(open.Run({QStringLiteral("command"), QStringLiteral("--broadcast"),
                           QStringLiteral("kick"), QStringLiteral("--key-file"), keyFile}),
                 Ctl::ExitUsage);
        QVERIFY(open.ErrText.contains(QLatin1String("chmod 600")));
    }

    // The firewall lines that stop the ports, from nftables and iptables listings.
    void DroppingRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("drops");
        QTest::newRow("nft range") << "udp dport 18181-18183 drop" << true;
        QTest::newRow("nft set") << "udp dport { 53, 18182 } counter packets 3 bytes 90 drop"
                                 << true;
        QTest::newRow("nft reject") << "ip saddr 198.18.0.0/24 udp dport 18180 reject" << true;
        QTest::newRow("nft other port") << "udp dport 53 drop" << false;
        QTest::newRow("nft accept") << "udp dport 18182 accept" << false;
        QTest::newRow("nft tcp") << "tcp dport 18182 drop" << false;
        QTest::newRow("iptables") << "-A INPUT -p udp -m udp --dport 18182 -j DROP" << true;
        QTest::newRow("iptables range")
            << "-A INPUT -p udp -m multiport --dports 18000:18200 -j REJECT" << true;
        QTest::newRow("iptables accept") << "-A INPUT -p udp --dport 18182 -j ACCEPT" << false;
        // A rule that excepts the port drops the other datagrams, not these.
        QTest::newRow("nft all but") << "udp dport != 18182 drop" << false;
        QTest::newRow("iptables all but") << "-A INPUT -p udp ! --dport 18182 -j DROP" << false;
        QTest::newRow("iptables all but, new form")
            << "-A INPUT -p udp -m udp --dport ! 18182 -j DROP" << false;
        // A chain that drops what no rule lets through.
        QTest::newRow("nft policy drop")
            << "chain input {\n type filter hook input priority filter; policy drop;\n}" << true;
        QTest::newRow("nft policy drop, ports let through")
            << "chain input {\n type filter hook input priority filter; policy drop;\n "
               "udp dport 18180-18183 accept\n}"
            << false;
        QTest::newRow("nft policy drop, one port let through")
            << "chain input {\n type filter hook input priority filter; policy drop;\n "
               "udp dport 18182 accept\n}"
            << true;
        QTest::newRow("nft output policy drop")
            << "chain output {\n type filter hook output priority filter; policy drop;\n}" << false;
        QTest::newRow("iptables policy drop") << "-P INPUT DROP" << true;
        QTest::newRow("iptables policy drop, ports let through")
            << "-P INPUT DROP\n-A INPUT -p udp -m multiport --dports 18180:18183 -j ACCEPT"
            << false;
    }
    void DroppingRules()
    {
        QFETCH(QString, line);
        QFETCH(bool, drops);
        const QStringList rules = Ctl::DroppingRules(QStringLiteral("table inet f {\n\t\t") + line +
                                                         QStringLiteral("\n}\n"),
                                                     {18180, 18181, 18182, 18183});
        QCOMPARE(rules.size(), drops ? 1 : 0);
    }

    // Who holds a port: the socket table's inode (IPv4 or IPv6), found among a process's open
    // files; the program is named by its executable's path, which a process cannot choose, and
    // by its own name only in quotes where the path cannot be read.
    void PortHolders()
    {
        QTemporaryDir proc;
        QDir root(proc.path());
        QVERIFY(root.mkpath(QStringLiteral("123/fd")) && root.mkpath(QStringLiteral("456/fd")) &&
                root.mkpath(QStringLiteral("789/fd")));
        auto write = [&root](const char* AFile, const QByteArray& AText) {
            QFile file(root.filePath(QString::fromLatin1(AFile)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(AText);
        };
        write("123/comm", "Quillon\n"); // a process may call itself anything
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/python3.11"),
                            root.filePath(QStringLiteral("123/exe"))));
        QVERIFY(QFile::link(QStringLiteral("socket:[4242]"),
                            root.filePath(QStringLiteral("123/fd/5"))));
        QVERIFY(
            QFile::link(QStringLiteral("/dev/null"), root.filePath(QStringLiteral("456/fd/1"))));
        write("789/comm", "versteckt\n");
        QVERIFY(QFile::link(QStringLiteral("socket:[7777]"),
                            root.filePath(QStringLiteral("789/fd/3"))));
        const QString head = QStringLiteral(
            "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
            "timeout inode ref pointer drops\n");
        const QString udp =
            head +
            QStringLiteral("  1: 00000000:4706 00000000:0000 07 00000000:00000000 "
                           "00:00000000 00000000     0        0 4242 2 0000000000000000 0\n"
                           "  2: 00000000:4707 00000000:0000 07 00000000:00000000 "
                           "00:00000000 00000000     0        0 9999 2 0000000000000000 0\n");
        const QString udp6 =
            head +
            QStringLiteral("  3: 00000000000000000000000000000000:4704 "
                           "00000000000000000000000000000000:0000 07 00000000:00000000 "
                           "00:00000000 00000000     0        0 7777 2 0000000000000000 0\n");
        const QList<Ctl::TPortHolder> holders = Ctl::PortHolders(18182, {udp, udp6}, proc.path());
        QCOMPARE(holders.size(), 1);
        QCOMPARE(holders.first().Program, QStringLiteral("/usr/bin/python3.11"));
        QCOMPARE(holders.first().Pid, 123);
        // An IPv6 socket holds the port as well.
        QCOMPARE(Ctl::PortHolders(18180, {udp, udp6}, proc.path()).first().Program,
                 QStringLiteral("\"versteckt\""));
        // Held by a process not to be seen; free.
        QCOMPARE(Ctl::PortHolders(18183, {udp, udp6}, proc.path()).first().Program, QString());
        QVERIFY(Ctl::PortHolders(18181, {udp, udp6}, proc.path()).isEmpty());
    }

    // As root, a folder of PATH does not decide which firewall tool runs.
    void SystemToolsOnlyFromTheSystem()
    {
        QTemporaryDir bin;
        QFile fake(bin.filePath(QStringLiteral("nft")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\necho planted\n");
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        const QString found = Ctl::SystemTool(QStringLiteral("nft"));
        qputenv("PATH", path);
        QVERIFY(!found.startsWith(bin.path()));
        QVERIFY(found.isEmpty() || found.startsWith(QLatin1String("/usr/sbin/")) ||
                found.startsWith(QLatin1String("/sbin/")));
    }
};

QUILLON_TEST(TestCtl)
#include "tst_Ctl.moc"

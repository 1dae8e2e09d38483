#include "Doctor.h"
#include "FreePorts.h"
#include "Protocol.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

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
                          QStringLiteral("SERVER")};

    int Run(QStringList AArguments)
    {
        AArguments << QStringLiteral("--ports") << QString::number(Base);
        return Ctl::Run(Context, AArguments);
    }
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
        QTest::newRow("update without delay") << QStringList{
            QStringLiteral("command"), QStringLiteral("127.0.0.1"), QStringLiteral("update")};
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

    // Who holds a port: the socket table's inode, found among a process's open files.
    void PortHolders()
    {
        QTemporaryDir proc;
        QDir root(proc.path());
        QVERIFY(root.mkpath(QStringLiteral("123/fd")) && root.mkpath(QStringLiteral("456/fd")));
        QFile comm(root.filePath(QStringLiteral("123/comm")));
        QVERIFY(comm.open(QIODevice::WriteOnly));
        comm.write("python3\n");
        comm.close();
        QVERIFY(QFile::link(QStringLiteral("socket:[4242]"),
                            root.filePath(QStringLiteral("123/fd/5"))));
        QVERIFY(
            QFile::link(QStringLiteral("/dev/null"), root.filePath(QStringLiteral("456/fd/1"))));
        const QString udp = QStringLiteral(
            "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
            "timeout inode ref pointer drops\n"
            "  1: 00000000:4706 00000000:0000 07 00000000:00000000 00:00000000 00000000     0      "
            "  "
            "0 4242 2 0000000000000000 0\n"
            "  2: 00000000:4707 00000000:0000 07 00000000:00000000 00:00000000 00000000     0      "
            "  "
            "0 9999 2 0000000000000000 0\n");
        const QList<Ctl::TPortHolder> holders = Ctl::PortHolders(18182, udp, proc.path());
        QCOMPARE(holders.size(), 1);
        QCOMPARE(holders.first().Program, QStringLiteral("python3"));
        QCOMPARE(holders.first().Pid, 123);
        // Held by a process not to be seen; free.
        QCOMPARE(Ctl::PortHolders(18183, udp, proc.path()).first().Program, QString());
        QVERIFY(Ctl::PortHolders(18180, udp, proc.path()).isEmpty());
    }
};

QUILLON_TEST(TestCtl)
#include "tst_Ctl.moc"

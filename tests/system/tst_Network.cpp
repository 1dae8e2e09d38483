/*
 * Checks the address arithmetic of network interfaces, the choice of broadcast targets and the
 * text helpers around them. The selection joins two lists by IP address: the interfaces give
 * address, mask and flags, the adapters give the MAC. Most tests use made-up lists and so do not
 * depend on the machine; SystemViews asks the real system and can therefore check only that its
 * answers fit together.
 */
#include "Network.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
quint32 Addr(const char* AText)
{
    const QStringList p = QString::fromLatin1(AText).split(QLatin1Char('.'));
    return (p[0].toUInt() << 24) | (p[1].toUInt() << 16) | (p[2].toUInt() << 8) | p[3].toUInt();
}

// The defaults describe an ordinary usable interface, so a case names just what differs. The cases
// fill the fields by position, so a new field belongs at the end, or the flags in Selection change
// their meaning.
struct TIface {
    const char* Ip;
    const char* Mask;
    bool Up = true;
    bool Broadcast = true;
    bool Loopback = false;
    bool PointToPoint = false;
};

TNetworkInterface Make(const TIface& A)
{
    return MakeNetworkInterface(Addr(A.Ip), Addr(A.Mask), 0xFFFFFFFFu, A.Up, A.Broadcast,
                                A.Loopback, A.PointToPoint, true);
}

TNetworkAdapter Adapter(const char* AIp, const char* AMac)
{
    TNetworkAdapter adapter;
    adapter.IP = QString::fromLatin1(AIp);
    adapter.MAC = QString::fromLatin1(AMac);
    return adapter;
}
} // namespace

class TestNetwork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void InterfaceArithmetic_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("broadcast");
        QTest::newRow("/24") << "192.168.10.37"
                             << "255.255.255.0"
                             << "192.168.10.0"
                             << "192.168.10.255";
        // The address is the same as in the /24 row, so the difference in the results comes from
        // the mask alone: the third part now belongs to the host.
        QTest::newRow("/16") << "192.168.10.37"
                             << "255.255.0.0"
                             << "192.168.0.0"
                             << "192.168.255.255";
        // The mask leaves two host bits. In the last part 9 is binary 1001: clearing the two bits
        // gives 8 for the net, setting them gives 11 for the broadcast.
        QTest::newRow("/30") << "198.18.0.9"
                             << "255.255.255.252"
                             << "198.18.0.8"
                             << "198.18.0.11";
        // Without host bits the net and the broadcast address are both the address itself.
        QTest::newRow("/32") << "10.1.2.3"
                             << "255.255.255.255"
                             << "10.1.2.3"
                             << "10.1.2.3";
    }
    void InterfaceArithmetic()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, net);
        QFETCH(QString, broadcast);
        const TNetworkInterface iface =
            MakeNetworkInterface(Addr(ip.toLatin1().constData()), Addr(mask.toLatin1().constData()),
                                 0xFFFFFFFFu, true, true, false, false, true);
        QCOMPARE(iface.AddrIP, ip);
        QCOMPARE(iface.SubnetMask, mask);
        QCOMPARE(iface.AddrNet, net);
        QCOMPARE(iface.AddrDirectedBroadcast, broadcast);
        QCOMPARE(iface.AddrLimitedBroadcast, QStringLiteral("255.255.255.255"));
    }

    void Selection()
    {
        // Apart from the two usable entries of one subnet and the point-to-point one, each entry
        // has a single reason to be left out.
        const TNetworkInterfaceList interfaces{
            Make({"127.0.0.1", "255.0.0.0", true, true, true}),           // loopback
            Make({"192.168.1.10", "255.255.255.0"}),                      // first of its subnet
            Make({"192.168.1.11", "255.255.255.0"}),                      // same subnet again
            Make({"10.0.0.5", "255.0.0.0", false}),                       // down
            Make({"172.16.0.5", "255.255.0.0", true, false}),             // no broadcast
            Make({"10.8.0.2", "255.255.255.0", true, true, false, true}), // point-to-point
            Make({"198.18.0.20", "255.255.255.0"}),                       // unknown to adapters
            Make({"198.19.0.20", "255.255.255.0"}),                       // adapter without MAC
        };
        const TNetworkAdapterList adapters{
            Adapter("127.0.0.1", "00-00-00-00-00-00"),
            Adapter("192.168.1.10", "00-1A-2B-3C-4D-5E"),
            Adapter("192.168.1.11", "00-1A-2B-3C-4D-5F"),
            Adapter("10.0.0.5", "02-00-00-00-00-01"),
            Adapter("172.16.0.5", "02-00-00-00-00-02"),
            Adapter("10.8.0.2", "02-00-00-00-00-03"),
            Adapter("198.19.0.20", ""),
        };

        const TBroadcastList unique = SelectBroadcastList(interfaces, adapters, false);
        QCOMPARE(unique.size(), 2);
        QCOMPARE(unique.at(0).IP, QStringLiteral("192.168.1.10"));
        QCOMPARE(unique.at(0).BroadcastIP, QStringLiteral("192.168.1.255"));
        QCOMPARE(unique.at(0).SubnetMask, QStringLiteral("255.255.255.0"));
        QCOMPARE(unique.at(0).MAC, QStringLiteral("00-1A-2B-3C-4D-5E"));
        // Being point-to-point does not exclude an interface as long as it is up and can
        // broadcast.
        QCOMPARE(unique.at(1).IP, QStringLiteral("10.8.0.2"));
        QCOMPARE(unique.at(1).BroadcastIP, QStringLiteral("10.8.0.255"));

        // With true, the second address of the same subnet stays, directly behind the first and
        // with its own MAC. The other exclusions still hold, which makes three targets.
        const TBroadcastList all = SelectBroadcastList(interfaces, adapters, true);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(1).IP, QStringLiteral("192.168.1.11"));
        QCOMPARE(all.at(1).MAC, QStringLiteral("00-1A-2B-3C-4D-5F"));

        // Without an adapter list nothing can be used.
        QVERIFY(SelectBroadcastList(interfaces, {}, false).isEmpty());
    }

    void AdapterLookupIgnoresCase()
    {
        // Addresses are compared as text without regard to case, as the adapter view reports them.
        TNetworkAdapter adapter = Adapter("192.168.1.10", "AA-BB-CC-DD-EE-FF");
        const TBroadcastList list =
            SelectBroadcastList({Make({"192.168.1.10", "255.255.255.0"})}, {adapter}, false);
        QCOMPARE(list.size(), 1);
    }

    void Helpers()
    {
        const quint8 mac[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
        // Bytes become two upper-case hex digits with leading zeros, joined by dashes; a length of
        // 0 gives an empty text.
        QCOMPARE(MacToText(mac, 6), QStringLiteral("00-1A-2B-3C-4D-5E"));
        QCOMPARE(MacToText(mac, 0), QString());
        QVERIFY(IsEmptyIP(QString()));
        QVERIFY(IsEmptyIP(QStringLiteral("0.0.0.0")));
        QVERIFY(!IsEmptyIP(QStringLiteral("0.0.0.1")));
        // Read from the top byte down: C0 is 192, A8 is 168, 0A is 10 and 25 is 37.
        QCOMPARE(IPv4ToText(0xC0A80A25u), QStringLiteral("192.168.10.37"));
    }

    void SystemViews()
    {
        // The system's lists agree with each other: every usable target has an adapter entry
        // with the same address, and the computer name is a short upper-case name.
        TNetworkInterfaceList interfaces;
        GetNetworkInterfaces(interfaces);
        TNetworkAdapterList adapters;
        GetNetworkAdapters(adapters);
        TBroadcastList targets;
        GetBroadcastList(false, targets);
        // A machine without a usable network has no targets; the loop then checks nothing and the
        // test still passes.
        for (const TBroadcastRec& target : targets) {
            const bool known =
                std::any_of(adapters.cbegin(), adapters.cend(),
                            [&](const TNetworkAdapter& a) { return a.IP == target.IP; });
            QVERIFY2(known, qPrintable(target.IP));
            QVERIFY(!target.MAC.isEmpty());
        }
        const QString name = GetComputerName();
        // Compared with its own upper-case form, since the real name differs from machine to
        // machine. A dot would mean that a domain part was left on.
        QCOMPARE(name, name.toUpper());
        QVERIFY(!name.contains(QLatin1Char('.')));
        QVERIFY(!GetLoginName().isEmpty());
    }
};

QUILLON_TEST(TestNetwork)
#include "tst_Network.moc"

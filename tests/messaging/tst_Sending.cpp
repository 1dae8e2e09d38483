/*
 * Tests the path of an outgoing message, from looking up a computer's address, through sending the
 * datagram and its copies, to the receipt, and also the rule for whose commands are accepted. The
 * resolver gets a table instead of the system's lookup, and the sender works on loopback with a
 * peer socket that the test reads. Receipts are handed to the sender by direct calls, never
 * through the network. The clocks that stamp times are moved by hand, while waits and time-outs
 * run in real time, so the tests need a running event loop and some take seconds.
 */
#include "CommandSource.h"
#include "FakeClock.h"
#include "MessageSender.h"
#include "NameResolver.h"
#include "Protocol.h"
#include "TestRegistry.h"
#include "UdpEndpoint.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <memory>

namespace {
// A lookup that knows a fixed table and answers after ADelayMs.
TNameResolver::TLookup FakeLookup(QHash<QString, QHostAddress> ATable, int ADelayMs = 0)
{
    // The table is captured by copy, so callers may pass a temporary. The answer comes from a
    // timer, so even with a delay of 0 it arrives only once the event loop runs, never inside the
    // call. AContext owns the wait: if it is destroyed first, the answer is dropped. An unknown
    // name gives an empty list, not a missing answer.
    return [ATable, ADelayMs](const QString& AName, QObject* AContext,
                              std::function<void(QList<QHostAddress>)> AResult) {
        QTimer::singleShot(ADelayMs, AContext, [ATable, AName, AResult] {
            AResult(ATable.contains(AName) ? QList<QHostAddress>{ATable.value(AName)}
                                           : QList<QHostAddress>{});
        });
    };
}

QHostAddress Resolve(TNameResolver& AResolver, const QString& AName, const QString& AUser = {})
{
    QHostAddress result(QStringLiteral("255.255.255.255"));
    bool done = false;
    int calls = 0;
    AResolver.Resolve(AName, AUser, [&](const QHostAddress& A) {
        result = A;
        done = true;
        ++calls;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        return QHostAddress(QStringLiteral("255.255.255.253"));
    // Gives a second, wrong callback time to arrive. Without this pause, a resolver that answers
    // once from memory and again from the lookup would go unnoticed.
    QTest::qWait(50);
    return calls == 1 ? result : QHostAddress(QStringLiteral("255.255.255.254"));
}
// A sender on loopback and the peer socket its messages go to.
struct TSendRig {
    // The order of these members matters: Sender is declared last and so destroyed first, while
    // the endpoint, the resolver and the clock it was built with still exist.
    TFakeClock Clock;
    TUdpEndpoint Endpoint{QStringLiteral("UdpS1Text")};
    QUdpSocket Peer;
    TNameResolver Resolver;
    std::unique_ptr<TMessageSender> Sender;
    // False if either socket could not be opened. Each test that uses the rig checks it before
    // sending.
    bool Ready = false;

    TSendRig()
    {
        Endpoint.Configure(QHostAddress::LocalHost, 0, false, false);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // The peer is bound only if the endpoint opened.
        Ready = Endpoint.Open() && Peer.bind(QHostAddress::LocalHost, 0);
        // Built only after the bind, because the peer's port number, to which the sender is to
        // send, is not known earlier.
        Sender = std::make_unique<TMessageSender>(Endpoint, Resolver, Clock, Peer.localPort());
    }
};
} // namespace

class TestSending : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ResolverThenPresenceAddress()
    {
        TNameResolver resolver;
        qint64 now = 0;
        // Captured by reference, so a later change to the variable moves the resolver's time
        // without any waiting.
        resolver.SetNow([&now] { return now; });
        resolver.SetLookup(
            FakeLookup({{QStringLiteral("KNOWN"), QHostAddress(QStringLiteral("10.0.0.1"))}}));
        QCOMPARE(Resolve(resolver, QStringLiteral("KNOWN")),
                 QHostAddress(QStringLiteral("10.0.0.1")));
        // Neither the table nor a presence knows the name yet, so the answer is a null address.
        QVERIFY(Resolve(resolver, QStringLiteral("UNKNOWN")).isNull());
        // Remembered as "Unknown" but asked for as "UNKNOWN" below: letter case must not matter
        // for names.
        resolver.Remember(QStringLiteral("Unknown"), QStringLiteral("u"),
                          QHostAddress(QStringLiteral("10.0.0.9")));
        QCOMPARE(Resolve(resolver, QStringLiteral("UNKNOWN")),
                 QHostAddress(QStringLiteral("10.0.0.9")));
        // A fresh presence address wins over the resolver: that workstation is there now.
        resolver.Remember(QStringLiteral("KNOWN"), QStringLiteral("k"),
                          QHostAddress(QStringLiteral("10.0.0.2")));
        QCOMPARE(Resolve(resolver, QStringLiteral("KNOWN")),
                 QHostAddress(QStringLiteral("10.0.0.2")));
        // Heard long ago, it gives way to the resolver's answer.
        now += TNameResolver::FreshMs + 1;
        QCOMPARE(Resolve(resolver, QStringLiteral("KNOWN")),
                 QHostAddress(QStringLiteral("10.0.0.1")));
        // The table holds only KNOWN, so this address can come only from the text itself.
        QCOMPARE(Resolve(resolver, QStringLiteral("192.168.5.5")),
                 QHostAddress(QStringLiteral("192.168.5.5")));
        // The names remembered are bounded; the one heard from last is among them.
        for (int i = 0; i < TNameResolver::MaxRemembered + 50; ++i)
            resolver.Remember(QStringLiteral("FLOOD%1").arg(i), QStringLiteral("u"),
                              QHostAddress(quint32(i + 1)));
        // The clock stands still during the loop, so only the order of the calls tells old from
        // new. The loop stores 50 names more than fit: the first must be gone, while the last,
        // with index MaxRemembered + 49 and therefore address number MaxRemembered + 50, must
        // remain.
        QVERIFY(resolver.Remembered(QStringLiteral("FLOOD0")).isNull());
        QCOMPARE(
            resolver.Remembered(QStringLiteral("FLOOD%1").arg(TNameResolver::MaxRemembered + 49)),
            QHostAddress(quint32(TNameResolver::MaxRemembered + 50)));
        // IPv6 sources are not remembered.
        resolver.Remember(QStringLiteral("V6"), QStringLiteral("u"),
                          QHostAddress(QStringLiteral("::1")));
        QVERIFY(resolver.Remembered(QStringLiteral("V6")).isNull());
    }

    // Where a message for another computer may go: never back to this workstation, and to the
    // right one of two computers that share a name.
    void NeverToThisWorkstation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        // An empty string stands for a null address: the message goes nowhere.
        QTest::addColumn<QString>("expected");
        // The system resolves "localhost" and this workstation's own name to itself; "twin" has
        // presence from 10.0.0.5 (login anna) and 10.0.0.6 (login bert).
        QTest::newRow("localhost, heard on the network") << "localhost"
                                                         << ""
                                                         << "10.0.0.8";
        // Both sources fail here: the lookup gives loopback, and the only presence under this name
        // came from loopback too.
        QTest::newRow("localhost, never heard") << "LOCALHOST2"
                                                << ""
                                                << "";
        QTest::newRow("a name the system gives an own address") << "ALIAS"
                                                                << ""
                                                                << "";
        // The one name that may lead to this workstation is its own, so a message deliberately
        // addressed to oneself still works.
        QTest::newRow("this workstation itself") << "OWNPC"
                                                 << ""
                                                 << "192.168.1.10";
        QTest::newRow("twin, anna") << "TWIN"
                                    << "anna"
                                    << "10.0.0.5";
        // The presence was stored with the login "Bert", so logins are compared without regard to
        // case as well.
        QTest::newRow("twin, bert") << "TWIN"
                                    << "bert"
                                    << "10.0.0.6";
        // Without a login the latest presence decides: Bert's was stored after Anna's.
        QTest::newRow("twin, whoever was heard last") << "TWIN"
                                                      << ""
                                                      << "10.0.0.6";
        // An address typed as such is taken as meant, although the same address is refused when it
        // comes from looking up ALIAS.
        QTest::newRow("an own address given as such") << "192.168.1.10"
                                                      << ""
                                                      << "192.168.1.10";
    }

    void NeverToThisWorkstation()
    {
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, expected);
        TNameResolver resolver;
        qint64 now = 0;
        resolver.SetNow([&now] { return now; });
        const QHostAddress own(QStringLiteral("192.168.1.10"));
        // Tells the resolver its own name and how to recognise its own addresses. The check covers
        // loopback as well as the card's address, since a lookup may return either for this
        // machine.
        resolver.SetOwn(QStringLiteral("OWNPC"),
                        [own](const QHostAddress& A) { return A.isLoopback() || A.isEqual(own); });
        resolver.SetLookup(FakeLookup({{QStringLiteral("localhost"), QHostAddress::LocalHost},
                                       {QStringLiteral("LOCALHOST2"), QHostAddress::LocalHost},
                                       {QStringLiteral("ALIAS"), own},
                                       {QStringLiteral("OWNPC"), own}}));
        resolver.Remember(QStringLiteral("localhost"), QStringLiteral("x"),
                          QHostAddress(QStringLiteral("10.0.0.8")));
        // "twin" and "TWIN" are one name with two logins. Both entries must be kept side by side;
        // if the second replaced the first, the row for anna would get 10.0.0.6.
        resolver.Remember(QStringLiteral("twin"), QStringLiteral("anna"),
                          QHostAddress(QStringLiteral("10.0.0.5")));
        resolver.Remember(QStringLiteral("TWIN"), QStringLiteral("Bert"),
                          QHostAddress(QStringLiteral("10.0.0.6")));
        // A presence of the own name from a loopback address is no help either.
        resolver.Remember(QStringLiteral("LOCALHOST2"), QStringLiteral("x"),
                          QHostAddress::LocalHost);
        // Not fresh: the resolver is asked first.
        now += TNameResolver::FreshMs + 1;
        QCOMPARE(Resolve(resolver, name, login),
                 expected.isEmpty() ? QHostAddress() : QHostAddress(expected));
    }

    void SlowResolverFallsBackWithoutWaitingLong()
    {
        TNameResolver resolver;
        // The answer would take 20 s, far longer than the resolver may wait, so whatever comes
        // back in time was not taken from this table.
        resolver.SetLookup(FakeLookup(
            {{QStringLiteral("SLOW"), QHostAddress(QStringLiteral("10.0.0.1"))}}, 20000));
        qint64 now = 0;
        resolver.SetNow([&now] { return now; });
        resolver.Remember(QStringLiteral("SLOW"), QStringLiteral("u"),
                          QHostAddress(QStringLiteral("10.0.0.7")));
        now += TNameResolver::FreshMs + 1; // heard long ago: the resolver is asked
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(Resolve(resolver, QStringLiteral("SLOW")),
                 QHostAddress(QStringLiteral("10.0.0.7")));
        QVERIFY(timer.elapsed() < 4000); // the grace time, not the resolver's 20 s
        // Without a remembered address the resolver gets its time-out, then nothing.
        timer.restart();
        // The lookup's empty answer is also 20 s away, so the null address has to come from the
        // resolver's own time-out. The lower bound shows that it really waited. The helper gives
        // up after 5 s with a non-null address, so an answer later than that fails the first check
        // already.
        QVERIFY(Resolve(resolver, QStringLiteral("NOBODY")).isNull());
        QVERIFY(timer.elapsed() >= 1800 && timer.elapsed() < 8000);
    }

    void ReceiptCompletesTheSend()
    {
        TSendRig rig;
        QVERIFY(rig.Ready);
        QUdpSocket& peer = rig.Peer;
        TMessageSender& sender = *rig.Sender;
        rig.Resolver.SetLookup(
            FakeLookup({{QStringLiteral("PCB"), QHostAddress(QHostAddress::LocalHost)}}));
        QSignalSpy finished(&sender, &TMessageSender::Finished);

        // The fields are the recipient's name, the login, the identifier and the finished
        // datagram. The two optional ones, whether copies may go and how a seal is checked, are
        // left out here.
        sender.Start({QStringLiteral("PCB"), QStringLiteral("b"), QStringLiteral("0000ABCD"),
                      QStringLiteral("QL1|a|A|PCA|Hallo|0000ABCD")});
        // Busy from the call on, although the address is still being looked up and nothing has
        // been sent.
        QVERIFY(sender.IsSending());
        QTRY_VERIFY(peer.hasPendingDatagrams());
        QCOMPARE(peer.receiveDatagram().data(), QByteArray("QL1|a|A|PCA|Hallo|0000ABCD"));
        sender.Start({QStringLiteral("PCC"),
                      {},
                      QStringLiteral("1"),
                      QStringLiteral("x")}); // ignored while busy
        // Still the first recipient: the second call neither replaced the running send nor queued
        // itself.
        QCOMPARE(sender.ErwarteterAckPC(), QStringLiteral("PCB"));

        // Name and identifier must both fit. A receipt that misses on either one is ignored and
        // leaves the wait running.
        sender.Receipt(QStringLiteral("PCX"), QStringLiteral("0000ABCD")); // other PC: no
        sender.Receipt(QStringLiteral("PCB"), QStringLiteral("0000ABCE")); // other id: no
        QCOMPARE(finished.size(), 0);
        // The round trip is measured with this clock, so it is exactly 7 ms below, however long
        // the test really took.
        rig.Clock.Advance(7);
        // Letter case does not matter, nor the address it comes from (a recipient on cable and
        // Wi-Fi answers from either): the address proves nothing a neighbour could not forge.
        sender.Receipt(QStringLiteral("pcb"), QStringLiteral("0000abcd"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!sender.IsSending());
        QVERIFY(sender.EmpfangenS());
        QCOMPARE(sender.LastRoundTripMs(), 7u);
        QCOMPARE(sender.ErwarteterAckPC(), QString());
        // A late receipt after the end changes nothing.
        sender.Receipt(QStringLiteral("PCB"), QStringLiteral("0000ABCD"));
        QCOMPARE(finished.size(), 1);

        // A sealed message counts only a receipt whose seal proves the opening.
        sender.Start({QStringLiteral("PCB"), QStringLiteral("b"), QStringLiteral("0000ABCF"),
                      QStringLiteral("QL1|a|A|PCA||0000ABCF|QLS1|b|PCB|0xyz"), false,
                      [](const QString& ASeal) {
                          return ASeal == QLatin1String("echt");
                      }});
        QTRY_VERIFY(peer.hasPendingDatagrams());
        peer.receiveDatagram();
        // Neither a receipt without a seal nor one with a wrong seal ends the send, not even as a
        // failure; the wait goes on, so the proper receipt after them still counts.
        sender.Receipt(QStringLiteral("PCB"), QStringLiteral("0000ABCF"));
        sender.Receipt(QStringLiteral("PCB"), QStringLiteral("0000ABCF"), QStringLiteral("falsch"));
        QCOMPARE(finished.size(), 1);
        sender.Receipt(QStringLiteral("PCB"), QStringLiteral("0000ABCF"), QStringLiteral("echt"));
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(0).toBool(), true);
    }

    // While no receipt comes, the same datagram goes again within the wait; a receipt for any
    // copy ends the wait and the copies.
    void CopiesWithinTheWait()
    {
        TSendRig rig;
        QVERIFY(rig.Ready);
        QUdpSocket& peer = rig.Peer;
        TMessageSender& sender = *rig.Sender;
        QSignalSpy finished(&sender, &TMessageSender::Finished);
        const QByteArray datagram("QL1|a|A|PCA|Hallo|0000ABCD");

        sender.Start({QStringLiteral("127.0.0.1"),
                      {},
                      QStringLiteral("0000ABCD"),
                      QString::fromLatin1(datagram),
                      true});
        QList<QByteArray> copies;
        // The lambda is called again on each poll, so the peer is emptied while the wait runs. It
        // reads before it looks at the signal, so copies that have arrived by the end are still
        // collected in the last round.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                while (peer.hasPendingDatagrams())
                    copies << peer.receiveDatagram().data();
                return finished.size() == 1;
            }(),
            8000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // The first datagram and one copy for each entry of ResendAtMs, byte for byte the same:
        // the recipient can recognise a copy only if identifier and text are unchanged.
        QCOMPARE(copies, QList<QByteArray>(1 + int(TMessageSender::ResendAtMs.size()), datagram));
        QCOMPARE(sender.LastSendCount(), 1 + int(TMessageSender::ResendAtMs.size()));

        // The receipt answers the second copy: the wait ends there, and no copy follows.
        sender.Start({QStringLiteral("127.0.0.1"),
                      {},
                      QStringLiteral("0000ABCE"),
                      QStringLiteral("QL1|a|A|PCA|Noch|0000ABCE"),
                      true});
        QTRY_VERIFY(peer.hasPendingDatagrams());
        peer.receiveDatagram();
        QTRY_VERIFY_WITH_TIMEOUT(peer.hasPendingDatagrams(), 2000);
        peer.receiveDatagram();
        // The recipient was given as an address, so the receipt has to carry that same text as its
        // name.
        sender.Receipt(QStringLiteral("127.0.0.1"), QStringLiteral("0000ABCE"));
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(0).toBool(), true);
        QTest::qWait(1300);
        QVERIFY(!peer.hasPendingDatagrams());

        // A peer that does not announce that it files a copy once gets the message once: it
        // would file every copy as a new message.
        sender.Start({QStringLiteral("127.0.0.1"),
                      {},
                      QStringLiteral("0000ABCF"),
                      QStringLiteral("QL1|a|A|PCA|Einmal|0000ABCF"),
                      false});
        // Waits for the failure before counting, so that a copy sent at any time within the wait
        // would be in the peer's queue by then.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 8000);
        int plain = 0;
        while (peer.hasPendingDatagrams()) {
            peer.receiveDatagram();
            ++plain;
        }
        QCOMPARE(plain, 1);
        QCOMPARE(sender.LastSendCount(), 1);
    }

    // Receipt is not called in this test, so each send ends through the time-out, a failed lookup
    // or the abort.
    void NoReceiptFailsAfterTheWait()
    {
        // Never advanced. The time-out must come all the same, so it runs on a real timer and not
        // on this clock.
        TFakeClock clock;
        TUdpEndpoint endpoint(QStringLiteral("UdpS1Text"));
        endpoint.Configure(QHostAddress::LocalHost, 0, false, false);
        QVERIFY(endpoint.Open());
        TNameResolver resolver;
        TMessageSender sender(endpoint, resolver, clock, 9);
        QSignalSpy finished(&sender, &TMessageSender::Finished);
        QElapsedTimer timer;
        timer.start();
        sender.Start(
            {QStringLiteral("127.0.0.1"), {}, QStringLiteral("1"), QStringLiteral("QL1|x")});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 8000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // Never early; late only by what a busy machine adds.
        QVERIFY2(timer.elapsed() >= TMessageSender::ReceiptTimeoutMs - 2 && timer.elapsed() < 6000,
                 qPrintable(QString::number(timer.elapsed())));

        // An unknown name fails without waiting for a receipt; so does an abort.
        resolver.SetLookup(FakeLookup({}));
        sender.Start({QStringLiteral("NOBODY"), {}, QStringLiteral("2"), QStringLiteral("QL1|x")});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 4000);
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        sender.Start(
            {QStringLiteral("127.0.0.1"), {}, QStringLiteral("3"), QStringLiteral("QL1|x")});
        // Lets the send get past the address lookup, so that the abort meets it while it waits for
        // a receipt.
        QTest::qWait(50);
        sender.Abort();
        // Checked without a wait in between: Abort reports the failure before it returns.
        QCOMPARE(finished.size(), 3);
        QCOMPARE(finished.at(2).at(0).toBool(), false);
        QTest::qWait(2600);
        QCOMPARE(finished.size(), 3); // the aborted send's timer does not fire again
    }

    void CommandSources_data()
    {
        // With an empty list, the sender must lie in the subnet of an interface that is up. With
        // addresses in the list, only these count and the subnets no longer matter.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own subnet") << "192.168.1.77"
                                    << "" << true;
        QTest::newRow("second card's subnet") << "10.20.30.40"
                                              << "" << true;
        QTest::newRow("loopback") << "127.0.0.1"
                                  << "" << true;
        QTest::newRow("foreign") << "192.168.2.1"
                                 << "" << false;
        QTest::newRow("down interface") << "172.16.0.9"
                                        << "" << false;
        QTest::newRow("listed") << "192.168.1.5"
                                << "192.168.1.5, 192.168.1.6" << true;
        // On the own subnet and refused all the same, because the list takes the place of the
        // subnet rule. Semicolons separate entries just as commas do.
        QTest::newRow("not listed") << "192.168.1.7"
                                    << "192.168.1.5;192.168.1.6" << false;
        // An administrator's tool on another subnet, listed by name.
        QTest::newRow("listed on another subnet") << "192.168.9.9"
                                                  << "192.168.9.9" << true;
        // None of the pieces is an address, so the parsed list is empty and the subnet decides
        // again.
        QTest::newRow("list of junk only") << "192.168.1.7"
                                           << "junk ,, ;" << true;
    }
    void CommandSources()
    {
        QFETCH(QString, peer);
        QFETCH(QString, allowed);
        QFETCH(bool, accepted);
        // The interfaces are built from IPv4 addresses as 32-bit numbers, so the texts are
        // converted first.
        auto addr = [](const char* A) {
            return QHostAddress(QString::fromLatin1(A)).toIPv4Address();
        };
        // Two cards, loopback and a card that is down. The last differs from the first two in its
        // first flag, which says whether the interface is up.
        const TNetworkInterfaceList interfaces{
            MakeNetworkInterface(addr("192.168.1.10"), addr("255.255.255.0"), 0, true, true, false,
                                 false, true),
            MakeNetworkInterface(addr("10.20.0.1"), addr("255.255.0.0"), 0, true, true, false,
                                 false, true),
            MakeNetworkInterface(addr("127.0.0.1"), addr("255.0.0.0"), 0, true, false, true, false,
                                 false),
            MakeNetworkInterface(addr("172.16.0.1"), addr("255.255.0.0"), 0, false, true, false,
                                 false, true)};
        QCOMPARE(CommandSourceAllowed(QHostAddress(peer), interfaces, ParseAddressList(allowed)),
                 accepted);
    }
};

// The moc file has to be included below because the class with Q_OBJECT is defined in this source
// file and not in a header; its slots and signals would otherwise have no generated code.
QUILLON_TEST(TestSending)
#include "tst_Sending.moc"

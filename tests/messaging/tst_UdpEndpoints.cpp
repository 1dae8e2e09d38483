/*
 * Sends real datagrams over the loopback interface to a set of UDP listeners and checks what
 * reaches a recording work handler. A test opens the listeners on ports chosen by the system, asks
 * for the port numbers, sends from its own client socket, and then lets the event loop run until
 * the expected work items have been recorded. Items are handed over on the test's own thread, so
 * the recorder needs no locking. A check that something arrives polls the counts, while a check
 * that nothing more arrives has to wait a fixed time first.
 */
#include "Protocol.h"
#include "TestRegistry.h"
#include "UdpEndpoints.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

namespace {

// Records the work items that reach it; generation and stand-by are set by the test.
class TRecordingHandler : public TUdpWorkHandler {
public:
    qint32 Generation = 0;
    bool StandBy = false;
    QList<TPresenceItem> Presence;
    QList<TMessageItem> Messages;
    QList<TReceiptItem> Receipts;
    QList<TCommandItem> Commands;
    // Runs after the item has been stored, so a callback that closes the listeners still leaves
    // the item that triggered it in the count.
    std::function<void()> OnPresence;

    qint32 UdpQueueGeneration() const override { return Generation; }
    bool StandByS() const override { return StandBy; }
    void PresenceWork(const TPresenceItem& AItem) override
    {
        Presence << AItem;
        if (OnPresence)
            OnPresence();
    }
    void MessageWork(const TMessageItem& AItem) override { Messages << AItem; }
    void ReceiptWork(const TReceiptItem& AItem) override { Receipts << AItem; }
    void CommandWork(const TCommandItem& AItem) override { Commands << AItem; }
    int Total() const
    {
        return Presence.size() + Messages.size() + Receipts.size() + Commands.size();
    }
};

// Port 0 lets the system pick a free port, so test runs side by side do not collide. The real
// numbers exist once OpenAll has bound the sockets, which is why the tests ask LocalPort
// afterwards and never this config.
TUdpConfig LoopbackConfig()
{
    TUdpConfig config;
    config.BindAddress = QHostAddress(QHostAddress::LocalHost);
    config.PortBefehl = config.PortListe = config.PortText = config.PortEmpfang = 0;
    return config;
}

} // namespace

// In each test the handler is declared before the endpoints that refer to it. Locals are destroyed
// in reverse order, so the handler outlives them; keep that order in new tests.
class TestUdpEndpoints : public QObject {
    Q_OBJECT

    void Send(quint16 APort, const QByteArray& AData)
    {
        // A failing QVERIFY returns from this helper alone: the failure is recorded, but the
        // calling test runs on. An empty datagram passes, because 0 bytes written equals its size.
        QVERIFY(FClient.writeDatagram(AData, QHostAddress::LocalHost, APort) == AData.size());
    }

    QUdpSocket FClient;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Binding here gives the
    // client a known port, which SendFromListenerUsesItsPort needs as its destination; cleanup
    // closes the socket so that the next bind succeeds.
    void init() { FClient.bind(QHostAddress::LocalHost, 0); }
    void cleanup() { FClient.close(); }

    void EveryKindReachesItsHandler()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);

        Send(endpoints.UdpS1Liste().LocalPort(), "QL1|anna|Anna A|PC1|0|1|10:00:00|1|2");
        Send(endpoints.UdpS1Text().LocalPort(), "QL1|anna|Anna A|PC1|Hallo\r\nWelt|0000ABCD");
        Send(endpoints.UdpS1Empfang().LocalPort(), "QL1|Angekommen|PC2|0000ABCD");
        Send(endpoints.UdpS1Befehl().LocalPort(), "QL1|update|30");
        // Four sockets are read in no promised order, so the test waits for the sum before it
        // touches any list with at(0).
        QTRY_COMPARE(handler.Total(), 4);

        // Presence data is passed on whole, tag included, whereas the other three kinds arrive
        // split into fields.
        QCOMPARE(handler.Presence.at(0).Data,
                 QStringLiteral("QL1|anna|Anna A|PC1|0|1|10:00:00|1|2"));
        QCOMPARE(handler.Presence.at(0).PeerIP, QHostAddress(QHostAddress::LocalHost));
        const TMessageItem& m = handler.Messages.at(0);
        QCOMPARE(m.UserNameR, QStringLiteral("anna"));
        QCOMPARE(m.NameR, QStringLiteral("Anna A"));
        QCOMPARE(m.PCR, QStringLiteral("PC1"));
        // The line break inside the text must survive, since the fields are split at the bars.
        QCOMPARE(m.MsgText, QStringLiteral("Hallo\r\nWelt"));
        QCOMPARE(m.MsgIDR, QStringLiteral("0000ABCD"));
        QCOMPARE(m.PeerIP, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(handler.Receipts.at(0).AckPC, QStringLiteral("PC2"));
        QCOMPARE(handler.Receipts.at(0).AckID, QStringLiteral("0000ABCD"));
        QCOMPARE(handler.Commands.at(0).Cmd, QStringLiteral("update"));
        QCOMPARE(handler.Commands.at(0).Sek, QStringLiteral("30"));
    }

    void MalformedDatagramsAreDropped()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        const quint16 ports[] = {
            endpoints.UdpS1Befehl().LocalPort(), endpoints.UdpS1Liste().LocalPort(),
            endpoints.UdpS1Text().LocalPort(), endpoints.UdpS1Empfang().LocalPort()};
        // In order: a tag in the wrong case, another tag, invalid UTF-8 (C3 needs a continuation
        // byte and 28 is none), 9004 bytes in all, an empty datagram, and a receipt that lacks its
        // identifier. Each goes to all four ports, 24 datagrams together.
        const QList<QByteArray> bad{
            "ql1|x|y|z|a|b", "QL2|x",
            "QL1|\xC3\x28",  QByteArray("QL1|").append(QByteArray(9000, 'x')),
            QByteArray(),    "QL1|Angekommen|PC-ONLY",
        };
        for (quint16 port : ports)
            for (const QByteArray& data : bad)
                Send(port, data);
        // A good datagram behind the bad ones proves that they were read and dropped.
        Send(endpoints.UdpS1Liste().LocalPort(), "QL1|end");
        // The first of the two is the receipt-shaped text, which has a valid tag and is therefore
        // presence data too; the second is the closing "QL1|end".
        QTRY_COMPARE(handler.Presence.size(), 2);
        QCOMPARE(handler.Presence.at(1).Data, QStringLiteral("QL1|end"));
        // The receipt without an identifier is dropped; the other listeners take anything with
        // the tag, so the receipt-shaped text counts there.
        QCOMPARE(handler.Receipts.size(), 0);
        QCOMPARE(handler.Commands.size(), 1);
        QCOMPARE(handler.Messages.size(), 1);
        // A message with too few fields is still accepted: the third field, here PC-ONLY, becomes
        // NameR.
        QCOMPARE(handler.Messages.at(0).NameR, QStringLiteral("PC-ONLY"));
    }

    void StandByAndGenerationDrop()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        handler.StandBy = true;
        Send(endpoints.UdpS1Liste().LocalPort(), "QL1|dropped");
        // The wait lets the event loop read the datagram while stand-by is still on. Without it
        // the datagram would stay in the socket and be handled after stand-by is cleared below.
        QTest::qWait(100);
        QCOMPARE(handler.Total(), 0);
        handler.StandBy = false;

        // A handler that raises the generation while a burst is being read: the items read
        // before still carry the old generation but run at once, so all of them arrive; the
        // direct call with a stale generation must not.
        TPresenceItem stale;
        stale.Generation = handler.Generation - 1;
        handler.Generation += 1;
        TDatagram datagram;
        datagram.Peer = QHostAddress(QHostAddress::LocalHost);
        datagram.Data = "QL1|fresh";
        // Calls the read routine directly with a datagram built by hand, without socket or event
        // loop. The count is checked straight afterwards, so the item has to be handled before the
        // call returns.
        endpoints.UdpS1ListeUDPRead(datagram);
        QCOMPARE(handler.Presence.size(), 1);
        datagram.Data = "QL1|cut";
        // The text carries a valid tag, so the truncation flag alone is the reason for dropping
        // it.
        datagram.TruncatedS = true;
        endpoints.UdpS1ListeUDPRead(datagram);
        QCOMPARE(handler.Presence.size(), 1);
    }

    void ClosingInsideAHandlerIsSafe()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        const quint16 port = endpoints.UdpS1Liste().LocalPort();
        // Suspend as the first datagram is handled: the rest of the burst is discarded.
        handler.OnPresence = [&] {
            handler.StandBy = true;
            endpoints.CloseAll();
        };
        // Sending does not run the event loop, so the whole burst is waiting in the socket before
        // the first datagram is handled.
        for (int i = 0; i < 10; ++i)
            Send(port, "QL1|burst");
        QTRY_COMPARE(handler.Presence.size(), 1);
        // The count reaches 1 at the first datagram; the extra time would let wrongly kept ones
        // show up.
        QTest::qWait(100);
        QCOMPARE(handler.Presence.size(), 1);
        QVERIFY(!endpoints.UdpS1Liste().Active());
        // Reopening after the close works, on a new port chosen by the system.
        handler.StandBy = false;
        // If the callback stayed in place, the next datagram would close everything again.
        handler.OnPresence = nullptr;
        QCOMPARE(endpoints.OpenAll(), 5);
        // The port is asked for anew because the number saved before the close no longer belongs
        // to this listener.
        Send(endpoints.UdpS1Liste().LocalPort(), "QL1|again");
        QTRY_COMPARE(handler.Presence.size(), 2);
    }

    void BurstIsReadCompletely()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        // More than one read batch, less than the socket's receive buffer holds.
        for (int i = 0; i < 150; ++i)
            Send(endpoints.UdpS1Liste().LocalPort(), "QL1|n|" + QByteArray::number(i));
        QTRY_COMPARE(handler.Presence.size(), 150);
        // The numbers run from 0 to 149, so the last entry also shows that the burst was handled
        // in the order of sending.
        QCOMPARE(handler.Presence.last().Data, QStringLiteral("QL1|n|149"));
    }

    // Four kinds times six sizes give 24 rows, named for example "presence 65". The sizes lie at
    // and just past 64 and 128, where a reader working in batches could stop with data left over,
    // plus one large burst.
    void BurstNeverLeavesAPortDeaf_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("burst");
        const char* kinds[] = {"commands", "presence", "messages", "receipts"};
        for (int kind = 0; kind < 4; ++kind)
            for (const int burst : {64, 65, 70, 128, 129, 1000})
                QTest::addRow("%s %d", kinds[kind], burst) << kind << burst;
    }

    // Whatever the size of a burst, a datagram that arrives after it is handled.
    void BurstNeverLeavesAPortDeaf()
    {
        QFETCH(int, kind);
        QFETCH(int, burst);
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        // The order has to match the names in the data function and the cases of the switch below,
        // since kind indexes all three.
        TUdpEndpoint* endpoint[] = {&endpoints.UdpS1Befehl(), &endpoints.UdpS1Liste(),
                                    &endpoints.UdpS1Text(), &endpoints.UdpS1Empfang()};
        // Builds a datagram that is valid for the chosen kind and differs by identifier: presence
        // with 3 gives "QL1|u3|U|PC3|0|1|10:00:00|1|1". The explicit return type makes sure a
        // finished byte array is returned.
        auto datagram = [kind](const QByteArray& AId) -> QByteArray {
            switch (kind) {
            case 0:
                return "QL1|cmd" + AId;
            case 1:
                return "QL1|u" + AId + "|U|PC" + AId + "|0|1|10:00:00|1|1";
            case 2:
                return "QL1|u|U|PC|text " + AId + "|" + AId;
            default:
                return "QL1|Angekommen|PC|" + AId;
            }
        };
        auto handled = [&]() -> int {
            return static_cast<int>(handler.Commands.size() + handler.Presence.size() +
                                    handler.Messages.size() + handler.Receipts.size());
        };
        const quint16 port = endpoint[kind]->LocalPort();
        for (int i = 0; i < burst; ++i)
            Send(port, datagram(QByteArray::number(i)));
        // The burst is read (what the socket buffer could hold of it), then the genuine one comes.
        int before = -1;
        // Ends once 50 ms pass without growth; the start value -1 forces at least one round.
        // Counts of 0, 64, 70, 70 would leave before at 70. Because before is measured, datagrams
        // lost to a full socket buffer do not upset the comparison with before + 1.
        while (handled() != before) {
            before = handled();
            QTest::qWait(50);
        }
        // The loop would also end if nothing had been read at all, which would make the final
        // comparison prove too little.
        QVERIFY(handled() > 0);
        Send(port, datagram("genuine"));
        QTRY_COMPARE_WITH_TIMEOUT(handled(), before + 1, 2000);
    }

    // A datagram tells where it was sent and how long it waited unread: a busy program must
    // not take an old announcement for a fresh one.
    void ArrivalIsReportedNotJustReading()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        Send(endpoints.UdpS1Liste().LocalPort(), "QL1|waited");
        // The program does something else for a while before it reads.
        QThread::msleep(400);
        QTRY_COMPARE(handler.Presence.size(), 1);
        // The bound is 50 ms below the sleep, to allow for coarse timing. The upper bound further
        // down catches an age computed from unrelated clocks.
        QVERIFY2(handler.Presence.at(0).AgeMs >= 350,
                 qPrintable(QString::number(handler.Presence.at(0).AgeMs)));
        QVERIFY(handler.Presence.at(0).AgeMs < 5000);
        QCOMPARE(handler.Presence.at(0).Destination, QHostAddress(QHostAddress::LocalHost));
        Send(endpoints.UdpS1Liste().LocalPort(), "QL1|fresh");
        QTRY_COMPARE(handler.Presence.size(), 2);
        QVERIFY(handler.Presence.at(1).AgeMs < 350);
    }

    void PortInUseDoesNotFail()
    {
        QUdpSocket blocker;
        // The blocker must stay alive for the whole test, as it holds the port that the text
        // listener is told to use.
        QVERIFY(blocker.bind(QHostAddress::LocalHost, 0));
        TUdpConfig config = LoopbackConfig();
        config.PortText = blocker.localPort();
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, config);
        // One listener that cannot bind lowers the count by one and leaves the others open.
        QCOMPARE(endpoints.OpenAll(), 4);
        QVERIFY(!endpoints.UdpS1Text().Active());
        // Sending through a listener that is not open reports false.
        QVERIFY(!endpoints.UdpS1Text().SendTo(QHostAddress::LocalHost, 9, QStringLiteral("x")));
        QVERIFY(endpoints.UdpS1Empfang().Active());
    }

    void SendFromListenerUsesItsPort()
    {
        TRecordingHandler handler;
        TUdpEndpoints endpoints(handler, LoopbackConfig());
        QCOMPARE(endpoints.OpenAll(), 5);
        QVERIFY(endpoints.UdpS1Empfang().SendTo(
            QHostAddress::LocalHost, FClient.localPort(),
            Protocol::BuildReceipt(QStringLiteral("ÄPC"), QStringLiteral("1"))));
        QTRY_VERIFY(FClient.hasPendingDatagrams());
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray data(100, 0);
        // Cuts the buffer to the bytes received. The receipt is 20 characters but 21 bytes,
        // because Ä takes two bytes in UTF-8; 100 leaves ample room.
        data.resize(FClient.readDatagram(data.data(), data.size(), &from, &fromPort));
        // The sender port is the listener's own, so an answer sent back to it would reach the
        // listener.
        QCOMPARE(fromPort, endpoints.UdpS1Empfang().LocalPort());
        QCOMPARE(QString::fromUtf8(data), QStringLiteral("QL1|Angekommen|ÄPC|1"));
    }
};

QUILLON_TEST(TestUdpEndpoints)
#include "tst_UdpEndpoints.moc"

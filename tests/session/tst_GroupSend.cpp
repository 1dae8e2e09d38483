#include "AnsweringPeer.h"
#include "GroupSend.h"
#include "Protocol.h"
#include "SessionFixture.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <memory>

namespace {

// Workstations on 127.0.0.20 and on, each named after its address.
class TFakeRecipients {
public:
    TFakeRecipients(TSessionFixture& AFixture, int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            const QString address = QStringLiteral("127.0.0.%1").arg(20 + i);
            Peers.push_back(std::make_unique<TAnsweringPeer>(
                address, address, AFixture.BasePort + 2, AFixture.BasePort + 3));
        }
    }
    QList<TUserListeRec> Records() const
    {
        QList<TUserListeRec> records;
        for (const auto& peer : Peers) {
            TUserListeRec rec;
            rec.PC = peer->Address; // the address stands for the computer's name
            rec.UserName = QStringLiteral("user") + peer->Address.section(u'.', 3);
            rec.Name = QStringLiteral("User ") + peer->Address.section(u'.', 3);
            records << rec;
        }
        return records;
    }
    // How many got a message.
    int Reached() const
    {
        int count = 0;
        for (const auto& peer : Peers)
            count += peer->Texts.isEmpty() ? 0 : 1;
        return count;
    }
    std::vector<std::unique_ptr<TAnsweringPeer>> Peers;
};

} // namespace

class TestGroupSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Twenty recipients, three of them switched off: each of the others gets one message of
    // its own and files it once; the sender learns who got it and who did not, and files the
    // delivered ones marked as a message to several.
    void EachRecipientGetsItsOwnMessage()
    {
        TSessionFixture f;
        TFakeRecipients recipients(f, 20);
        for (int i : {3, 9, 17})
            recipients.Peers.at(i)->Answers = false;
        f.Group.SetReceiptWaitMs(600);
        QSignalSpy finished(&f.Group, &TGroupSend::Finished);
        QList<TUserListeRec> to = recipients.Records();
        to << to.first(); // named twice: sent once
        QVERIFY(f.Group.Send(to, QStringLiteral("  Mittagessen | heute 12 Uhr \n")));
        QVERIFY(f.Group.IsSending());
        QVERIFY(!f.Group.Send(to, QStringLiteral("noch einmal")));
        QVERIFY(finished.wait(10000));
        QVERIFY(!f.Group.IsSending());
        const auto results = finished.at(0).at(0).value<QList<TGroupSend::TResult>>();
        QCOMPARE(results.size(), 20);
        QStringList ids;
        for (int i = 0; i < 20; ++i) {
            const bool answers = recipients.Peers.at(i)->Answers;
            QCOMPARE(results.at(i).Delivered, answers);
            QCOMPARE(results.at(i).User.PC, recipients.Peers.at(i)->Address);
            QVERIFY(!recipients.Peers.at(i)->Texts.isEmpty());
            QCOMPARE(recipients.Peers.at(i)->Texts.first(),
                     QStringLiteral("Mittagessen / heute 12 Uhr"));
            ids << results.at(i).MsgID;
            const QString log = f.Logs.Find(results.at(i).User, false).Text;
            QCOMPARE(
                log.contains(QStringLiteral("[An 20 Empfänger]\r\nMittagessen / heute 12 Uhr")),
                answers);
        }
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 20); // an identifier each
        QCOMPARE(finished.at(0).at(1).toString(),
                 QStringLiteral("An 17 von 20 zugestellt; 3 nicht erreicht"));
        QCOMPARE(f.Spoken.last(), QStringLiteral("An 17 von 20 zugestellt; 3 nicht erreicht"));
        // The three not reached wait in the outbox under the identifiers they were sent with.
        QVERIFY(f.Later.Load());
        QCOMPARE(TGroupSend::KeepForLater(results, f.Later), 0);
        QCOMPARE(f.Later.Count(), 3);
        for (int i : {3, 9, 17}) {
            QCOMPARE(f.Later.CountFor(results.at(i).User), 1);
            const auto entries = f.Later.Outbox().Entries();
            QVERIFY(std::any_of(entries.cbegin(), entries.cend(), [&](const TOutboxEntry& AEntry) {
                return AEntry.MsgID == results.at(i).MsgID &&
                       AEntry.Text == QStringLiteral("Mittagessen / heute 12 Uhr");
            }));
        }
    }

    // Never more than the allowed number in flight: the others wait for a free place.
    void FlightsArePaced()
    {
        TSessionFixture f;
        TFakeRecipients recipients(f, TGroupSend::Parallel + 8);
        for (const auto& peer : recipients.Peers)
            peer->Answers = false;
        f.Group.SetReceiptWaitMs(800);
        QVERIFY(f.Group.Send(recipients.Records(), QStringLiteral("Hallo")));
        // The first ones reached, and none beyond them before their waits end.
        QTRY_COMPARE(recipients.Reached(), TGroupSend::Parallel);
        QSignalSpy finished(&f.Group, &TGroupSend::Finished);
        QVERIFY(finished.wait(10000));
        for (const auto& peer : recipients.Peers)
            QVERIFY(!peer->Texts.isEmpty());
        QCOMPARE(finished.at(0).at(1).toString(),
                 QStringLiteral("An 0 von 40 zugestellt; 40 nicht erreicht"));
    }

    void AbortEndsEverythingAtOnce()
    {
        TSessionFixture f;
        TFakeRecipients recipients(f, TGroupSend::Parallel + 3);
        for (const auto& peer : recipients.Peers)
            peer->Answers = false;
        QSignalSpy finished(&f.Group, &TGroupSend::Finished);
        QVERIFY(f.Group.Send(recipients.Records(), QStringLiteral("Hallo")));
        f.Group.Abort();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!f.Group.IsSending());
        const auto results = finished.at(0).at(0).value<QList<TGroupSend::TResult>>();
        QCOMPARE(results.size(), TGroupSend::Parallel + 3);
        for (const auto& result : results)
            QVERIFY(!result.Delivered);
    }

    void NothingToSend()
    {
        TSessionFixture f;
        QVERIFY(!f.Group.Send({}, QStringLiteral("Hallo")));
        QVERIFY(!f.Group.Send({TSessionFixture::BertRecord()}, QStringLiteral(" \r\n ")));
        // Nobody logged on: nothing to send now.
        QVERIFY(!f.Group.Send({}, QStringLiteral("Hallo"), {TSessionFixture::BertRecord()}));
        QVERIFY(!f.Group.IsSending());
    }

    // Those not logged on count among the recipients and get nothing now; the summary names
    // them apart from those who did not answer, and they too may wait in the outbox.
    void NotLoggedOnCountApart()
    {
        TSessionFixture f;
        TFakeRecipients recipients(f, 3);
        recipients.Peers.at(2)->Answers = false;
        f.Group.SetReceiptWaitMs(400);
        QSignalSpy finished(&f.Group, &TGroupSend::Finished);
        QVERIFY(f.Group.Send(recipients.Records(), QStringLiteral("Hallo"),
                             {TSessionFixture::BertRecord()}));
        QVERIFY(finished.wait(5000));
        const auto results = finished.at(0).at(0).value<QList<TGroupSend::TResult>>();
        QCOMPARE(results.size(), 4);
        QVERIFY(results.at(3).Absent && !results.at(3).Delivered);
        QCOMPARE(finished.at(0).at(1).toString(),
                 QStringLiteral("An 2 von 4 zugestellt; 1 nicht angemeldet, 1 nicht erreicht"));
        QVERIFY(f.Logs.Find(TSessionFixture::BertRecord(), false).Text.isEmpty());
        QVERIFY(f.Later.Load());
        QCOMPARE(TGroupSend::KeepForLater(results, f.Later), 0);
        QCOMPARE(f.Later.Count(), 2);
        QCOMPARE(f.Later.CountFor(TSessionFixture::BertRecord()), 1);
        QCOMPARE(TGroupSend::Summary(5, 6, 1),
                 QStringLiteral("An 5 von 6 zugestellt; 1 nicht angemeldet"));
        QCOMPARE(TGroupSend::Summary(1, 1), QStringLiteral("An den einen Empfänger zugestellt"));
    }
};

QUILLON_TEST(TestGroupSend)
#include "tst_GroupSend.moc"

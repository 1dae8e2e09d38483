#include "MessageSender.h"
#include "SessionFixture.h"
#include "StoredWords.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

namespace {

// The identifier of a message datagram.
QByteArray IdOf(const QByteArray& ADatagram)
{
    return ADatagram.split('|').value(5);
}

void Receipt(TSessionFixture& f, const QByteArray& AId)
{
    f.PeerEmpfang.writeDatagram("QL1|Angekommen|PCB|" + AId, QHostAddress::LocalHost,
                                f.BasePort + 3);
}

} // namespace

class TestLaterDelivery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A message for someone not online waits in the file, goes out when he is seen, in the
    // order written, each under its own identifier; each is filed as sent when its receipt
    // comes, with its writing time, and the user hears of it.
    void WaitsForTheRecipientAndGoesInOrder()
    {
        TSessionFixture f;
        QVERIFY(f.Later.Load());
        QSignalSpy delivered(&f.Later, &TLaterDelivery::Delivered);
        QVERIFY(f.Later.Add(TSessionFixture::BertRecord(), QStringLiteral("Erste\r\nZeile")));
        f.Clock.Advance(1000);
        QVERIFY(f.Later.Add(TSessionFixture::BertRecord(), QStringLiteral("Zweite")));
        QCOMPARE(f.Later.Count(), 2);
        QVERIFY(f.Spoken.contains(
            QStringLiteral("Die Nachricht an Bert wird zugestellt, sobald Bert angemeldet ist.")));
        QCOMPARE(TSessionFixture::Next(f.PeerText, 200), QByteArray()); // Bert is not online

        f.Clock.Advance(60000);
        f.Presence.Work(TSessionFixture::Bert(0));
        const QByteArray first = TSessionFixture::Next(f.PeerText);
        QCOMPARE(first.split('|').value(4), QByteArray("Erste\r\nZeile"));
        QCOMPARE(f.Later.Outbox().Entries().at(0).MsgID.toLatin1(), IdOf(first));
        QCOMPARE(TSessionFixture::Next(f.PeerText, 200), QByteArray()); // one at a time
        Receipt(f, IdOf(first));
        QTRY_COMPARE(delivered.count(), 1);
        const QByteArray second = TSessionFixture::Next(f.PeerText);
        QCOMPARE(second.split('|').value(4), QByteArray("Zweite"));
        QVERIFY(IdOf(second) != IdOf(first));
        Receipt(f, IdOf(second));
        QTRY_COMPARE(delivered.count(), 2);

        QCOMPARE(f.Later.Count(), 0);
        QCOMPARE(TOutbox::Parse(QString::fromUtf8(ReadBytes(f.Later.Outbox().Filename()))).size(),
                 0);
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 1);
        const QString log = f.Logs.Get(TLogListe::Verlauf, 0).Text;
        QVERIFY2(
            log.startsWith(QStringLiteral("Nachricht an Bert (07.03.2025 10:01:01):\rZweite\r\n"
                                          "(geschrieben am 07.03.2025 10:00:01, später "
                                          "zugestellt)\r")),
            qPrintable(log));
        QVERIFY(
            log.contains(QStringLiteral("Erste\r\nZeile\r\n(geschrieben am 07.03.2025 10:00:00")));
        QCOMPARE(f.Sounds.count(QStringLiteral("sOutgoing")), 2);
        QVERIFY(f.Spoken.contains(
            QStringLiteral("Die Nachricht an Bert vom 07.03.2025 10:00:00 ist zugestellt.")));
    }

    // An attempt without a receipt leaves the message waiting under the same identifier (so a
    // copy that did arrive is filed once). While the recipient stays online each next attempt
    // waits longer, and one who signs in anew is tried at once; the attempts count in all, with
    // the message in its file. After a few the user is told, and after MaxAttempts the message
    // is held, whatever the recipient does, until the user tries it again.
    void FailedAttemptsBackOffAndStop()
    {
        TSessionFixture f;
        f.Later.Sender().SetReceiptWaitMs(100);
        f.Presence.Work(TSessionFixture::Bert(0));
        QVERIFY(f.Later.Load());
        QSignalSpy attempts(&f.Later, &TLaterDelivery::AttemptFinished);
        QSignalSpy notices(&f.Later, &TLaterDelivery::Notice);
        // As after a send that just failed: the first attempt has been made.
        QVERIFY(f.Later.Add(TSessionFixture::BertRecord(), QStringLiteral("Hallo"),
                            QStringLiteral("0000ABCD")));
        QCOMPARE(f.Later.FailedAttempts(TSessionFixture::BertRecord()), 1);
        const auto stored = [&f] {
            TOutbox outbox(f.Values.AppDataDir);
            outbox.Load();
            return outbox.Entries().value(0).Versuche;
        };
        int failed = 1;
        auto attempted = [&](int AWaitMs, bool ANewPeriod) {
            if (ANewPeriod) {
                // Bert signs off and on again: tried at once.
                f.Presence.Work(TSessionFixture::Bert(0, false));
                f.Presence.Work(TSessionFixture::Bert(0));
            } else {
                f.Clock.Advance(static_cast<quint32>(AWaitMs) - 1);
                f.Later.Check();
                QCOMPARE(TSessionFixture::Next(f.PeerText, 150), QByteArray()); // not yet
                f.Clock.Advance(1);
                f.Later.Check();
            }
            QCOMPARE(IdOf(TSessionFixture::Next(f.PeerText)), QByteArray("0000ABCD"));
            QTRY_COMPARE(attempts.count(), failed);
            ++failed;
            QCOMPARE(f.Later.FailedAttempts(TSessionFixture::BertRecord()), failed);
            QCOMPARE(stored(), failed);
            QCOMPARE(notices.count(), (failed >= TLaterDelivery::TellAfterAttempts ? 1 : 0) +
                                          (failed >= TLaterDelivery::MaxAttempts ? 1 : 0));
        };
        attempted(TLaterDelivery::BackoffMs[0], false);
        attempted(0, true);
        attempted(TLaterDelivery::BackoffMs[2], false);
        attempted(0, true);
        QCOMPARE(failed, TLaterDelivery::MaxAttempts);
        QVERIFY(TLaterDelivery::IsHeld(f.Later.Outbox().Entries().first()));
        QVERIFY(notices[0][0].toString().startsWith(
            QStringLiteral("Die Nachricht an Bert kommt nicht an, obwohl Bert angemeldet ist")));
        QVERIFY(notices[1][0].toString().contains(QStringLiteral("Wartende Nachrichten")));
        QVERIFY(f.Spoken.contains(notices[1][0].toString()));
        // Held while Bert stays online, and when he signs in anew.
        f.Clock.Advance(10 * 3600 * 1000);
        f.Presence.Work(TSessionFixture::Bert(0));
        f.Later.Check();
        QCOMPARE(TSessionFixture::Next(f.PeerText, 150), QByteArray());
        f.Presence.Work(TSessionFixture::Bert(0, false));
        f.Presence.Work(TSessionFixture::Bert(0));
        f.Later.Check();
        QCOMPARE(TSessionFixture::Next(f.PeerText, 150), QByteArray());
        QCOMPARE(notices.count(), 2);
        // The user tries it again: at once, and counted anew.
        QVERIFY(f.Later.Retry(QStringLiteral("0000ABCD"), QStringLiteral("PCB")));
        QCOMPARE(IdOf(TSessionFixture::Next(f.PeerText)), QByteArray("0000ABCD"));
        Receipt(f, "0000ABCD");
        QTRY_COMPARE(f.Later.Count(), 0);
        QCOMPARE(f.Later.FailedAttempts(TSessionFixture::BertRecord()), 0);
    }

    // Entries written by hand: one without login or name is filed under the login and name of
    // the user it was delivered to (the log stays readable), one longer than any message is
    // refused at the start with the file kept beside, and one already filed as delivered (its
    // outbox could not be written then) is not sent again, whichever language the program spoke
    // when it filed it.
    void HandWrittenEntries_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("filed in German") << false;
        QTest::newRow("filed in English") << true;
    }
    void HandWrittenEntries()
    {
        QFETCH(bool, english);
        TSessionFixture f;
        // The note on a message delivered later, as an English translation gives it.
        class TEnglishNote : public QTranslator {
        public:
            QString translate(const char* AContext, const char* ASource, const char*,
                              int) const override
            {
                return qstrcmp(AContext, "TLaterDelivery") == 0 &&
                               QString::fromUtf8(ASource).contains(QStringLiteral("später"))
                           ? QStringLiteral("\r\n(written on %1, delivered later)")
                           : QString();
            }
            bool isEmpty() const override { return false; }
        };
        auto translator = std::make_shared<TEnglishNote>();
        StoredWords::AddLanguage(translator);
        const auto forget = qScopeGuard([] { StoredWords::Reset(); });
        const QString head =
            QStringLiteral("[Nachricht]\nPC=PCB\nGeschrieben=07.03.2025 09:00:00\n");
        const QString delivered = QStringLiteral("Schon da");
        {
            TOutboxEntry entry;
            entry.MsgID = QStringLiteral("0000AAA2");
            entry.UserName = QStringLiteral("bert");
            entry.Name = QStringLiteral("Bert");
            entry.PC = QStringLiteral("PCB");
            entry.Text = delivered;
            entry.Geschrieben = DateTimeFromQt(QDateTime(QDate(2025, 3, 7), QTime(9, 0, 0)));
            if (english)
                QCoreApplication::installTranslator(translator.get());
            const QString text = TLaterDelivery::DeliveredText(entry);
            QCoreApplication::removeTranslator(translator.get());
            QCOMPARE(text.contains(QStringLiteral("delivered later")), english);
            f.Logs.AddMessage(TSessionFixture::BertRecord(), false, text, f.Clock.Now());
        }
        QFile file(f.Values.AppDataDir + QStringLiteral("Ausgang.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((head + QStringLiteral("ID=0000AAA1\nText=Ohne Namen\n") + head +
                    QStringLiteral("ID=0000AAA2\nAn=bert\nText=%1\n").arg(delivered) +
                    QStringLiteral("[Nachricht]\nPC=PCB\nGeschrieben=07.03.2025 09:00:00\n"
                                   "ID=0000AAA3\nText=") +
                    QString(2049, QLatin1Char('x')) + QStringLiteral("\n"))
                       .toUtf8());
        file.close();
        QSignalSpy notices(&f.Later, &TLaterDelivery::Notice);
        QVERIFY(f.Later.Load());
        QCOMPARE(f.Later.Count(), 1);
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices[0][0].toString().contains(QStringLiteral("1 wartende Nachrichten nicht")));
        QVERIFY(QFile::exists(f.Values.AppDataDir + QStringLiteral("Ausgang.txt.defekt")));

        f.Presence.Work(TSessionFixture::Bert(0));
        const QByteArray datagram = TSessionFixture::Next(f.PeerText);
        QCOMPARE(datagram.split('|').value(4), QByteArray("Ohne Namen"));
        Receipt(f, IdOf(datagram));
        QTRY_COMPARE(f.Later.Count(), 0);
        QCOMPARE(TSessionFixture::Next(f.PeerText, 200), QByteArray()); // nothing else goes
        const TUserListeRec log = f.Logs.Find(TSessionFixture::BertRecord(), false);
        QCOMPARE(log.Name, QStringLiteral("Bert"));
        QVERIFY(log.Text.contains(QStringLiteral("Ohne Namen")));
        QCOMPARE(TLogListe::LogFileText(log).section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("bert|Bert|PCB"));
    }

    // A message can be taken back while it waits, also while an attempt is under way: a receipt
    // that still comes for it files nothing.
    void Withdrawn()
    {
        TSessionFixture f;
        QVERIFY(f.Later.Load());
        QVERIFY(f.Later.Add(TSessionFixture::BertRecord(), QStringLiteral("Doch nicht")));
        const QString id = f.Later.Outbox().Entries().at(0).MsgID;
        f.Presence.Work(TSessionFixture::Bert(0));
        QCOMPARE(IdOf(TSessionFixture::Next(f.PeerText)), id.toLatin1());
        QVERIFY(f.Later.Withdraw(id, QStringLiteral("pcb")));
        QVERIFY(!f.Later.Withdraw(id, QStringLiteral("PCB")));
        Receipt(f, id.toLatin1());
        QTest::qWait(100);
        QCOMPARE(f.Later.Count(), 0);
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 0);
    }

    // Nothing waits for ever: after its days a message leaves the outbox, is filed into the
    // history marked as not delivered, and the user is told.
    void AnOldMessageStopsWaiting()
    {
        TSessionFixture f;
        {
            TLaterDelivery earlier(f.Parts, f.Presence, f.Config.PortText);
            QVERIFY(earlier.Load());
            QVERIFY(earlier.Add(TSessionFixture::BertRecord(), QStringLiteral("Alt")));
            TUserListeRec cleo;
            cleo.PC = QStringLiteral("PCC");
            cleo.UserName = QStringLiteral("cleo");
            cleo.Name = QStringLiteral("Cleo");
            QVERIFY(earlier.Add(cleo, QStringLiteral("Jünger")));
        }
        f.Clock.NowValue += TOutbox::MaxWaitDays - 0.5;
        QVERIFY(f.Later.Load());
        QCOMPARE(f.Later.Count(), 2); // it waits its days, surviving the restart
        f.InTray = true;
        QSignalSpy expired(&f.Later, &TLaterDelivery::Expired);
        QSignalSpy balloons(&f.Later, &TLaterDelivery::Balloon);
        f.Clock.NowValue += 0.5;
        f.Later.Check();
        QCOMPARE(expired.count(), 2);
        QCOMPARE(f.Later.Count(), 0);
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 2);
        QVERIFY(f.Logs.Find(TSessionFixture::BertRecord(), false)
                    .Text.contains(QStringLiteral("NICHT ZUGESTELLT (geschrieben am 07.03.2025 "
                                                  "10:00:00, 14 Tage gewartet):\r\nAlt")));
        QCOMPARE(balloons.count(), 2);
        QCOMPARE(balloons[0][0].toString(), QStringLiteral("Nachricht an Bert nicht zugestellt"));
    }
};

QUILLON_TEST(TestLaterDelivery)
#include "tst_LaterDelivery.moc"

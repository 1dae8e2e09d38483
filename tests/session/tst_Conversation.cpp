#include "MessageSender.h"
#include "Protocol.h"
#include "SessionFixture.h"
#include "TestRegistry.h"

class TestSessionConversation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A message goes to the peer's address, ends with its receipt and is filed as sent; a second
    // one is refused while the first waits.
    void SendEndsWithTheReceipt()
    {
        TSessionFixture f;
        f.Resolver.Remember(QStringLiteral("PCB"), QStringLiteral("bert"),
                            QHostAddress(QStringLiteral("127.0.0.2")));
        QSignalSpy sent(&f.Conversation, &TConversation::Sent);
        QSignalSpy finished(&f.Conversation, &TConversation::SendFinished);
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(),
                                     QStringLiteral(" Zeile 1\nZeile 2 ")),
                 TConversation::TSend::Started);
        QVERIFY(f.Conversation.IsSending());
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(), QStringLiteral("noch eine")),
                 TConversation::TSend::Refused);
        const QList<QByteArray> fields = TSessionFixture::Next(f.PeerText).split('|');
        QCOMPARE(fields.mid(0, 5),
                 (QList<QByteArray>{"QL1", "tester", "Tessa", "PCT", "Zeile 1\r\nZeile 2"}));
        // A receipt for another message does not end the wait.
        f.PeerEmpfang.writeDatagram("QL1|Angekommen|PCB|FFFFFFFF", QHostAddress::LocalHost,
                                    f.BasePort + 3);
        QTest::qWait(50);
        QVERIFY(f.Conversation.IsSending());
        f.PeerEmpfang.writeDatagram("QL1|Angekommen|PCB|" + fields.value(5),
                                    QHostAddress::LocalHost, f.BasePort + 3);
        QTRY_COMPARE(sent.count(), 1);
        QVERIFY(!f.Conversation.IsSending());
        QCOMPARE(sent[0][1].toBool(), false);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(finished[0][1].toString(), QStringLiteral("PCB"));
        QVERIFY(finished[0][2].toLongLong() > 0);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sOutgoing")});
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 1);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 0);
    }

    // Two computers may share a name ("debian"): another user on a computer of this one's name
    // is somebody elsewhere. The message goes to where that user was heard, not into the own
    // inbox, and the user is told once that the name is taken twice.
    void AnotherUserOnAComputerOfTheSameName()
    {
        TSessionFixture f;
        QSignalSpy notices(&f.Presence, &TPresence::Notice);
        TPresenceItem item;
        item.Data = QStringLiteral("QL1|anna|Anna|PCT|0|1|09:00:00|1|2");
        item.PeerIP = QHostAddress(QStringLiteral("127.0.0.2"));
        f.Presence.Work(item);
        f.Presence.Work(item);
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices[0][0].toString().contains(QStringLiteral("127.0.0.2")));
        QVERIFY(f.Spoken.contains(notices[0][0].toString()));

        TUserListeRec anna;
        anna.PC = QStringLiteral("PCT");
        anna.UserName = QStringLiteral("anna");
        anna.Name = QStringLiteral("Anna");
        QVERIFY(!f.Conversation.IsOwnWorkstation(anna));
        QSignalSpy sent(&f.Conversation, &TConversation::Sent);
        QCOMPARE(f.Conversation.Send(anna, QStringLiteral("Hallo Anna")),
                 TConversation::TSend::Started);
        QVERIFY(f.Conversation.IsSending());
        const QList<QByteArray> fields = TSessionFixture::Next(f.PeerText).split('|');
        QCOMPARE(fields.value(4), QByteArray("Hallo Anna"));
        f.PeerEmpfang.writeDatagram("QL1|Angekommen|PCT|" + fields.value(5),
                                    QHostAddress::LocalHost, f.BasePort + 3);
        QTRY_COMPARE(sent.count(), 1);
        QCOMPARE(sent[0][1].toBool(), false); // sent, not a note
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 0);
        QVERIFY(f.Logs.Get(TLogListe::Verlauf, 0).Text.startsWith(QStringLiteral("Nachricht an")));
    }

    // Copies within the wait only to a peer that announces that it files a copy once.
    void CopiesOnlyToPeersThatDropThem_data()
    {
        QTest::addColumn<QString>("abilities");
        QTest::addColumn<int>("datagrams");
        QTest::newRow("plain peer") << "" << 1;
        QTest::newRow("drops copies") << "|QLF=dup" << 3;
        QTest::newRow("other abilities") << "|QLF=x,y" << 1;
    }

    void CopiesOnlyToPeersThatDropThem()
    {
        QFETCH(QString, abilities);
        QFETCH(int, datagrams);
        TSessionFixture f;
        TPresenceItem item = TSessionFixture::Bert(0);
        item.Data += abilities;
        f.Presence.Work(item);
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(), QStringLiteral("Hallo")),
                 TConversation::TSend::Started);
        // The first goes at once, copies at 400 and 900 ms.
        QTest::qWait(1100);
        int count = 0;
        while (f.PeerText.hasPendingDatagrams()) {
            f.PeerText.receiveDatagram();
            ++count;
        }
        QCOMPARE(count, datagrams);
    }

    // What cannot go: nothing to send, nobody to send to, off the network, or cut off.
    void SendThatDoesNotGo()
    {
        TSessionFixture f;
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(), QStringLiteral(" \r\n\t")),
                 TConversation::TSend::Refused);
        QCOMPARE(f.Conversation.Send(TUserListeRec{}, QStringLiteral("Hallo")),
                 TConversation::TSend::Refused);

        f.Resolver.Remember(QStringLiteral("PCB"), QStringLiteral("bert"),
                            QHostAddress(QStringLiteral("127.0.0.2")));
        QSignalSpy failed(&f.Conversation, &TConversation::Failed);
        QSignalSpy finished(&f.Conversation, &TConversation::SendFinished);
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(), QStringLiteral("Hallo")),
                 TConversation::TSend::Started);
        f.Conversation.Abort();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QVERIFY(!f.Conversation.IsSending());
        QCOMPARE(f.Logs.Count(TLogListe::Verlauf), 0);

        f.Presence.Suspend();
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(), QStringLiteral("Hallo")),
                 TConversation::TSend::Ignored);
    }

    // A note to the own computer needs no network: it is filed at once as a received message,
    // and a hidden window shows it as a balloon.
    void NoteToTheOwnComputer()
    {
        TSessionFixture f;
        f.InTray = true;
        TUserListeRec self;
        self.PC = QStringLiteral("PCT");
        self.UserName = QStringLiteral("tester");
        self.Name = QStringLiteral("Tessa");
        QSignalSpy sent(&f.Conversation, &TConversation::Sent);
        QSignalSpy balloons(&f.Conversation, &TConversation::Balloon);
        QCOMPARE(f.Conversation.Send(self, QStringLiteral("Milch kaufen")),
                 TConversation::TSend::Started);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent[0][1].toBool(), true);
        QCOMPARE(f.Sounds, (QStringList{QStringLiteral("sOutgoing"), QStringLiteral("sIncoming")}));
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 1);
        QCOMPARE(balloons.count(), 1);
        QCOMPARE(balloons[0][1].toString(), QStringLiteral("Milch kaufen"));
        QVERIFY(!f.PeerText.hasPendingDatagrams());
    }

    // A message that arrives is answered with a receipt to its sender, filed and made known;
    // one that comes before the logs are loaded is left to the journal.
    void ArrivingMessage()
    {
        TSessionFixture f;
        f.Settings.NachrichtLesenS = true;
        QSignalSpy received(&f.Conversation, &TConversation::Received);
        QSignalSpy handled(&f.Conversation, &TConversation::MessageHandled);
        f.PeerText.writeDatagram("QL1|bert|Bert|PCB|Guten Morgen|0000ABCD", QHostAddress::LocalHost,
                                 f.BasePort + 2);
        QCOMPARE(TSessionFixture::Next(f.PeerEmpfang), QByteArray("QL1|Angekommen|PCT|0000ABCD"));
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received[0][0].value<TUserListeRec>().PC, QStringLiteral("PCB"));
        QCOMPARE(received[0][1].value<TIncomingNotice>().Restore, false); // the window is shown
        QCOMPARE(received[0][3].toBool(), false);
        QCOMPARE(handled[0][1].toBool(), true);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sIncoming")});
        QCOMPARE(f.Spoken, QStringList{QStringLiteral("Nachricht von Bert:\r\nGuten Morgen")});
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 1);

        TSessionFixture early;
        TLogListe unloaded(early.Home.filePath(QStringLiteral("data/")), early.Clock);
        TSessionParts parts = early.Parts;
        TSessionParts unloadedParts{parts.Values,    parts.Clock, parts.Settings,  parts.Status,
                                    parts.Users,     unloaded,    parts.Endpoints, parts.Resolver,
                                    parts.Announcer, parts.InTray};
        TConversation conversation(unloadedParts, early.Presence, early.Config.PortText);
        QSignalSpy earlyHandled(&conversation, &TConversation::MessageHandled);
        TMessageItem item;
        item.PeerIP = QHostAddress(QStringLiteral("127.0.0.2"));
        item.UserNameR = QStringLiteral("bert");
        item.NameR = QStringLiteral("Bert");
        item.PCR = QStringLiteral("PCB");
        item.MsgText = QStringLiteral("Frueh");
        item.MsgIDR = QStringLiteral("00000001");
        conversation.MessageWork(item);
        QCOMPARE(earlyHandled[0][1].toBool(), false);
        QCOMPARE(TSessionFixture::Next(early.PeerEmpfang),
                 QByteArray("QL1|Angekommen|PCT|00000001"));
        QVERIFY(early.Sounds.isEmpty());
        unloaded.LoadLogs();
        QCOMPARE(unloaded.Count(TLogListe::Eingang), 1);
    }

    // A sender that heard no receipt sends its message again: every copy is answered, the
    // message is filed, sounded and made known once. Another message of the same sender is new.
    void CopiesAreFiledOnce()
    {
        TSessionFixture f;
        f.Settings.NachrichtLesenS = true;
        QSignalSpy received(&f.Conversation, &TConversation::Received);
        QSignalSpy handled(&f.Conversation, &TConversation::MessageHandled);
        for (int i = 0; i < 3; ++i) {
            f.PeerText.writeDatagram("QL1|bert|Bert|PCB|Einmal bitte|0000ABCD",
                                     QHostAddress::LocalHost, f.BasePort + 2);
            QCOMPARE(TSessionFixture::Next(f.PeerEmpfang),
                     QByteArray("QL1|Angekommen|PCT|0000ABCD"));
        }
        QTRY_COMPARE(handled.count(), 3);
        QCOMPARE(handled[0][2].toBool(), false);
        QCOMPARE(handled[1][2].toBool(), true);
        QCOMPARE(handled[2][2].toBool(), true);
        QCOMPARE(received.count(), 1);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sIncoming")});
        QCOMPARE(f.Spoken.size(), 1);
        const TUserListeRec log = f.Logs.Find(TSessionFixture::BertRecord(), true);
        QCOMPARE(log.Text.count(QStringLiteral("Einmal bitte")), 1);

        f.PeerText.writeDatagram("QL1|bert|Bert|PCB|Einmal bitte|0000ABCE", QHostAddress::LocalHost,
                                 f.BasePort + 2);
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(f.Logs.Find(TSessionFixture::BertRecord(), true)
                     .Text.count(QStringLiteral("Einmal bitte")),
                 2);
    }

    // The hibernation command goes to the user's command port.
    void Ruhezustand()
    {
        TSessionFixture f;
        f.Resolver.Remember(QStringLiteral("PCB"), QStringLiteral("bert"),
                            QHostAddress(QStringLiteral("127.0.0.2")));
        QSignalSpy told(&f.Conversation, &TConversation::RuhezustandSent);
        f.Conversation.SendRuhezustand(TSessionFixture::BertRecord());
        QCOMPARE(TSessionFixture::Next(f.PeerBefehl), QByteArray("QL1|ruhezustand"));
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(told[0][0].toString(), QStringLiteral("Bert"));
    }
};

QUILLON_TEST(TestSessionConversation)
#include "tst_Conversation.moc"

#include "MessageSender.h"
#include "Protocol.h"
#include "SenderLimits.h"
#include "SessionFixture.h"
#include "TestRegistry.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

class TestSessionConversation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Read apart, a message is written down and answered while the window's thread is busy
    // (here: does not run at all); it is filed and made known once that thread runs again. A
    // copy is answered again and filed nowhere.
    void AnsweredWhileTheWindowIsBusy()
    {
        TSessionFixture f;
        f.Endpoints.CloseAll();
        f.Conversation.ReadMessagesApart();
        f.Endpoints.OpenAll();
        QSignalSpy handled(&f.Conversation, &TConversation::MessageHandled);
        const QByteArray message = "QL1|bert|Bert|PCB|Hallo|0000ABCD";
        const QString journal = f.Logs.JournalFilename();
        f.PeerText.writeDatagram(message, QHostAddress::LocalHost, f.BasePort + 2);
        // No event is processed here: only the reader's thread can answer.
        QDeadlineTimer deadline(5000);
        while (!f.PeerEmpfang.hasPendingDatagrams() && !deadline.hasExpired())
            QThread::msleep(5);
        const QNetworkDatagram receipt = f.PeerEmpfang.receiveDatagram();
        QCOMPARE(receipt.data(), QByteArray("QL1|Angekommen|PCT|0000ABCD"));
        QCOMPARE(receipt.senderPort(), f.BasePort + 3); // from the receipt port, as peers expect
        QVERIFY(QFileInfo(journal).size() > 0);         // written down before the answer
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 0);
        QCOMPARE(handled.count(), 0);
        // The window's thread files it.
        QTRY_COMPARE(f.Logs.Count(TLogListe::Eingang), 1);
        QCOMPARE(handled.count(), 1);
        QCOMPARE(handled[0][1].toBool(), true);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sIncoming")});
        QCOMPARE(QFileInfo(journal).size(), 0); // saved, the journal lets it go

        f.PeerText.writeDatagram(message, QHostAddress::LocalHost, f.BasePort + 2);
        QCOMPARE(TSessionFixture::Next(f.PeerEmpfang), QByteArray("QL1|Angekommen|PCT|0000ABCD"));
        QTRY_COMPARE(handled.count(), 2);
        QCOMPARE(handled[1][2].toBool(), true); // a copy
        QCOMPARE(
            f.Logs.Find(TSessionFixture::BertRecord(), false).Text.count(QStringLiteral("Hallo")),
            1);
    }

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
        QTest::newRow("drops copies") << "|QLF=dup" << 5;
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
        QSignalSpy failed(&f.Conversation, &TConversation::Failed);
        QCOMPARE(f.Conversation.Send(TSessionFixture::BertRecord(), QStringLiteral("Hallo")),
                 TConversation::TSend::Started);
        // No receipt comes: the first goes at once, copies at 400, 900, 1500 and 2000 ms, all
        // before the wait ends.
        QVERIFY(failed.wait(10000));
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
        TSessionParts unloadedParts{parts.Values,    parts.Clock,   parts.Settings,  parts.Status,
                                    parts.Users,     unloaded,      parts.Endpoints, parts.Resolver,
                                    parts.Announcer, parts.Sealing, parts.InTray};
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
        // Once the logs are in, it is made known as any message is.
        QSignalSpy earlyReceived(&conversation, &TConversation::Received);
        conversation.LogsLoaded();
        QCOMPARE(earlyReceived.count(), 1);
        QCOMPARE(earlyReceived[0][2].toString(), QStringLiteral("Frueh"));
        QCOMPARE(early.Sounds, QStringList{QStringLiteral("sIncoming")});
        conversation.LogsLoaded();
        QCOMPARE(earlyReceived.count(), 1);
    }

    // What a peer sends that must not be filed is dropped without a receipt: a message from
    // nobody, one longer than any sender may send; a text of the longest length in any script
    // is filed.
    void WhatIsNotFiled_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("filed");
        QTest::newRow("bare tag") << QByteArray("QL1") << false;
        QTest::newRow("no computer") << QByteArray("QL1|bert") << false;
        QTest::newRow("no text") << QByteArray("QL1|bert|Bert|PCB") << false;
        const QString longest = QString(2046, QLatin1Char('x')) + QStringLiteral("\r\n") +
                                QString::fromUtf8("\xF0\x9F\x98\x80"); // a line break, an emoji
        QTest::newRow("the longest")
            << ("QL1|bert|Bert|PCB|" + longest.toUtf8() + "|00000001") << true;
        QTest::newRow("one too long")
            << ("QL1|bert|Bert|PCB|" + longest.toUtf8() + "y|00000001") << false;
        QTest::newRow("no identifier, as the peers of old send")
            << QByteArray("QL1|bert|Bert|PCB|ok") << true;
    }

    void WhatIsNotFiled()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, filed);
        TSessionFixture f;
        QSignalSpy handled(&f.Conversation, &TConversation::MessageHandled);
        QSignalSpy refused(&f.Conversation, &TConversation::MessageRefused);
        f.PeerText.writeDatagram(datagram, QHostAddress::LocalHost, f.BasePort + 2);
        QTRY_COMPARE(handled.count() + refused.count(), 1);
        QCOMPARE(handled.count(), filed ? 1 : 0);
        QCOMPARE(!TSessionFixture::Next(f.PeerEmpfang, filed ? 5000 : 200).isEmpty(), filed);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), filed ? 1 : 0);
    }

    // A flood from one address, of messages or of made-up senders, is cut off before it
    // reaches the disk: what goes beyond the address's share gets no receipt; another peer's
    // message still does.
    void AFloodIsCutOff()
    {
        TSessionFixture f;
        QSignalSpy refused(&f.Conversation, &TConversation::MessageRefused);
        // 40 messages at once from one sender.
        for (int i = 0; i < 40; ++i)
            f.Conversation.MessageWork(TSessionFixture::Message(
                QStringLiteral("bert"), QStringLiteral("PCB"), QStringLiteral("Nr. %1").arg(i),
                QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0'))));
        QCOMPARE(refused.count(), 40 - int(TSenderLimits::Burst));
        // 30 made-up senders from another address: few new conversations a minute.
        refused.clear();
        for (int i = 0; i < 30; ++i)
            f.Conversation.MessageWork(TSessionFixture::Message(
                QStringLiteral("fake%1").arg(i), QStringLiteral("FAKE%1").arg(i),
                QStringLiteral("Spam"), QStringLiteral("0000FFFF"), QStringLiteral("127.0.0.3")));
        QCOMPARE(refused.count(), 30 - TSenderLimits::NewPerMinute);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 1 + TSenderLimits::NewPerMinute);
        QCOMPARE(refused.last()[1].value<TConversation::TRefusal>(),
                 TConversation::TRefusal::TooManyNew);
        // Another peer is not held up by them; a minute later the flooder may open one again.
        refused.clear();
        f.Conversation.MessageWork(TSessionFixture::Message(
            QStringLiteral("cleo"), QStringLiteral("PCC"), QStringLiteral("Echt"),
            QStringLiteral("00000001"), QStringLiteral("127.0.0.4")));
        QCOMPARE(refused.count(), 0);
        f.Clock.Advance(60000);
        f.Conversation.MessageWork(TSessionFixture::Message(
            QStringLiteral("fake99"), QStringLiteral("FAKE99"), QStringLiteral("Spam"),
            QStringLiteral("0000FFFF"), QStringLiteral("127.0.0.3")));
        QCOMPARE(refused.count(), 0);
    }

    // Made-up senders from many addresses spend the budget of new conversations of all
    // addresses; a colleague who announces himself where he writes from, and one the user
    // directory names, still open theirs. A made-up sender who claims a colleague's name from
    // another address does not.
    void AFloodOfMadeUpSendersDoesNotShutOutColleagues()
    {
        TSessionFixture f;
        QSignalSpy refused(&f.Conversation, &TConversation::MessageRefused);
        for (int address = 0; address * TSenderLimits::NewPerMinute <
                              TSenderLimits::AllNewPerMinute + TSenderLimits::NewPerMinute;
             ++address)
            for (int i = 0; i < 2 * TSenderLimits::NewPerMinute; ++i)
                f.Conversation.MessageWork(TSessionFixture::Message(
                    QStringLiteral("fake%1x%2").arg(address).arg(i),
                    QStringLiteral("FAKE%1X%2").arg(address).arg(i), QStringLiteral("Spam"),
                    QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')),
                    QStringLiteral("127.0.1.%1").arg(address + 1)));
        QVERIFY(refused.count() > 0);
        const auto verdict = [&](const QString& AUser, const QString& APC, const QString& AFrom) {
            refused.clear();
            f.Conversation.MessageWork(TSessionFixture::Message(AUser, APC, QStringLiteral("Hallo"),
                                                                QStringLiteral("00000001"), AFrom));
            return refused.isEmpty() ? TConversation::TRefusal::None
                                     : refused.last()[1].value<TConversation::TRefusal>();
        };
        // An unknown sender from an address of its own: the budget of all is spent.
        QCOMPARE(
            verdict(QStringLiteral("otto"), QStringLiteral("PCO"), QStringLiteral("127.0.0.5")),
            TConversation::TRefusal::TooManyNew);
        // Bert announces himself at 127.0.0.2 and writes from there.
        f.Presence.Work(TSessionFixture::Bert(0));
        QCOMPARE(
            verdict(QStringLiteral("bert"), QStringLiteral("PCB"), QStringLiteral("127.0.0.3")),
            TConversation::TRefusal::TooManyNew);
        QCOMPARE(
            verdict(QStringLiteral("bert"), QStringLiteral("PCB"), QStringLiteral("127.0.0.2")),
            TConversation::TRefusal::None);
        // Cleo is in the user directory.
        f.Presence.SetDirectoryPeople({UserKey(QStringLiteral("PCC"), QStringLiteral("cleo"))});
        QCOMPARE(
            verdict(QStringLiteral("Cleo"), QStringLiteral("pcc"), QStringLiteral("127.0.0.4")),
            TConversation::TRefusal::None);
    }

    // A message that cannot be written down gets no receipt (the sender's copies and outbox
    // try again), and the user is told once; once it can be written again, it is receipted.
    void NoReceiptWhenItCannotBeStored()
    {
        TSessionFixture f;
        QSignalSpy notices(&f.Conversation, &TConversation::Notice);
        QSignalSpy handled(&f.Conversation, &TConversation::MessageHandled);
        // The journal's place is taken by a folder: the line cannot be written.
        QVERIFY(QDir().mkpath(f.Logs.JournalFilename()));
        for (const QByteArray id : {"00000001", "00000002"}) {
            f.PeerText.writeDatagram("QL1|bert|Bert|PCB|Hallo|" + id, QHostAddress::LocalHost,
                                     f.BasePort + 2);
            QCOMPARE(TSessionFixture::Next(f.PeerEmpfang, 300), QByteArray());
        }
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices[0][0].toString().startsWith(
            QStringLiteral("Quillon kann empfangene Nachrichten nicht speichern")));
        QCOMPARE(handled.count(), 0);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 0);
        // The disk is mended; the sender tries again with the same message.
        QVERIFY(QDir(f.Logs.JournalFilename()).removeRecursively());
        f.PeerText.writeDatagram("QL1|bert|Bert|PCB|Hallo|00000001", QHostAddress::LocalHost,
                                 f.BasePort + 2);
        QCOMPARE(TSessionFixture::Next(f.PeerEmpfang), QByteArray("QL1|Angekommen|PCT|00000001"));
        QTRY_COMPARE(handled.count(), 1);
        QCOMPARE(f.Logs.Count(TLogListe::Eingang), 1);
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

        // The administrator lets workstations obey only listed senders: a workstation not on
        // the list says so instead of sending what nobody would obey; a listed one sends.
        QSignalSpy refused(&f.Conversation, &TConversation::RuhezustandRefused);
        f.Conversation.SetCommandSources({QHostAddress(QStringLiteral("198.18.0.5"))});
        f.Conversation.SendRuhezustand(TSessionFixture::BertRecord());
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused[0][1].toString().contains(QStringLiteral("Befehlsquellen")));
        QCOMPARE(TSessionFixture::Next(f.PeerBefehl, 300), QByteArray());
        f.Conversation.SetCommandSources({QHostAddress(QStringLiteral("198.18.0.5")),
                                          QHostAddress(QStringLiteral("127.0.0.1"))});
        f.Conversation.SendRuhezustand(TSessionFixture::BertRecord());
        QCOMPARE(TSessionFixture::Next(f.PeerBefehl), QByteArray("QL1|ruhezustand"));
        QCOMPARE(refused.count(), 1);

        // Where only the administrator's signature counts, no workstation can sign: the user is
        // told whom to ask, and nothing goes.
        f.Conversation.SetCommandsSigned(true);
        f.Conversation.SendRuhezustand(TSessionFixture::BertRecord());
        QCOMPARE(refused.count(), 2);
        QVERIFY(refused[1][1].toString().contains(
            QStringLiteral("quillonctl command PCB ruhezustand")));
        QCOMPARE(TSessionFixture::Next(f.PeerBefehl, 300), QByteArray());
    }
};

QUILLON_TEST(TestSessionConversation)
#include "tst_Conversation.moc"

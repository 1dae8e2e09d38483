/*
 * Drives the messaging window end to end: a simulated peer exchanges datagrams with the real form
 * while the tests type, click and press shortcuts in it. A typical test waits for the start, makes
 * the peer known, sends or receives a message, answers with a receipt, and then checks widgets,
 * log lists, recorded events and files on disk. The identifier in a sent datagram ties the steps
 * together, since a receipt has to repeat it. Most effects arrive through the event loop, so
 * checks poll with the QTRY macros, and background log writes are flushed before a file is read.
 */
#include "FakePeer.h"
#include "KeyDialog.h"
#include "Protocol.h"
#include "Seal.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextFiles.h"
#include "WaitingDialog.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {
// Counts fields from 1, so ANr 6 of "QL1|tester|tester|PCT|Hallo|00ABCDEF" gives the identifier
// "00ABCDEF". A field past the end gives an empty string rather than an error. The count holds
// because a '|' typed into the text has been turned into '/' before sending.
QString Field(const QByteArray& AData, int ANr)
{
    return QString::fromUtf8(AData).split(QLatin1Char('|')).value(ANr - 1);
}
// Waits until the window knows PCB and has opened its conversation.
void OpenBert(TFormFixture& f, TFakePeer& peer)
{
    // The order matters: the announcement is sent once the program has started, and the
    // conversation is opened once PCB is in the user list. The QTRY macros need a void function
    // and on failure return from this helper alone, so the calling test still runs its next line.
    QTRY_VERIFY(f.Started());
    peer.Announce();
    QTRY_VERIFY(f.Form->UserListe().FindIndex(QStringLiteral("PCB")) >= 0);
    f.Form->SetAktUserName(peer.Record());
}
// Sends "Hallo" to Bert with minimising after a send switched on; returns what Bert received.
QByteArray SendHalloMinimising(TFormFixture& f, TFakePeer& peer)
{
    // The setting is switched on before the click, so it is in force when the send ends, whichever
    // way that is. The caller decides the outcome by the receipt it sends or withholds; for a
    // matching one it takes field 6 of the returned datagram.
    OpenBert(f, peer);
    f.Form->Einstellungen().FensterNachSendenMinimierenS = true;
    Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setPlainText(QStringLiteral("Hallo"));
    Child<QPushButton>(*f.Form, "Btn1Senden")->click();
    return TFakePeer::Next(peer.Text);
}
} // namespace

// Each private slot is run by Qt Test as a case of its own, and a slot ending in _data supplies
// the rows for its namesake. Every case builds its own fixture, so no case depends on what another
// left behind and they can be run singly or in any order.
class TestMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one successful send from the input field to the log file: cleaning of the text, the
    // datagram, the waiting state, the receipt, and then what is cleared, filed and shown.
    void SendWithReceipt()
    {
        TFormFixture f;
        // The peer is built from the fixture, so it has to be declared after it; it is then also
        // destroyed first.
        TFakePeer peer(f);
        OpenBert(f, peer);
        QVERIFY(!Child<QPlainTextEdit>(*f.Form, "Memo1Text")->isReadOnly()); // Bert is online
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")
            ->setPlainText(QStringLiteral("  Hallo | Welt\nzweite Zeile  "));
        // The '|' separates fields in the datagram, so it is replaced as soon as it enters the
        // input. Outer blanks are still there at this point and are dropped only when the message
        // is sent.
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(),
                 QStringLiteral("  Hallo / Welt\nzweite Zeile  "));
        QVERIFY(Child<QPushButton>(*f.Form, "Btn1Senden")->isEnabled());
        // The clock's tick value becomes the message identifier, written as eight upper-case hex
        // digits with leading zeros: 0x00ABCDEF goes out as "00ABCDEF". Fixing it before the send
        // lets the whole datagram be compared.
        f.Clock->TickValue = 0x00ABCDEF;
        QVERIFY(Trigger(*f.Form, "MenuAktSenden"));
        QVERIFY(f.Form->Conversation().IsSending());
        QVERIFY(!Child<QPushButton>(*f.Form, "Btn1Senden")->isEnabled());
        const QByteArray datagram = TFakePeer::Next(peer.Text);
        // The fields are a protocol mark, the sender's login, name and PC, the text, and the
        // identifier. The line break typed as LF travels as CR LF.
        QCOMPARE(datagram,
                 QByteArray("QL1|tester|tester|PCT|Hallo / Welt\r\nzweite Zeile|00ABCDEF"));
        QVERIFY(Trigger(*f.Form, "MenuAktSenden")); // a second send while waiting only beeps
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        // PC and identifier come back in lower case on purpose: the sender has to match both
        // without regard to case, or this message would count as undelivered.
        peer.SendReceipt("QL1|Angekommen|pcb|00abcdef");
        QTRY_COMPARE(f.Of(QStringLiteral("send-result")).size(), 1);
        QVERIFY(
            f.Of(QStringLiteral("send-result")).at(0).value(QStringLiteral("delivered")).toBool());
        QVERIFY(f.Sounds().contains(QStringLiteral("sOutgoing")));
        QVERIFY(!f.Sounds().contains(QStringLiteral("sIncoming")));
        // The input is emptied only now that delivery is confirmed, and the message is filed under
        // Verlauf, not under Eingang. Compare SendWithoutReceiptFails, where the text stays and
        // nothing is filed.
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(), QString());
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Verlauf), 1);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 0);
        f.Form->LogListe().Flush(); // the files are written in the background
        const QByteArray log =
            ReadBytes(f.Form->Values().AppDataDir + QStringLiteral("bert_PCB.log"));
        // The file begins with a line naming the correspondent as login, name and PC, followed by
        // the heading and text with CR LF. The log view below shows the same entry without that
        // first line. The time is exact because the fixture's clock stands still.
        QCOMPARE(log, QByteArray("bert|Bert|PCB\r\nNachricht an Bert (07.03.2025 "
                                 "10:00:00):\r\nHallo / Welt\r\nzweite "
                                 "Zeile\r\n"));
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Re1Log")->toPlainText(),
                 QStringLiteral(
                     "Nachricht an Bert (07.03.2025 10:00:00):\nHallo / Welt\nzweite Zeile\n"));
        // This test did not ask for minimising, so a successful send must not start the timer.
        // SendAfterSuccessMinimisesWhenAsked covers the opposite case.
        QVERIFY(!Child<QTimer>(*f.Form, "Timer1Minimieren")->isActive());
    }

    void SendWithoutReceiptFails()
    {
        TFormFixture f;
        TFakePeer peer(f);
        const QByteArray datagram = SendHalloMinimising(f, peer);
        // Each receipt is wrong in just one part: the first has the right identifier but PC "PCX",
        // the second the right PC but a foreign identifier. Neither may end the wait as a success,
        // so both parts have to be compared.
        peer.SendReceipt("QL1|Angekommen|PCX|" + Field(datagram, 6).toLatin1()); // another PC
        peer.SendReceipt("QL1|Angekommen|PCB|0BADF00D");                         // another message
        // The result comes only after the program has given up waiting for a receipt, which takes
        // longer than an immediate answer; hence the explicit limit of 4000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(f.Of(QStringLiteral("send-result")).size(), 1, 4000);
        QVERIFY(
            !f.Of(QStringLiteral("send-result")).at(0).value(QStringLiteral("delivered")).toBool());
        QCOMPARE(f.Of(QStringLiteral("info")).at(0).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Der Text konnte nicht gesendet werden!"));
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(),
                 QStringLiteral("Hallo")); // the text stays
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Verlauf), 0);
        f.Form->LogListe().Flush(); // the files are written in the background
        QVERIFY(!QFile::exists(f.Form->Values().AppDataDir + QStringLiteral("bert_PCB.log")));
        QVERIFY(Child<QPushButton>(*f.Form, "Btn1Senden")->isEnabled());
        // Minimising was switched on by the helper, yet a failed send must leave the window open,
        // so that the user sees the error and the text still in the input.
        QVERIFY(!Child<QTimer>(*f.Form, "Timer1Minimieren")->isActive());
    }

    // The box of a failed send offers delivery later, chosen with its key; the message then
    // waits where the user sees and hears it, goes out under the failed attempt's identifier
    // when Bert is back, and until then "Wartende Nachrichten" takes it back into the input.
    void DeliveryLaterByKeyboard()
    {
        TFormFixture f;
        TFakePeer peer(f);
        const QByteArray datagram = SendHalloMinimising(f, peer); // Bert does not answer
        f.Form->show();
        f.Form->activateWindow();
        // Alt and Ctrl shortcuts reach their buttons and menu entries only in the active window,
        // so the test waits for activation before it looks for the box and presses keys.
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        QMessageBox* box = ActiveDialog<QMessageBox>();
        QVERIFY(box != nullptr);
        QVERIFY(
            box->informativeText().contains(QStringLiteral("sobald \"Bert\" wieder angemeldet")));
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier); // "&Später zustellen"
        QTRY_COMPARE(f.Form->Later().Count(), 1);
        // The waiting entry keeps the identifier of the datagram that already went out, not a new
        // one, so a later delivery is still recognisable as the same message.
        QCOMPARE(f.Form->Later().Outbox().Entries().at(0).MsgID, Field(datagram, 6));
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(), QString());
        QTRY_COMPARE(Child<QLabel>(*f.Form, "Panel2")->text(),
                     QStringLiteral("Gelesen: 0, wartend: 1"));
        QTRY_VERIFY(f.Of(QStringLiteral("speak-request")).size() > 0);
        QCOMPARE(
            f.Of(QStringLiteral("speak-request")).last().value(QStringLiteral("text")).toString(),
            QStringLiteral("Die Nachricht an Bert wird zugestellt, sobald Bert angemeldet ist."));

        // Escape and Enter keep the text as before.
        f.Form->activateWindow(); // as the desktop does when the box has gone
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        memo->setPlainText(QStringLiteral("Zweite"));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return); // Enter in the text field sends
        // The assignment inside the condition is intended: the macro evaluates it on each poll, so
        // box holds the new dialog as soon as it opens. The earlier pointer must not be used again
        // after its box has closed.
        QTRY_VERIFY_WITH_TIMEOUT((box = OpenDialog<QMessageBox>()) != nullptr, 4000);
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<QMessageBox>() == nullptr);
        // The count is still 1: "Hallo" goes on waiting, while "Zweite" was not queued because
        // Escape declined the offer.
        QCOMPARE(f.Form->Later().Count(), 1);
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(),
                 QStringLiteral("Zweite"));
        // Empties the input before the withdrawal below, which puts the waiting text back there;
        // the later comparison expects exactly "Hallo".
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->clear();

        f.Form->activateWindow(); // as the desktop does when the box has gone
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        QTest::keyClick(f.Form.get(), Qt::Key_U, Qt::ControlModifier);
        TWaitingDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = OpenDialog<TWaitingDialog>()) != nullptr);
        auto* list = Child<QListWidget>(*dialog, "WaitingList");
        QCOMPARE(list->count(), 1);
        QVERIFY(
            list->item(0)->text().startsWith(QStringLiteral("An Bert auf PCB, geschrieben am ")));
        QVERIFY(list->item(0)->text().endsWith(QStringLiteral(": Hallo")));
        // Delete on the selected entry withdraws the message. The dialog closes, the queue is
        // empty, and both the text and the recipient PCB are back in the main window, ready to be
        // sent again.
        QTest::keyClick(list, Qt::Key_Delete);
        QTRY_VERIFY(OpenDialog<TWaitingDialog>() == nullptr);
        QCOMPARE(f.Form->Later().Count(), 0);
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(),
                 QStringLiteral("Hallo"));
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCB"));
        QCOMPARE(f.Of(QStringLiteral("withdrawn")).size(), 1);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Verlauf), 0); // nothing was filed
    }

    // A history entry says that messages wait for that correspondent.
    void TheHistorySaysWhatWaits()
    {
        TFormFixture f;
        TFakePeer peer(f);
        OpenBert(f, peer);
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setPlainText(QStringLiteral("Erste"));
        QVERIFY(Trigger(*f.Form, "MenuAktSenden"));
        // Confirms the first message with its own identifier, taken from the datagram, because a
        // history entry for Bert must exist before the waiting note can be attached to it.
        peer.SendReceipt("QL1|Angekommen|PCB|" + Field(TFakePeer::Next(peer.Text), 6).toLatin1());
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Verlauf), 1);
        QVERIFY(f.Form->Later().Add(peer.Record(), QStringLiteral("eins")));
        QVERIFY(f.Form->Later().Add(peer.Record(), QStringLiteral("zwei")));
        // The list text is updated after Add returns, so it is polled. Item 0 is fetched anew on
        // each try, as the list may have been refilled in between. Two added messages give the
        // ending ", 2 Nachrichten warten".
        QTRY_VERIFY(Child<QListWidget>(*f.Form, "Lb1Verlauf")
                        ->item(0)
                        ->text()
                        .endsWith(QStringLiteral(", 2 Nachrichten warten")));
    }

    // A message held after its attempts says so first in "Wartende Nachrichten", and goes out
    // again once the user tries it again there (Alt+V); one that is not held offers no retry.
    void AHeldMessageIsTriedAgainAtTheUsersWord()
    {
        // The third argument prepares the data folder: it writes the stored queue that the program
        // then works with. The entry carries Versuche=5, which is what makes it count as held and
        // gives the "nach 5 Versuchen" in the dialog.
        TFormFixture f({}, {}, [](const TProcessValues& AValues) {
            WriteTextFile(AValues.AppDataDir + QStringLiteral("Ausgang.txt"),
                          QStringLiteral("[Nachricht]\nID=0000BEEF\nAn=bert\nName=Bert\nPC=PCB\n"
                                         "Geschrieben=07.03.2025 08:00:00\nText=Noch da?\n"
                                         "Versuche=5\n"),
                          TextFileType::Utf8);
        });
        TFakePeer peer(f);
        OpenBert(f, peer);
        // Waiting 300 ms for a datagram and getting an empty result is the proof that nothing was
        // sent. Bert has been announced by now, so an entry that was not held would have had its
        // chance to go out.
        ShowActive(f);
        // Bert is online, but the message is held: nothing goes by itself.
        QCOMPARE(TFakePeer::Next(peer.Text, 300), QByteArray());
        QTest::keyClick(f.Form.get(), Qt::Key_U, Qt::ControlModifier);
        TWaitingDialog* dialog = ActiveDialog<TWaitingDialog>();
        QVERIFY(dialog != nullptr);
        auto* list = Child<QListWidget>(*dialog, "WaitingList");
        QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("Angehalten nach 5 Versuchen: An "
                                                                 "Bert auf PCB")),
                 qPrintable(list->item(0)->text()));
        QVERIFY(Child<QPushButton>(*dialog, "WaitingRetry")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_V, Qt::AltModifier);
        // The retry uses the stored identifier 0000BEEF rather than one from the clock, so the
        // receipt below has to name that one to remove the entry.
        QCOMPARE(Field(TFakePeer::Next(peer.Text), 6), QStringLiteral("0000BEEF"));
        // Tried again, it waits as any other: no retry to offer.
        QTRY_VERIFY(!list->item(0)->text().startsWith(QStringLiteral("Angehalten")));
        QVERIFY(!Child<QPushButton>(*dialog, "WaitingRetry")->isEnabled());
        peer.SendReceipt("QL1|Angekommen|PCB|0000BEEF");
        QTRY_COMPARE(f.Form->Later().Count(), 0);
    }

    void SendAfterSuccessMinimisesWhenAsked()
    {
        TFormFixture f;
        TFakePeer peer(f);
        const QByteArray datagram = SendHalloMinimising(f, peer);
        peer.SendReceipt("QL1|Angekommen|PCB|" + Field(datagram, 6).toLatin1());
        // Minimising takes two steps: the receipt starts the timer, and the window goes to the
        // tray when it runs out. The two are checked separately, the second with its own limit of
        // 2000 ms.
        QTRY_VERIFY(Child<QTimer>(*f.Form, "Timer1Minimieren")->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->IsInTray(), 2000);
    }

    // A message to the own PC needs no peer and no receipt. It counts as delivered at once, which
    // is why the result is checked without polling, and it is handled as both sent and received.
    void SendToTheOwnComputer()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        TUserListeRec self;
        self.PC = QStringLiteral("PCT");
        self.UserName = QStringLiteral("tester");
        self.Name = QStringLiteral("Ich");
        f.Form->SetAktUserName(self);
        // No peer has announced PCT as online in this test, so the input is made writable by hand
        // instead of relying on the state of the recipient.
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setReadOnly(false);
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setPlainText(QStringLiteral("Notiz"));
        QVERIFY(Trigger(*f.Form, "MenuAktSenden"));
        QCOMPARE(f.Of(QStringLiteral("send-result")).size(), 1);
        QVERIFY(
            f.Of(QStringLiteral("send-result")).at(0).value(QStringLiteral("delivered")).toBool());
        QVERIFY(f.Sounds().contains(QStringLiteral("sOutgoing")));
        // Both sounds are expected, since the same program is sender and receiver. The copy filed
        // under Eingang names the sender "Ich", the name from the record set above.
        QVERIFY(f.Sounds().contains(QStringLiteral("sIncoming")));
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 1);
        QVERIFY(f.Form->LogListe()
                    .Get(TLogListe::Eingang, 0)
                    .Text.startsWith(QStringLiteral("Nachricht von Ich (")));
    }

    // Two reasons to refuse a send, each answered with one beep: a text of nothing but blanks, and
    // no recipient.
    void RefusedSends()
    {
        TFormFixture f;
        TFakePeer peer(f);
        OpenBert(f, peer);
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setPlainText(QStringLiteral("   \t "));
        QVERIFY(!Child<QPushButton>(*f.Form, "Btn1Senden")->isEnabled());
        QTest::keyClick(Child<QPlainTextEdit>(*f.Form, "Memo1Text"), Qt::Key_Return);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        // An empty record stands for no recipient. The text "x" would be fine by itself, so the
        // second beep is due to the missing recipient alone.
        f.Form->SetAktUserName(TUserListeRec{});
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setPlainText(QStringLiteral("x"));
        QTest::keyClick(Child<QPlainTextEdit>(*f.Form, "Memo1Text"), Qt::Key_Return);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 2);
        // Checked once at the end for both attempts: no datagram may have left the program.
        QVERIFY(!TFakePeer::Next(peer.Text, 300).size());
    }

    void TypingRules()
    {
        TFormFixture f;
        TFakePeer peer(f);
        OpenBert(f, peer);
        QPlainTextEdit* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        QTest::keyClicks(memo, QStringLiteral("a|b"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("a/b"));
        // Replacing '|' changes the text under the cursor. It must stay behind the last character,
        // at position 3 of "a/b", or the next keys would land in the wrong place.
        QCOMPARE(memo->textCursor().position(), 3);
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, QStringLiteral("c"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("a/b\nc"));
        // Four sounds for a, |, b and c. Shift+Enter, which inserts a line break instead of
        // sending, adds none.
        QCOMPARE(f.Sounds().count(QStringLiteral("sTyping")), 4);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(TFakePeer::Next(peer.Text).split('|').value(4), QByteArray("a/b\r\nc"));
        QTest::keyClick(memo, Qt::Key_Return); // sending: Enter beeps
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        // Read-only: every key beeps.
        memo->setReadOnly(true);
        QTest::keyClicks(memo, QStringLiteral("x"));
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 2);
        // At most 2048 characters as they are sent, each line break counting as CR LF.
        memo->setReadOnly(false);
        memo->setPlainText(QString(3000, QLatin1Char('x')));
        QCOMPARE(memo->toPlainText().size(), 2048);
        memo->setPlainText(QStringLiteral("x\n").repeated(1500));
        // Each "x\n" counts as 3 characters, because the break is sent as CR LF. 682 pairs make
        // 2046 and one more x makes 2047; the next break would need 2 and reach 2049, so the text
        // is cut before it.
        QCOMPARE(memo->toPlainText(), QStringLiteral("x\n").repeated(682) + QStringLiteral("x"));
        // The first message must have ended before the next Enter, since Enter during a send only
        // beeps. Its repeated datagrams must then be drained, or the next read would return one of
        // them instead of the long text.
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Conversation().IsSending(),
                                 5000); // the first send had no receipt
        // The first message's copies, sent again while no receipt came, are behind us.
        while (peer.Text.hasPendingDatagrams())
            QCOMPARE(peer.Text.receiveDatagram().data().split('|').value(4),
                     QByteArray("a/b\r\nc"));
        QTest::keyClick(memo, Qt::Key_Return);
        const QByteArray sent = TFakePeer::Next(peer.Text).split('|').value(4);
        // The text as sent is measured in bytes, with CR LF breaks: the 2047 counted above fit the
        // limit. The lower bound shows that it was not cut much shorter than allowed.
        QVERIFY(sent.size() <= 2048 && sent.size() >= 2040);
    }

    // Follows incoming messages through receipt, filing, sound and display, first with no
    // conversation open, then with another one open, and last with the window in the tray.
    void Receiving()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        peer.SendMessage("QL1|bert|Bert|PCB|Guten <b>Tag</b>\r\nzweite|000000FF");
        // The receipt carries the receiver's own PC, PCT, and repeats the identifier as it came:
        // "000000FF" here, a plain "1" further down.
        QCOMPARE(TFakePeer::Next(peer.Empfang), QByteArray("QL1|Angekommen|PCT|000000FF"));
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 1);
        QVERIFY(f.Sounds().contains(QStringLiteral("sIncoming")));
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCB")); // none was open
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Eingang")->count(), 1);
        f.Form->LogListe().Flush(); // the files are written in the background
        // The inbox file holds one line per log, made of login and PC joined by an underscore, and
        // not the message text itself.
        QCOMPARE(ReadBytes(f.Form->Values().AppDataDir + QStringLiteral("Eingang.txt")),
                 QByteArray("bert_PCB\r\n"));
        // The markup in the text is shown letter for letter: "<b>" must not turn into bold type or
        // vanish.
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Re1Log")->toPlainText(),
                 QStringLiteral(
                     "Nachricht von Bert (07.03.2025 10:00:00):\nGuten <b>Tag</b>\nzweite\n"));

        // A message from a third person leaves the open conversation alone.
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setReadOnly(false);
        // The draft shows whether the open conversation was disturbed: had the program switched to
        // Cleo, the recipient or the text would differ below.
        Child<QPlainTextEdit>(*f.Form, "Memo1Text")->setPlainText(QStringLiteral("Entwurf"));
        peer.SendMessage("QL1|cleo|Cleo|PCC|Hallo|1");
        QCOMPARE(TFakePeer::Next(peer.Empfang), QByteArray("QL1|Angekommen|PCT|1"));
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);
        QCOMPARE(f.Form->AktUserName().PC, QStringLiteral("PCB"));
        QCOMPARE(Child<QPlainTextEdit>(*f.Form, "Memo1Text")->toPlainText(),
                 QStringLiteral("Entwurf"));

        // The same datagram twice is filed twice; a message cut after the text has an empty id.
        peer.SendMessage("QL1|cleo|Cleo|PCC|Hallo");
        // A missing identifier does not stop the message from being confirmed and filed; the
        // receipt then simply ends after the last separator.
        QCOMPARE(TFakePeer::Next(peer.Empfang), QByteArray("QL1|Angekommen|PCT|"));
        TUserListeRec cleo;
        cleo.PC = QStringLiteral("PCC");
        cleo.UserName = QStringLiteral("cleo");
        QTRY_COMPARE(
            f.Form->LogListe().Find(cleo, false).Text.count(QStringLiteral("Nachricht von Cleo")),
            2);

        // In the tray, the new message's conversation opens and a balloon tells of it.
        f.Form->Einstellungen().FensterWiederherstellenS = false;
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        peer.SendMessage("QL1|dora|Dora|PCD|Hi|2");
        QTRY_COMPARE(f.Form->AktUserName().PC, QStringLiteral("PCD"));
        QCOMPARE(f.Of(QStringLiteral("balloon")).last().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Nachricht von Dora"));
        QVERIFY(f.Form->IsInTray());
        // With restoring on, the window comes back instead; busy does neither.
        f.Form->Einstellungen().FensterWiederherstellenS = true;
        peer.SendMessage("QL1|dora|Dora|PCD|Noch mal|3");
        QTRY_VERIFY(!f.Form->IsInTray());
    }

    void HostileButPlausibleSendersKeepTheirLogs_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("pc");
        QTest::addColumn<QByteArray>("text");
        // What the log is known by once control characters and outer blanks are gone.
        QTest::addColumn<QString>("cleanUser");
        QTest::addColumn<QString>("cleanName");
        QTest::addColumn<QString>("cleanText");
        QTest::newRow("line break in the login")
            << QByteArray("cr\r\nlf") << QByteArray("Zeile\r\nUmbruch") << QByteArray("PC1")
            << QByteArray("Hallo") << "crlf"
            << "ZeileUmbruch"
            << "Hallo";
        // The bytes E2 80 8F are U+200F, a formatting character and not a control character, so it
        // stays in the login and has to be found again with it.
        QTest::newRow("right-to-left mark")
            << QByteArray("r\xE2\x80\x8Fl") << QByteArray("RL") << QByteArray("PC2")
            << QByteArray("x") << QString::fromUtf16(u"r\u200Fl") << "RL"
            << "x";
        QTest::newRow("emoji") << QByteArray("emo") << QByteArray("Emo \xF0\x9F\x98\x80")
                               << QByteArray("PC3") << QByteArray("\xF0\x9F\x98\x80") << "emo"
                               << QString::fromUtf8("Emo \xF0\x9F\x98\x80")
                               << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("padded") << QByteArray(" padded ") << QByteArray(" Pad ")
                                << QByteArray("PC4") << QByteArray("x") << "padded"
                                << "Pad"
                                << "x";
        QTest::newRow("Greek") << QByteArray("\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7")
                               << QByteArray("\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7")
                               << QByteArray("PC5")
                               << QByteArray("\xCE\x93\xCE\xB5\xCE\xB9\xCE\xB1")
                               << QStringLiteral("Ελένη") << QStringLiteral("Ελένη")
                               << QStringLiteral("Γεια");
        // The lengths are needed because a QByteArray built from a plain literal would end at the
        // first NUL. Of the 8 text bytes the three NULs and the 0x01 go, while the tab stays:
        // "ab\tc".
        QTest::newRow("NUL in the name and text")
            << QByteArray("n\0ul", 4) << QByteArray("N\0ul", 4) << QByteArray("PC6")
            << QByteArray("a\0\0\0b\tc\x01", 8) << "nul"
            << "Nul"
            << "ab\tc";
        QTest::newRow("login read as RTF") << QByteArray("{\\rtf1") << QByteArray("R")
                                           << QByteArray("PC7") << QByteArray("x") << "{\\rtf1"
                                           << "R"
                                           << "x";
        // Login "m" on PC "meier_PC8" and the neighbour "m_meier" on "PC8" both join to
        // "m_meier_PC8". The two logs must stay apart all the same.
        QTest::newRow("underscores") << QByteArray("m") << QByteArray("M")
                                     << QByteArray("meier_PC8") << QByteArray("x") << "m"
                                     << "M"
                                     << "x";
    }
    // A sender of that identity writes twice around a restart of the program: both messages
    // stay in one unread log, and nothing is written outside the log folder.
    void HostileButPlausibleSendersKeepTheirLogs()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, pc);
        QFETCH(QByteArray, text);
        QFETCH(QString, cleanUser);
        QFETCH(QString, cleanName);
        QFETCH(QString, cleanText);
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        // A neighbour with a similar key comes first; it must keep its own log.
        peer.SendMessage("QL1|m_meier|Meier|PC8|vom Nachbarn|0");
        QCOMPARE(TFakePeer::Next(peer.Empfang), QByteArray("QL1|Angekommen|PCT|0"));
        peer.SendMessage("QL1|" + user + "|" + name + "|" + pc + "|" + text + "|1");
        QCOMPARE(TFakePeer::Next(peer.Empfang), QByteArray("QL1|Angekommen|PCT|1"));
        // One log for the neighbour and one for the sender. The count must still be 2 after the
        // restart and after the sender's second message, which shows that logs were neither
        // merged, lost nor doubled.
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);

        // After the restart the logs can come only from the files, so this tests that the cleaned
        // identity survives writing and reading. The form is reached through f.Form again from
        // here on, not through older pointers.
        f.Restart();
        QTRY_VERIFY(f.Started());
        TUserListeRec sender;
        // Looks the log up by the cleaned login and the PC. The name is left out of the key and
        // compared separately.
        sender.UserName = cleanUser;
        sender.PC = QString::fromUtf8(pc);
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);
        QCOMPARE(f.Form->LogListe().FindIndex(TLogListe::Eingang, sender) >= 0, true);
        QCOMPARE(f.Form->LogListe().Find(sender, false).Name, cleanName);
        peer.SendMessage("QL1|" + user + "|" + name + "|" + pc + "|zweite|2");
        QCOMPARE(TFakePeer::Next(peer.Empfang), QByteArray("QL1|Angekommen|PCT|2"));
        QTRY_VERIFY(f.Form->LogListe().Find(sender, false).Text.contains(QStringLiteral("zweite")));
        const QString log = f.Form->LogListe().Find(sender, false).Text;
        // The heading ends with a colon and a line break, followed by the cleaned text. Either CR
        // or CR LF is accepted as the break, so the check does not depend on which one the log
        // holds.
        QVERIFY2(log.contains(QStringLiteral(":\r") + cleanText + QLatin1Char('\r')) ||
                     log.contains(QStringLiteral(":\r\n") + cleanText),
                 qPrintable(log));
        QVERIFY(f.Form->LogListe()
                    .Find(sender, false)
                    .Text.startsWith(QStringLiteral("Nachricht von %1 (").arg(cleanName)));
        QCOMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 2);
        TUserListeRec neighbour;
        neighbour.UserName = QStringLiteral("m_meier");
        neighbour.PC = QStringLiteral("PC8");
        QVERIFY(f.Form->LogListe()
                    .Find(neighbour, false)
                    .Text.contains(QStringLiteral("vom Nachbarn")));

        // Files: the logs, the inbox and the journal in the log folder, the settings in theirs.
        QDirIterator it(f.Home.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        // Both folder values end with a slash, whereas absolutePath() gives none, so one is
        // appended to each file's folder before comparing. Hidden and system files are included,
        // so that a stray file cannot go unnoticed.
        const QString logs = QFileInfo(f.Form->Values().AppDataDir).absoluteFilePath();
        const QString config = QFileInfo(f.Form->Values().ConfigDir).absoluteFilePath();
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString folder = file.absolutePath() + QLatin1Char('/');
            QVERIFY2(folder == logs || folder == config, qPrintable(file.filePath()));
        }
    }

    // A correspondent heard without a key is marked once, quietly, in the recipient field,
    // not in every line; once he announces a key the mark goes.
    void PlainCorrespondentMarkedInTheRecipientField()
    {
        TFormFixture f;
        TFakePeer peer(f);
        OpenBert(f, peer);
        auto* name = Child<QLineEdit>(*f.Form, "Le1Name");
        QCOMPARE(name->text(), QStringLiteral("Bert (unverschlüsselt)"));
        peer.SendMessage("QL1|bert|Bert|PCB|Hallo|00000001");
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 1);
        // The mark belongs to the recipient field alone, so the filed message must not contain it,
        // although it came without a key.
        QVERIFY(!f.Form->LogListe()
                     .Find(peer.Record(), false)
                     .Text.contains(QStringLiteral("unverschlüsselt")));
        // Announces the same login and PC again, now with a public key in the QLK field. The entry
        // for Bert is updated while his conversation is open, and the field has to follow without
        // being reopened.
        peer.Liste.writeDatagram("QL1|bert|Bert|PCB|0|1|09:00:00|1|2|QLF=dup,seal|QLK=" +
                                     Crypto::Seal::Generate().PublicKey.toBase64(),
                                 QHostAddress::LocalHost, f.BasePort + 1);
        QTRY_COMPARE(name->text(), QStringLiteral("Bert"));
    }

    // Bert's key changes: the user is told, nothing goes to Bert; Ctrl+K shows both
    // fingerprints, Alt+A accepts the new key, and the next message goes sealed to it.
    void AcceptingAChangedKeyByKeyboard()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        // The first key is a fixed pattern that is merely pinned and shown, as no message is
        // sealed to it. The second comes from a generated pair, because the last message is really
        // sealed to it.
        const QByteArray first = QByteArray(32, '\x11').toBase64();
        const QByteArray second = Crypto::Seal::Generate().PublicKey.toBase64();
        const auto announce = [&](const QByteArray& AKey) {
            peer.Liste.writeDatagram("QL1|bert|Bert|PCB|0|1|09:00:00|1|2|QLF=dup,seal|QLK=" + AKey,
                                     QHostAddress::LocalHost, f.BasePort + 1);
        };
        announce(first);
        QTRY_VERIFY(f.Form->UserListe().FindIndex(QStringLiteral("PCB")) >= 0);
        // The first key seen for Bert is pinned without asking. The test waits for this before
        // announcing the second, which counts as a change only against an existing pin. A missing
        // pin reads as an empty string and fails the comparison.
        QTRY_COMPARE(f.Form->Sealing()
                         .Keyring()
                         .Pinned(QStringLiteral("PCB"), QStringLiteral("bert"))
                         .value_or(QString()),
                     QString::fromLatin1(first));
        announce(second);
        QTRY_VERIFY(f.Form->findChild<QLabel*>(QStringLiteral("Panel3"))
                        ->text()
                        .contains(QStringLiteral("anderen Schlüssel")));
        f.Form->SetAktUserName(peer.Record());
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Geheim"));
        QTest::keyClick(memo, Qt::Key_Return); // refused: the key is not the pinned one
        // The refusal must not fall back to sending in plain text, so no datagram at all may
        // arrive within 500 ms. The text stays in the input and is sent later without retyping.
        QVERIFY(TFakePeer::Next(peer.Text, 500).isEmpty());
        QCOMPARE(memo->toPlainText(), QStringLiteral("Geheim"));

        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        QTest::keyClick(f.Form.get(), Qt::Key_K, Qt::ControlModifier);
        TKeyDialog* dialog = nullptr;
        QVERIFY((dialog = ActiveDialog<TKeyDialog>()) != nullptr);
        auto* text = Child<QPlainTextEdit>(*dialog, "KeyText");
        QTRY_VERIFY(text->hasFocus()); // what the screen reader reads first
        const QString shown = text->toPlainText();
        // Three fingerprints have to be shown: the user's own, that of the pinned key and that of
        // the newly announced one, so that the user can compare them with Bert before accepting.
        QVERIFY2(shown.contains(f.Form->Sealing().OwnFingerprint()), qPrintable(shown));
        QVERIFY2(shown.contains(TSealing::FingerprintOf(QString::fromLatin1(first))),
                 qPrintable(shown));
        QVERIFY2(shown.contains(TSealing::FingerprintOf(QString::fromLatin1(second))),
                 qPrintable(shown));
        QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(f.Form->Sealing()
                         .Keyring()
                         .Pinned(QStringLiteral("PCB"), QStringLiteral("bert"))
                         .value_or(QString()),
                     QString::fromLatin1(second));
        // Once the new key is pinned there is nothing left to accept, so the button is disabled
        // while the dialog stays open until Escape.
        QVERIFY(!Child<QPushButton>(*dialog, "KeyAccept")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TKeyDialog>() == nullptr);

        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        const QByteArray sent = TFakePeer::Next(peer.Text);
        // In a sealed message the QLS1 mark is followed by the recipient's login and PC, and the
        // typed word must not appear anywhere in the datagram.
        QVERIFY2(sent.contains("|QLS1|bert|PCB|"), sent.constData());
        QVERIFY(!sent.contains("Geheim"));
    }

    void NamesFromAMessageStayInsideTheFolder()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        // Login and PC are part of the log's key, so these contain parent folders, both kinds of
        // slash, a drive and an absolute path. The three senders differ, so three separate logs
        // are expected.
        peer.SendMessage("QL1|../../x|Evil|C:\\x/../..|Boo|1");
        peer.SendMessage("QL1|..|Dots|..|Boo|2");
        peer.SendMessage("QL1|a/b|Slash|/etc/passwd|Boo|3");
        QTRY_COMPARE(f.Form->LogListe().Count(TLogListe::Eingang), 3);
        QDirIterator it(f.Home.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        const QString folder = QFileInfo(f.Form->Values().AppDataDir).absoluteFilePath();
        const QString config = QFileInfo(f.Form->Values().ConfigDir).absoluteFilePath();
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            // User.txt is skipped wherever it lies, the key file only in the settings folder. Any
            // other file must lie directly in the log folder; a subfolder made from a slash in a
            // name would fail too.
            if (file.fileName() == QLatin1String("User.txt"))
                continue;
            // The user's key lies in the settings folder since the start.
            if (file.absolutePath() + QLatin1Char('/') == config &&
                file.fileName() == QLatin1String("Identitaet.key"))
                continue;
            QCOMPARE(file.absolutePath() + QLatin1Char('/'), folder);
        }
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this .cpp and not
// in a header.
QUILLON_TEST(TestMessages)
#include "tst_Messages.moc"

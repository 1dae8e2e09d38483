#include "AnsweringPeer.h"
#include "FakePeer.h"
#include "GroupMessages.h"
#include "Protocol.h"
#include "RecipientChoice.h"
#include "TestRegistry.h"
#include "TextFiles.h"
#include "WaitingDialog.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Workstations on 127.0.0.3x that announce themselves and answer each message with a
// receipt, unless told to be silent.
class TCrowd {
public:
    struct TMember : TAnsweringPeer {
        using TAnsweringPeer::TAnsweringPeer;
        QString Login, Name;
        QUdpSocket Liste; // whence it announces itself
    };
    TCrowd(TFormFixture& AForm, const QStringList& ANames)
        : Form(AForm)
    {
        for (int i = 0; i < ANames.size(); ++i) {
            auto member =
                std::make_unique<TMember>(QStringLiteral("127.0.0.%1").arg(31 + i),
                                          QStringLiteral("PC") + ANames.at(i).left(1).toUpper(),
                                          AForm.BasePort + 2, AForm.BasePort + 3);
            member->Name = ANames.at(i);
            member->Login = ANames.at(i).toLower();
            member->Liste.bind(QHostAddress(member->Address), 0);
            Members.push_back(std::move(member));
        }
    }
    void Announce()
    {
        for (const auto& m : Members)
            m->Liste.writeDatagram(QStringLiteral("QL1|%1|%2|%3|0|1|09:00:00|1|2")
                                       .arg(m->Login, m->Name, m->PC)
                                       .toUtf8(),
                                   QHostAddress::LocalHost, Form.BasePort + 1);
    }
    TMember& Of(const QString& AName)
    {
        for (const auto& m : Members)
            if (m->Name == AName)
                return *m;
        qFatal("no member %s", qPrintable(AName));
    }
    TFormFixture& Form;
    std::vector<std::unique_ptr<TMember>> Members;
};

QStringList Spoken(const TFormFixture& f)
{
    QStringList texts;
    for (const QJsonObject& e : f.Of(QStringLiteral("speak-request")))
        texts << e.value(QStringLiteral("text")).toString();
    return texts;
}

// Up or Down with AModifiers to the online list's line of AName: alone they select each line
// moved to, with Ctrl they move on without marking.
void MoveTo(QListWidget* AList, const QString& AName, Qt::KeyboardModifiers AModifiers)
{
    int target = -1;
    for (int i = 0; i < AList->count(); ++i)
        if (AList->item(i)->text().startsWith(AName))
            target = i;
    QVERIFY2(target >= 0, qPrintable(AName));
    while (AList->currentRow() != target) {
        const int before = AList->currentRow();
        QTest::keyClick(AList, before < target ? Qt::Key_Down : Qt::Key_Up, AModifiers);
        QVERIFY(AList->currentRow() != before);
    }
    QVERIFY2(AList->currentItem()->text().startsWith(AName),
             qPrintable(AList->currentItem()->text()));
}

TGroupResultDialog* ResultDialog()
{
    return ActiveDialog<TGroupResultDialog>();
}

// Conversations on file: Bert and Carl unread, Anna and Dora read; a message to Dora (who is not
// online) waits in the outbox.
void PrepareConversations(const TProcessValues& AValues)
{
    for (const auto& [login, name, pc] : {std::array<const char*, 3>{"anna", "Anna", "PCA"},
                                          {"bert", "Bert", "PCB"},
                                          {"carl", "Carl", "PCC"},
                                          {"dora", "Dora", "PCD"}})
        WriteTextFile(AValues.AppDataDir + QStringLiteral("%1_%2.log").arg(login, pc),
                      QStringLiteral("%1|%2|%3\r\nNachricht von %2 (07.03.2025 09:00:00):\r\n"
                                     "Guten Morgen\r\n")
                          .arg(login, name, pc),
                      1);
    WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                  QStringLiteral("bert_PCB\r\ncarl_PCC\r\n"), 1);
    WriteTextFile(AValues.AppDataDir + QStringLiteral("Ausgang.txt"),
                  QStringLiteral("[Nachricht]\nID=0000D0D0\nAn=dora\nName=Dora\nPC=PCD\n"
                                 "Geschrieben=06.03.2025 13:05:00\nText=Bitte zurückrufen\n"),
                  TextFileType::Utf8);
}

// Ctrl+E, then the menu's entry "Alle": the message goes to everyone online.
void ChooseEveryone(TFormFixture& f)
{
    QTest::keyClick(f.Form->windowHandle(), Qt::Key_E, Qt::ControlModifier);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(Child<QLineEdit>(*f.Form, "Le1Name")->text().startsWith(QStringLiteral("Alle, ")));
}

// The line of a list that starts with AName, reached with the arrows.
void ArrowTo(QListWidget* AList, const QString& AName)
{
    AList->setFocus();
    QTRY_VERIFY(AList->hasFocus());
    MoveTo(AList, AName, Qt::NoModifier);
}

} // namespace

class TestGroupMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A user marks two with the keys, writes and sends; then chooses a department from the menu
    // and sends again while one of it is switched off, and lets that one's message wait.
    void MarkChooseSendAndRead()
    {
        TFormFixture f({}, {}, [](const TProcessValues& AValues) {
            QFile file(AValues.UserFileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("anna|PCA|Einkauf\nbert|PCB|Einkauf\ncarl|PCC|Verkauf\n");
        });
        TCrowd crowd(f, {QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Carl")});
        QTRY_VERIFY(f.Started());
        crowd.Announce();
        QTRY_VERIFY(f.Form->UserListe().FindIndex(QStringLiteral("PCC")) >= 0 &&
                    f.Form->UserListe().FindIndex(QStringLiteral("PCA")) >= 0 &&
                    f.Form->UserListe().FindIndex(QStringLiteral("PCB")) >= 0);
        ShowActive(f);
        f.Form->GroupSend().SetReceiptWaitMs(600);
        auto* list = Child<QListWidget>(*f.Form, "Lb1Liste");
        auto* recipient = Child<QLineEdit>(*f.Form, "Le1Name");
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());

        // Anna's line, then Ctrl+Space on Carl's: two marked, said and named.
        QTest::keyClick(list, Qt::Key_Home);
        MoveTo(list, QStringLiteral("Anna"), Qt::NoModifier);
        QCOMPARE(list->selectedItems().size(), 1);
        MoveTo(list, QStringLiteral("Carl"), Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(Spoken(f).last(), QStringLiteral("Carl markiert, 2 Empfänger"));
        QCOMPARE(recipient->text(), QStringLiteral("2 Empfänger"));
        // The marks stay while the list is drawn again.
        f.Form->ResetLb1Liste(QStringLiteral("PCC"));
        QCOMPARE(list->selectedItems().size(), 2);
        // Enter goes on to the text; Enter there sends to both.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, QStringLiteral("Kuchen im Flur"));
        QTest::keyClick(memo, Qt::Key_Return);
        TGroupResultDialog* dialog = ResultDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->windowTitle().endsWith(QStringLiteral("An alle 2 zugestellt")));
        QVERIFY(Spoken(f).contains(QStringLiteral("An alle 2 zugestellt")));
        QCOMPARE(crowd.Of(QStringLiteral("Anna")).Texts, QStringList{"Kuchen im Flur"});
        QCOMPARE(crowd.Of(QStringLiteral("Carl")).Texts, QStringList{"Kuchen im Flur"});
        QVERIFY(crowd.Of(QStringLiteral("Bert")).Texts.isEmpty());
        QVERIFY(f.Form->LogListe()
                    .Find(f.Form->UserListe().FindUser(QStringLiteral("PCA")), false)
                    .Text.contains(QStringLiteral("[An 2 Empfänger]")));
        QCOMPARE(memo->toPlainText(), QString());
        auto* lines = Child<QListWidget>(*dialog, "GroupResults");
        QVERIFY(QApplication::focusWidget() == lines);
        QCOMPARE(lines->count(), 2);
        QVERIFY(lines->item(0)->text().endsWith(QStringLiteral(": zugestellt")));
        QTest::keyClick(lines, Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TGroupResultDialog>() == nullptr);

        // Ctrl+E offers everyone and the departments; the arrows lead to "Einkauf".
        // (The test's display gives the window back its activation only when asked.)
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        list->setFocus();
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_E, Qt::ControlModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QStringList offered;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text();
        QCOMPARE(offered,
                 (QStringList{"Nur die &offene Unterhaltung", "&Alle (3 online)", "2 Empfänger",
                              "Abteilung Einkauf (2 online)", "Abteilung Verkauf (1 online)"}));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(recipient->text(), QStringLiteral("Abteilung Einkauf, 2 Empfänger"));
        QCOMPARE(list->selectedItems().size(), 1); // the marks are gone

        // Bert is switched off: one of two reached; his message waits at the user's word.
        crowd.Of(QStringLiteral("Bert")).Answers = false;
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Sitzung um 3"));
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        dialog = ResultDialog();
        QVERIFY(dialog != nullptr);
        const QString summary = QStringLiteral("An 1 von 2 zugestellt; 1 nicht erreicht");
        QCOMPARE(Child<QLabel>(*dialog, "GroupSummary")->text(), summary);
        QVERIFY(Spoken(f).contains(summary));
        lines = Child<QListWidget>(*dialog, "GroupResults");
        QCOMPARE(lines->item(0)->text(), QStringLiteral("Bert (PCB): nicht erreicht"));
        QCOMPARE(lines->item(1)->text(), QStringLiteral("Anna (PCA): zugestellt"));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(OpenDialog<TGroupResultDialog>() == nullptr);
        QCOMPARE(f.Form->Later().Count(), 1);
        QCOMPARE(f.Form->Later().Outbox().Entries().first().PC, QStringLiteral("PCB"));
        QCOMPARE(f.Form->Later().Outbox().Entries().first().Text, QStringLiteral("Sitzung um 3"));

        // Opening a conversation ends the choice: the field names the correspondent again.
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        list->setFocus();
        MoveTo(list, QStringLiteral("Carl"), Qt::NoModifier);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(recipient->text().startsWith(QStringLiteral("Carl")));
        QVERIFY(!f.Form->RecipientChoice().IsActive());
        QTRY_VERIFY(Spoken(f).last().startsWith(QStringLiteral("Empfänger: Carl")));
        // The line stays selected: the next mark makes two.
        MoveTo(list, QStringLiteral("Anna"), Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(Spoken(f).last(), QStringLiteral("Anna markiert, 2 Empfänger"));
        // One of two unmarked: the other one is the choice, by name.
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(Spoken(f).last(), QStringLiteral("Anna nicht markiert, 1 Empfänger"));
        QVERIFY(f.Form->RecipientChoice().IsActive());
        QCOMPARE(recipient->text(), QStringLiteral("1 Empfänger: Carl"));
        // The last one unmarked: the open conversation is the recipient again, and is said.
        MoveTo(list, QStringLiteral("Carl"), Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_VERIFY(
            Spoken(f).last().startsWith(QStringLiteral("Carl nicht markiert; Empfänger: Carl")));
        QVERIFY(!f.Form->RecipientChoice().IsActive());
        // Opening Anna's conversation with no choice made.
        MoveTo(list, QStringLiteral("Anna"), Qt::NoModifier);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(recipient->text().startsWith(QStringLiteral("Anna")));
        list->setFocus();
        MoveTo(list, QStringLiteral("Bert"), Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(Spoken(f).last(), QStringLiteral("Bert markiert, 2 Empfänger"));

        // The window draws the list anew with its own line selected (as when it comes back
        // from the tray): the next mark counts from what the list shows.
        QTest::keyClick(list, Qt::Key_Home); // one line selected
        f.Form->ResetLb1Liste({});
        QCOMPARE(list->selectedItems().size(), 1);
        list->setFocus();
        MoveTo(list, QStringLiteral("Anna"), Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(Spoken(f).last(), QStringLiteral("Anna markiert, 2 Empfänger"));
        // Shift with an arrow marks on from there: the line reached is said.
        const int next = list->currentRow() + (list->currentRow() + 1 < list->count() ? 1 : -1);
        QTest::keyClick(list, next > list->currentRow() ? Qt::Key_Down : Qt::Key_Up,
                        Qt::ShiftModifier);
        const QString reached = f.Form->UserListe().FindItem(next).Name;
        QTRY_COMPARE(Spoken(f).last(), reached + QStringLiteral(" markiert, 3 Empfänger"));
        QCOMPARE(recipient->text(), QStringLiteral("3 Empfänger"));
    }

    // Each way a conversation opens while a choice of several is made, with a text in the field
    // or none: the choice ends, the field names the conversation's correspondent before
    // anything is sent (and the screen reader hears it), the text stays, and Enter sends to him
    // alone.
    void EveryWayOfOpeningEndsTheChoice_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("textFirst");
        for (const char* way : {"message arrives", "next unread", "previous unread", "marked read",
                                "inbox", "history", "online list", "taken back"})
            for (const bool textFirst : {false, true})
                QTest::addRow("%s, %s", way, textFirst ? "text written first" : "text after")
                    << QString::fromLatin1(way) << textFirst;
    }
    void EveryWayOfOpeningEndsTheChoice()
    {
        QFETCH(QString, way);
        QFETCH(bool, textFirst);
        TFormFixture f({}, {}, PrepareConversations);
        TCrowd crowd(f, {QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Carl")});
        QTRY_VERIFY(f.Started());
        crowd.Announce();
        QTRY_COMPARE(f.Form->UserListe().GetListe().size(), 4);
        ShowActive(f);
        auto* recipient = Child<QLineEdit>(*f.Form, "Le1Name");
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        QWindow* window = f.Form->windowHandle();
        // The inbox's first conversation is open, its second follows it.
        const TUserListeRec first = f.Form->LogListe().Get(TLogListe::Eingang, 0);
        const TUserListeRec second = f.Form->LogListe().Get(TLogListe::Eingang, 1);
        QString expected;
        if (way == QLatin1String("message arrives")) {
            // Nothing open: a message that comes opens its conversation.
            QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
            QTRY_VERIFY(!f.Form->OpenConversation().IsOpen());
            expected = QStringLiteral("Anna");
        } else if (way == QLatin1String("previous unread")) {
            f.Form->SetAktUserName(second);
            expected = first.Name;
        } else if (way == QLatin1String("history") || way == QLatin1String("online list")) {
            expected =
                way == QLatin1String("history") ? QStringLiteral("Anna") : QStringLiteral("Carl");
        } else if (way == QLatin1String("taken back")) {
            expected = QStringLiteral("Dora");
        } else {
            expected = second.Name;
        }
        QTRY_VERIFY(recipient->text().startsWith(first.Name) ||
                    way == QLatin1String("message arrives") ||
                    way == QLatin1String("previous unread"));
        ChooseEveryone(f);
        const QString typed = textFirst ? QStringLiteral("Vorher geschrieben") : QString();
        if (textFirst) {
            memo->setFocus();
            QTRY_VERIFY(memo->hasFocus());
            QTest::keyClicks(memo, typed);
        }
        const qsizetype said = f.Of(QStringLiteral("speak-request")).size();

        if (way == QLatin1String("message arrives")) {
            TCrowd::TMember& anna = crowd.Of(QStringLiteral("Anna"));
            anna.Socket.writeDatagram("QL1|anna|Anna|PCA|Hallo von Anna|00001234",
                                      QHostAddress::LocalHost, f.BasePort + 2);
        } else if (way == QLatin1String("next unread")) {
            QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        } else if (way == QLatin1String("previous unread")) {
            QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
        } else if (way == QLatin1String("marked read")) {
            QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
        } else if (way == QLatin1String("inbox")) {
            ArrowTo(Child<QListWidget>(*f.Form, "Lb1Eingang"), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (way == QLatin1String("history")) {
            ArrowTo(Child<QListWidget>(*f.Form, "Lb1Verlauf"), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (way == QLatin1String("online list")) {
            ArrowTo(Child<QListWidget>(*f.Form, "Lb1Liste"), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (way == QLatin1String("taken back")) {
            QTest::keyClick(window, Qt::Key_U, Qt::ControlModifier);
            TWaitingDialog* dialog = ActiveDialog<TWaitingDialog>();
            QVERIFY(dialog != nullptr);
            QTest::keyClick(Child<QListWidget>(*dialog, "WaitingList"), Qt::Key_Delete);
            QTRY_VERIFY(OpenDialog<TWaitingDialog>() == nullptr);
            f.Form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        }

        // The field names the new recipient, and the screen reader hears it once.
        QTRY_VERIFY2(recipient->text().startsWith(expected), qPrintable(recipient->text()));
        QVERIFY(!f.Form->RecipientChoice().IsActive());
        QTRY_VERIFY(f.Of(QStringLiteral("speak-request")).size() > said);
        QStringList heard;
        const QList<QJsonObject> requests = f.Of(QStringLiteral("speak-request"));
        for (qsizetype i = said; i < requests.size(); ++i)
            heard << requests.at(i).value(QStringLiteral("text")).toString();
        QCOMPARE(heard.filter(QStringLiteral("Empfänger: ") + expected).size(), 1);
        // The text written for everyone is still there; Enter sends it to him alone.
        if (textFirst)
            QCOMPARE(memo->toPlainText(), typed);
        else if (way != QLatin1String("taken back"))
            QCOMPARE(memo->toPlainText(), QString());
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral(" und danach"));
        const QString sent = OutgoingText(memo->toPlainText());
        QTest::keyClick(memo, Qt::Key_Return);
        if (expected == QLatin1String("Dora")) {
            // Dora is not online: the send fails and says so; nobody else got it.
            QTRY_VERIFY_WITH_TIMEOUT(!f.Of(QStringLiteral("info")).isEmpty(), 5000);
            QCOMPARE(f.Of(QStringLiteral("info")).last().value(QStringLiteral("text")).toString(),
                     QStringLiteral("Der Text konnte nicht gesendet werden!"));
        } else {
            QTRY_COMPARE(crowd.Of(expected).Texts, QStringList{sent});
        }
        for (const auto& member : crowd.Members)
            if (member->Name != expected)
                QVERIFY2(member->Texts.isEmpty(), qPrintable(member->Name));
    }

    // Marks that go under the user: a marked user who signs off leaves the others as the
    // choice, and that he went is said; the open conversation never takes over. With no mark
    // left, Enter sends to nobody.
    void MarksThatGoUnderTheUser()
    {
        TFormFixture f;
        TCrowd crowd(f, {QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Carl")});
        QTRY_VERIFY(f.Started());
        crowd.Announce();
        QTRY_COMPARE(f.Form->UserListe().GetListe().size(), 4);
        ShowActive(f);
        f.Form->SetAktUserName(f.Form->UserListe().FindUser(QStringLiteral("PCC")));
        auto* list = Child<QListWidget>(*f.Form, "Lb1Liste");
        auto* recipient = Child<QLineEdit>(*f.Form, "Le1Name");
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        ArrowTo(list, QStringLiteral("Anna"));
        MoveTo(list, QStringLiteral("Bert"), Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(recipient->text(), QStringLiteral("2 Empfänger"));
        QTest::keyClick(list, Qt::Key_Return); // on to the text
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, QStringLiteral("Nur fuer euch"));

        // Bert signs off.
        TCrowd::TMember& bert = crowd.Of(QStringLiteral("Bert"));
        bert.Liste.writeDatagram("QL1|bert|Bert|PCB|0|0|09:00:00|1|2", QHostAddress::LocalHost,
                                 f.BasePort + 1);
        QTRY_COMPARE(Spoken(f).last(),
                     QStringLiteral("Bert ist nicht mehr angemeldet; 1 Empfänger"));
        QCOMPARE(recipient->text(), QStringLiteral("1 Empfänger: Anna"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTRY_COMPARE(crowd.Of(QStringLiteral("Anna")).Texts, QStringList{"Nur fuer euch"});
        QVERIFY(crowd.Of(QStringLiteral("Carl")).Texts.isEmpty());
        QVERIFY(bert.Texts.isEmpty());
        QTRY_VERIFY(ResultDialog() != nullptr);
        QTest::keyClick(ResultDialog(), Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TGroupResultDialog>() == nullptr);
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));

        // Anna signs off too: nobody is left, and Enter only beeps.
        crowd.Of(QStringLiteral("Anna"))
            .Liste.writeDatagram("QL1|anna|Anna|PCA|0|0|09:00:00|1|2", QHostAddress::LocalHost,
                                 f.BasePort + 1);
        QTRY_COMPARE(Spoken(f).last(),
                     QStringLiteral("Anna ist nicht mehr angemeldet; 0 Empfänger"));
        QCOMPARE(recipient->text(), QStringLiteral("0 Empfänger"));
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, QStringLiteral("Noch jemand?"));
        const qsizetype beeps = f.Of(QStringLiteral("beep")).size();
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), beeps + 1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Noch jemand?"));
        QTest::qWait(300);
        QCOMPARE(crowd.Of(QStringLiteral("Carl")).Texts, QStringList{});
        QCOMPARE(crowd.Of(QStringLiteral("Anna")).Texts, QStringList{"Nur fuer euch"});
    }

    // A send to several is a send: the sent sound, the open conversation shows what was filed
    // into it, text typed while it was under way stays, and the window goes to the tray after
    // it where the options say so.
    void ASendToSeveralIsASend()
    {
        TFormFixture f;
        TCrowd crowd(f, {QStringLiteral("Anna"), QStringLiteral("Bert")});
        QTRY_VERIFY(f.Started());
        crowd.Announce();
        QTRY_COMPARE(f.Form->UserListe().GetListe().size(), 3);
        ShowActive(f);
        f.Form->Einstellungen().FensterNachSendenMinimierenS = true;
        f.Form->SetAktUserName(f.Form->UserListe().FindUser(QStringLiteral("PCA")));
        auto* memo = Child<QPlainTextEdit>(*f.Form, "Memo1Text");
        auto* log = Child<QPlainTextEdit>(*f.Form, "Re1Log");
        ChooseEveryone(f);
        // Bert answers late: the send is under way while more is typed.
        crowd.Of(QStringLiteral("Bert")).Answers = false;
        f.Form->GroupSend().SetReceiptWaitMs(1500);
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, QStringLiteral("Kaffee ist fertig"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTRY_VERIFY(f.Form->GroupSend().IsSending());
        QTest::keyClicks(memo, QStringLiteral(" Kuchen auch"));
        QTRY_COMPARE(f.Of(QStringLiteral("group-result")).size(), 1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Kuchen auch"));
        QVERIFY(f.Sounds().contains(QStringLiteral("sOutgoing")));
        // Anna's conversation is open: it shows the message as it was filed.
        QVERIFY2(log->toPlainText().contains(QStringLiteral("[An 2 Empfänger]\nKaffee ist fertig")),
                 qPrintable(log->toPlainText()));
        // Bert was not reached: the result stays to be acted on, and the window with it.
        QVERIFY(ResultDialog() != nullptr);
        QVERIFY(!Child<QTimer>(*f.Form, "Timer1Minimieren")->isActive());
        QTest::keyClick(ResultDialog(), Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TGroupResultDialog>() == nullptr);

        // Everyone reached: the window goes to the tray a second later, as after any send.
        crowd.Of(QStringLiteral("Bert")).Answers = true;
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_Return);
        QTRY_COMPARE(f.Of(QStringLiteral("group-result")).size(), 2);
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(crowd.Of(QStringLiteral("Bert")).Texts.last(), QStringLiteral("Kuchen auch"));
        QTRY_VERIFY(f.Form->IsInTray());
        QVERIFY(OpenDialog<TGroupResultDialog>() == nullptr);
    }
};

QUILLON_TEST(TestGroupMessages)
#include "tst_GroupMessages.moc"

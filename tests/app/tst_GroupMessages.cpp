#include "AnsweringPeer.h"
#include "FakePeer.h"
#include "GroupMessages.h"
#include "Protocol.h"
#include "RecipientChoice.h"
#include "TestRegistry.h"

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
};

QUILLON_TEST(TestGroupMessages)
#include "tst_GroupMessages.moc"

/*
 * Drives the program's main window, its options and font dialogs and its question boxes as a user
 * would, with keys, clicks and menu actions, and checks what comes of it. Each test builds its own
 * TFormFixture, changes settings or the faked environment first and then opens a dialog, because
 * the dialog shows the state at that moment. Results are read from the form, from the settings
 * file on disk and from the events the fixture records, often as a count taken before and after an
 * action. The quit tests end the program from inside a waiting question, so they also have to make
 * event loops usable again for the tests that follow.
 */
#include "FakePeer.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

namespace {
// A conversation with Bert in the history.
void BertInTheHistory(const TProcessValues& AValues)
{
    // The file is named by login and PC, and its first line repeats both with the display name
    // between them: bert|Bert|PCB belongs to bert_PCB.log.
    WriteTextFile(AValues.AppDataDir + QStringLiteral("bert_PCB.log"),
                  QStringLiteral("bert|Bert|PCB\r\nNachricht an Bert (06.03.2025 09:00:00):\r\n"
                                 "Alt\r\n"),
                  1);
}

// A quit ends every event loop of the program, and no loop runs after it; the next test
// starts from a program whose loops run again.
void AllowEventLoopsAgain()
{
    // The quit has to be queued before exec(), which blocks: exec() clears the program's quit
    // state, handles the waiting timer and returns at once. Without the timer it would not come
    // back.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Reads the file itself and not the form's memory, so a match proves that the value was written.
// QSettings cannot be copied; returning it by value works because the object is built directly in
// the return statement.
QSettings Stored(const TFormFixture& f)
{
    return QSettings(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf"),
                     QSettings::IniFormat);
}
} // namespace

// The private slots are run one by one by Qt Test. A slot ending in _data is not a test but
// supplies the rows for the slot of the same name.
class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The dialog made ahead of time is the one Ctrl+O shows, owned by the window and filled
    // with the settings of that moment, not those of when it was made.
    void OptionsMadeAheadShowTheSettingsOfTheMoment()
    {
        TFormFixture f;
        ShowActive(f);
        // Made before the settings below change. A dialog filled while it was being made would
        // show the old name and minutes, and the comparisons further down would fail.
        f.Form->MakeSpareOptionenDlg();
        // The spare dialog is not yet a child of the window, so the count goes from 0 here to 1
        // once Ctrl+O has shown it.
        QCOMPARE(f.Form->findChildren<TOptionenDlg*>().size(), 0);
        f.Form->Einstellungen().Name = QStringLiteral("Später");
        f.Form->Einstellungen().NachrichtLesenS = true;
        f.Form->Einstellungen().AutoAbwesendS = true;
        f.Form->Einstellungen().AbwesendMin = 42;
        QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
        TOptionenDlg* dialog = OpenDialog<TOptionenDlg>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->parentWidget(), f.Form.get());
        QCOMPARE(f.Form->findChildren<TOptionenDlg*>().size(), 1);
        const TEinstellungen shown = dialog->GetEinstellungen();
        QCOMPARE(shown.Name, QStringLiteral("Später"));
        QVERIFY(shown.NachrichtLesenS);
        QCOMPARE(shown.AbwesendMin, 42);
        QVERIFY(dialog->Ed1AbwesendMin()->isEnabled());
        QVERIFY(!Child<QLineEdit>(*dialog, "Le1Name")->isReadOnly());
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Closing may take some turns of the event loop, so the test polls until no options dialog
        // is found.
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        QCOMPARE(f.Form->Einstellungen().Name, QStringLiteral("Später"));
    }

    // A Wayland desktop without global keys for programs: the options offer its own
    // shortcuts, and they are set up only after the user agreed.
    void DesktopShortcutsWithConsent()
    {
        // Lives outside the loop and is shared with each fake the hook makes, so the test can look
        // at the result after the form has used its own copy. The order false, true matters: after
        // an agreed round Installed would hold three entries and the check for an empty list would
        // fail.
        auto shortcuts = std::make_shared<TFakeShortcutCommands::TShared>();
        for (const bool agree : {false, true}) {
            TFormFixture f;
            f.Env.DesktopKeys = [](std::function<void(const TDesktopKeys&)> AHand) {
                AHand(TDesktopKeys{});
            };
            f.Env.DesktopShortcutCommands = [shortcuts] {
                return std::make_unique<TFakeShortcutCommands>(shortcuts);
            };
            // The hooks are in place before the restart, so the form used from here on starts up
            // with them.
            f.Restart();
            ShowActive(f);
            // The fixture answers the question in the user's place and keeps its text in
            // Questions.
            f.Answer = agree;
            QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
            TOptionenDlg* dialog = ActiveDialog<TOptionenDlg>();
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->Btn1Tastenkuerzel()->isVisible());
            // An empty intersection means that the button does not cover the language box.
            // geometry() is relative to the parent, so this holds only while both have the same
            // parent.
            QVERIFY(dialog->Btn1Tastenkuerzel()
                        ->geometry()
                        .intersected(dialog->Cb1Sprache()->geometry())
                        .isEmpty());
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Z, Qt::AltModifier);
            // The fixture is new in each round, so exactly one question is expected both times.
            QTRY_COMPARE(f.Questions.size(), 1);
            QVERIFY(f.Questions.first().contains(QStringLiteral("Strg+Alt+Einfg")));
            if (!agree) {
                QVERIFY(shortcuts->Installed.isEmpty());
                QVERIFY(f.Of(QStringLiteral("info")).isEmpty());
            } else {
                QTRY_COMPARE(shortcuts->Installed.size(), 3);
                QCOMPARE(shortcuts->Installed.at(0).Command,
                         (QStringList{f.Form->Values().ProgramFile, QStringLiteral("--show")}));
                // The same keys the question names for the user as Strg+Alt+Einfg, here in the
                // notation the desktop's shortcut commands take.
                QCOMPARE(shortcuts->Installed.at(2).Binding,
                         QStringLiteral("<Control><Alt>Insert"));
                QCOMPARE(
                    f.Of(QStringLiteral("info")).value(0).value(QStringLiteral("text")).toString(),
                    QStringLiteral("Die Tastenkürzel sind eingerichtet."));
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        }
        // Where the desktop has global keys, or keeps no shortcuts, nothing is offered.
        for (const bool keys : {true, false}) {
            TFormFixture f;
            // With true there are shortcut commands but also global keys, so the button is not
            // needed; with false there are neither, so it could do nothing. Only global keys
            // missing and commands present, as in the loop above, brings it up.
            shortcuts->Available = keys;
            f.Env.DesktopKeys = [keys](std::function<void(const TDesktopKeys&)> AHand) {
                TDesktopKeys offered;
                offered.Available = keys;
                AHand(offered);
            };
            f.Env.DesktopShortcutCommands = [shortcuts] {
                return std::make_unique<TFakeShortcutCommands>(shortcuts);
            };
            f.Restart();
            ShowActive(f);
            QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
            TOptionenDlg* dialog = OpenDialog<TOptionenDlg>();
            QVERIFY(dialog != nullptr);
            QVERIFY(!dialog->Btn1Tastenkuerzel()->isVisible());
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        }
    }

    // In a session that does not tell its idle time the option stays as set, its minutes
    // cannot be changed, and the check box says why to whoever reaches it.
    void AutomaticAwayWithoutIdleTimeSaysWhy()
    {
        TFormFixture f;
        ShowActive(f);
        f.Form->Einstellungen().AutoAbwesendS = true;
        f.Idle->Tells = false;
        QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
        TOptionenDlg* dialog = OpenDialog<TOptionenDlg>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->Cb1AutoAbwesend()->isChecked());
        QVERIFY(dialog->Cb1AutoAbwesend()->isEnabled());
        // The box is ticked, so the minutes are locked by the missing idle time and not by an
        // option that is off.
        QVERIFY(!dialog->Ed1AbwesendMin()->isEnabled());
        QVERIFY(dialog->Cb1AutoAbwesend()->accessibleDescription().contains(
            QStringLiteral("In dieser Sitzung aus")));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        // Where it does tell, nothing is said against it.
        f.Idle->Tells = true;
        // Opened again in the same form: the lock and the description must follow the session's
        // state at each opening and not stick from the last one.
        QTest::keyClick(f.Form.get(), Qt::Key_O, Qt::ControlModifier);
        dialog = OpenDialog<TOptionenDlg>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->Ed1AbwesendMin()->isEnabled());
        QVERIFY(dialog->Cb1AutoAbwesend()->accessibleDescription().isEmpty());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
    }

    void OptionsOkTakesEffect()
    {
        TFormFixture f;
        ShowActive(f);
        f.Form->Einstellungen().Name = QStringLiteral("Tess");
        Child<QAction>(*f.Form, "MenuAktOptionen")->trigger();
        TOptionenDlg* dialog = OpenDialog<TOptionenDlg>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isModal());
        QVERIFY(!Child<QLineEdit>(*dialog, "Le1Name")->isReadOnly());
        QCOMPARE(dialog->GetEinstellungen().Name, QStringLiteral("Tess"));
        // Off at the start, so that finding it on after OK shows the effect of the tick.
        QVERIFY(!dialog->Cb1Autostart()->isChecked());
        // Asked again while it is open, the same dialog stays the only one.
        QVERIFY(Trigger(*f.Form, "MenuAktOptionen"));
        QCOMPARE(f.Form->findChildren<TOptionenDlg*>().size(), 1);

        Child<QLineEdit>(*dialog, "Le1Name")->setText(QStringLiteral("Tess Neu"));
        dialog->Cb1Autostart()->setChecked(true);
        dialog->Cb1NachrichtLesen()->setChecked(true);
        dialog->Lv1Stimmen()->selectRow(3); // "Zwei X"
        // Counted just before OK, so that broadcasts from the start of the program do not matter
        // and exactly one more is expected.
        const int broadcasts = f.Of(QStringLiteral("broadcast")).size();
        QTest::mouseClick(dialog->Btn1OK(), Qt::LeftButton);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);

        QCOMPARE(f.Form->Einstellungen().Name, QStringLiteral("Tess Neu"));
        QVERIFY(f.Form->Einstellungen().NachrichtLesenS);
        QVERIFY(f.Form->AutostartS());
        QVERIFY(QFile::exists(f.Form->Values().StartupLnk));
        QVERIFY(f.Form->windowTitle().startsWith(QLatin1String("Tess Neu (Online)")));
        QCOMPARE(Stored(f).value(QStringLiteral("Name")).toString(), QStringLiteral("Tess Neu"));
        // The new name goes out at once.
        const QList<QJsonObject> sent = f.Of(QStringLiteral("broadcast"));
        QCOMPARE(sent.size(), broadcasts + 1);
        // The bars on both sides make it match the whole field: a name such as "Tess Neuer" would
        // not pass.
        QVERIFY(sent.last()
                    .value(QStringLiteral("data"))
                    .toString()
                    .contains(QLatin1String("|Tess Neu|")));
        QCOMPARE(f.Form->Speech().TokenDescription(), QStringLiteral("Zwei X"));
    }

    void OptionsCancelChangesNothing()
    {
        TFormFixture f;
        ShowActive(f);
        // A copy, not a reference: compared with itself the form's record would always be equal.
        const TEinstellungen before = f.Form->Einstellungen();
        QVERIFY(Trigger(*f.Form, "MenuAktOptionen"));
        TOptionenDlg* dialog = OpenDialog<TOptionenDlg>();
        Child<QLineEdit>(*dialog, "Le1Name")->setText(QStringLiteral("Anders"));
        // Turned round from its present value, so there is a real change to discard whatever the
        // default is.
        dialog->Cb1BeendenSichern()->setChecked(!before.BeendenSichernS);
        const int broadcasts = f.Of(QStringLiteral("broadcast")).size();
        QTest::mouseClick(dialog->Btn1Abbrechen(), Qt::LeftButton);
        QCOMPARE(f.Form->Einstellungen(), before);
        QCOMPARE(f.Of(QStringLiteral("broadcast")).size(), broadcasts);
        // Asked again at once, a fresh dialog opens.
        QVERIFY(Trigger(*f.Form, "MenuAktOptionen"));
        QVERIFY(OpenDialog<TOptionenDlg>() != nullptr);
        QVERIFY(OpenDialog<TOptionenDlg>() != dialog);
        QVERIFY(OpenDialog<TOptionenDlg>()->isVisible());
    }

    void FontsOkRestylesTheViews()
    {
        TFormFixture f;
        ShowActive(f);
        f.Form->findChild<QListWidget*>(QStringLiteral("Lb1Verlauf"))->setFocus();
        const auto focusBefore = f.Of(QStringLiteral("focus")).size();
        Child<QAction>(*f.Form, "MenuAnsSchrifteinstellungen")->trigger();
        TBackFontDlg* dialog = OpenDialog<TBackFontDlg>();
        QVERIFY(dialog != nullptr);
        dialog->CoBoColors()->setCurrentIndex(2);     // Gelb
        dialog->CoBoBackColors()->setCurrentIndex(4); // Marineblau
        dialog->LeSize()->setFocus();
        // Selecting all makes the typed digits replace the old size instead of joining it. 18 is
        // typed, Up adds one, and 19 is what must be stored.
        dialog->LeSize()->selectAll();
        QTest::keyClicks(dialog->LeSize(), QStringLiteral("18"));
        QTest::keyClick(dialog->LeSize(), Qt::Key_Up);
        QTest::mouseClick(dialog->Btn1OK(), Qt::LeftButton);
        QTRY_VERIFY(OpenDialog<TBackFontDlg>() == nullptr);
        // Stored colours carry blue in the high byte and red in the low one. 0x00FFFF is therefore
        // green and red, QColor(255, 255, 0), and 0x800000 below is blue alone, QColor(0, 0,
        // 0x80).
        QCOMPARE(f.StoredSettings().AktFont.Color, quint32(0x00FFFF));
        QCOMPARE(f.StoredSettings().AktFont.Size, 19);
        QCOMPARE(f.StoredSettings().AktBackColor, quint32(0x800000));
        auto* log = f.Form->findChild<QPlainTextEdit*>(QStringLiteral("Re1Log"));
        QCOMPARE(log->palette().color(QPalette::Base), QColor(0, 0, 0x80));
        QCOMPARE(log->palette().color(QPalette::Text), QColor(255, 255, 0));
        QCOMPARE(log->font().pointSize(), 19);
        QCOMPARE(Stored(f).value(QStringLiteral("BackColor")).toUInt(), 0x800000u);
        QCOMPARE(Stored(f).value(QStringLiteral("FontSize")).toInt(), 19);
        // The focus is back where it was.
        QTRY_COMPARE(QApplication::focusWidget(),
                     f.Form->findChild<QListWidget*>(QStringLiteral("Lb1Verlauf")));
        // and announced anew.
        QTRY_COMPARE(f.Of(QStringLiteral("focus")).size(), focusBefore + 1);
        QCOMPARE(f.Of(QStringLiteral("focus")).last().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Verlauf"));
    }

    void QuitWithAQuestionOpen_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("kick");
        // Four questions times two ways of ending give eight rows, named like "quit, kick".
        for (const char* question : {"equal colours", "quit", "delete", "clear log"})
            for (const bool kick : {false, true})
                QTest::addRow("%s, %s", question, kick ? "kick" : "SIGTERM")
                    << QString::fromLatin1(question) << kick;
    }
    // The end of the session (SIGTERM) or a "kick" comes while a question waits for its answer:
    // the program ends in order, with nothing lost and nothing freed under a running call.
    void QuitWithAQuestionOpen()
    {
        QFETCH(QString, question);
        QFETCH(bool, kick);
        TFormFixture f({}, {}, BertInTheHistory);
        f.Env.Ask = nullptr; // the real question boxes
        f.Restart();
        TFakePeer peer(f);
        ShowActive(f);
        const QString bertFile = f.Form->Values().AppDataDir + QStringLiteral("bert_PCB.log");
        // Waits for pending writes, so that the bytes read next are the complete file and a later
        // difference can only come from the test's action.
        f.Form->LogListe().Flush(); // the files are written in the background
        const QByteArray before = ReadBytes(bertFile);
        QVERIFY(!before.isEmpty());
        bool asked = false;
        // Must be started before the question is raised: the real box blocks the code below in its
        // own event loop, and this timer fires inside that loop. If no box is up by then, asked
        // stays false and the test fails.
        QTimer::singleShot(300, f.Form.get(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            asked = box != nullptr && box->isVisible();
            if (kick)
                peer.SendCommand("QL1|kick");
            else
                f.Form->EndSession();
        });
        // Whatever happens, the question does not wait for ever.
        QTimer::singleShot(5000, f.Form.get(), [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        if (question == QLatin1String("equal colours")) {
            Child<QAction>(*f.Form, "MenuAnsSchrifteinstellungen")->trigger();
            TBackFontDlg* dialog = OpenDialog<TBackFontDlg>();
            // The same entry for text and background makes OK ask before it accepts the colours.
            dialog->CoBoColors()->setCurrentIndex(2);
            dialog->CoBoBackColors()->setCurrentIndex(2);
            QTest::mouseClick(dialog->Btn1OK(), Qt::LeftButton);
        } else if (question == QLatin1String("quit")) {
            // Without this option the quit would not ask, and there would be no question to
            // interrupt.
            f.Form->Einstellungen().BeendenSichernS = true;
            QVERIFY(Trigger(*f.Form, "MenuDateiBeenden"));
        } else if (question == QLatin1String("delete")) {
            Child<QListWidget>(*f.Form, "Lb1Verlauf")->setFocus();
            Child<QListWidget>(*f.Form, "Lb1Verlauf")->setCurrentRow(0);
            QTest::keyClick(Child<QListWidget>(*f.Form, "Lb1Verlauf"), Qt::Key_Delete);
        } else {
            // Clearing the log works on the open conversation, so Bert's is opened first.
            f.Form->SetAktUserName(f.Form->LogListe().Get(TLogListe::Verlauf, 0));
            QVERIFY(Trigger(*f.Form, "PuEditLogLeeren"));
        }
        QVERIFY(asked);
        QTRY_VERIFY(f.Closed());
        QVERIFY(OpenDialog<TBackFontDlg>() == nullptr);
        f.Form->LogListe().Flush(); // the files are written in the background
        // Identical bytes mean that a question cut off by the end of the program counts as not
        // agreed: nothing was deleted or cleared.
        QCOMPARE(ReadBytes(bertFile), before);
        QVERIFY(QFile::exists(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf")));
        QVERIFY(f.Of(QStringLiteral("broadcast"))
                    .last()
                    .value(QStringLiteral("data"))
                    .toString()
                    .contains(QLatin1String("|0|")));
        // The form goes before the event loop runs again. The five-second timer is tied to it and
        // goes with it, so it cannot fire in a later test.
        f.Form.reset();
        AllowEventLoopsAgain();
    }

    void QuitWhileADialogIsOpen()
    {
        TFormFixture f;
        ShowActive(f);
        QVERIFY(Trigger(*f.Form, "MenuAktOptionen"));
        QVERIFY(OpenDialog<TOptionenDlg>() != nullptr);
        // Typed but not confirmed with OK, so the quit must throw it away with the dialog.
        OpenDialog<TOptionenDlg>()->Le1Name()->setText(QStringLiteral("Nie gespeichert"));
        f.Form->findChild<QAction*>(QStringLiteral("PuCtiBeenden"))->trigger();
        QVERIFY(f.Closed());
        QVERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        QVERIFY(f.Form->Einstellungen().Name != QLatin1String("Nie gespeichert"));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc code has to be included here; without
// it the program would not link.
QUILLON_TEST(TestDialogs)
#include "tst_Dialogs.moc"

#include "FormFixture.h"
#include "OptionenDlgC.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {
QStringList Spoken(const TFormFixture& f)
{
    QStringList texts;
    for (const QJsonObject& e : f.Of(QStringLiteral("speak")))
        texts << e.value(QStringLiteral("text")).toString();
    return texts;
}
void WithVoice(TFormFixture& f, const QString& AVoice = QStringLiteral("Eins Deutsch"))
{
    QTRY_VERIFY(f.Started());
    f.Form->Einstellungen().Stimme = AVoice;
    f.Form->SetStimme();
}
} // namespace

class TestSpeechKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void SpeakTextNeedsAVoice()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        f.Form->SpeakText(QStringLiteral("Hallo"), true);
        QVERIFY(Spoken(f).isEmpty());
        QCOMPARE(f.Form->Announcer().LetzteMeldung(), QString()); // nothing remembered either
        Q_EMIT Child<QMenu>(*f.Form, "MenuSprache")->aboutToShow();
        QVERIFY(!Child<QAction>(*f.Form, "MenuSpracheStoppen")->isEnabled());
        QVERIFY(!Child<QAction>(*f.Form, "MenuSpracheLauter")->isEnabled());

        WithVoice(f);
        QCOMPARE(f.Form->Speech().TokenNrIndex(), (TNrIndex{1, 0}));
        Q_EMIT Child<QMenu>(*f.Form, "MenuSprache")->aboutToShow();
        QVERIFY(Child<QAction>(*f.Form, "MenuSpracheStoppen")->isEnabled());
        QVERIFY(!Child<QAction>(*f.Form, "MenuSpracheWiederholen")
                     ->isEnabled()); // nothing remembered yet
        f.Form->SpeakText(QStringLiteral("Erste"), true);
        f.Form->SpeakText(QStringLiteral("Zweite"), true);
        QCOMPARE(f.Voice1->Spoken, (QStringList{"Erste", "Zweite"}));
        QCOMPARE(f.Form->Announcer().LetzteMeldung(), QStringLiteral("Zweite"));
        Q_EMIT Child<QMenu>(*f.Form, "MenuSprache")->aboutToShow();
        QVERIFY(Trigger(*f.Form, "MenuSpracheWiederholen"));
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Zweite"));
        // The hidden entry carries its shortcut but is in no menu.
        QVERIFY(!Child<QMenu>(*f.Form, "MenuSprache")
                     ->actions()
                     .contains(Child<QAction>(*f.Form, "MenuSpracheUngelesenJaws")));
    }

    void MissingVoiceFallsBackToTheScreenReader()
    {
        TFormFixture f;
        WithVoice(f, QStringLiteral("Verschwunden"));
        QCOMPARE(f.Form->Speech().TokenNrIndex(), (TNrIndex{0, -1}));
        f.ScreenReaders->NvdaWindow = true;
        f.Form->SpeakText(QStringLiteral("Über NVDA"), false);
        QVERIFY(f.ScreenReaders->Calls.contains(QStringLiteral("nvda say Über NVDA")));
        WithVoice(f, QStringLiteral("screenreader (jaws/nvda)"));
        QCOMPARE(f.Form->Speech().TokenNrIndex(), (TNrIndex{0, -1}));
    }

    void StepCommands()
    {
        TFormFixture f;
        WithVoice(f);
        f.Form->SetVoiceVolume(97);
        Child<QAction>(*f.Form, "MenuSpracheLauter")->trigger();
        QCOMPARE(f.Form->Einstellungen().VoiceVolume, 100);
        QCOMPARE(f.Voice1->Volume, 100);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Lauter sprechen"));
        Child<QAction>(*f.Form, "MenuSpracheLauter")
            ->trigger(); // at the limit: a beep, nothing else
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 1);
        QCOMPARE(f.Voice1->Spoken.size(), 1);
        f.Form->SetVoiceRate(-10);
        Child<QAction>(*f.Form, "MenuSpracheLangsamer")->trigger();
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 2);
        Child<QAction>(*f.Form, "MenuSpracheSchneller")->trigger();
        QCOMPARE(f.Form->Einstellungen().VoiceRate, -9);
        QCOMPARE(f.Voice1->Rate, -9);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Schneller sprechen"));
        f.Form->SetVoiceVolume(0);
        Child<QAction>(*f.Form, "MenuSpracheLeiser")->trigger();
        QCOMPARE(f.Of(QStringLiteral("beep")).size(), 3);
        // The properties clamp.
        f.Form->SetVoiceRate(15);
        QCOMPARE(f.Form->Einstellungen().VoiceRate, 10);
        f.Form->SetVoiceVolume(-3);
        QCOMPARE(f.Form->Einstellungen().VoiceVolume, 0);
    }

    // The speech keys follow the voice at every moment: none before a voice is chosen, even if
    // the menu was never opened; all of them once one is chosen in the options, even if the
    // menu was last opened without one.
    void SpeechKeysFollowTheVoice()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        f.Form->show();
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        QWidget* w = f.Form.get();
        const int volume = f.Form->Einstellungen().VoiceVolume;
        const int rate = f.Form->Einstellungen().VoiceRate;
        QTest::keyClick(w, Qt::Key_F4);
        QTest::keyClick(w, Qt::Key_F9);
        QCOMPARE(f.Form->Einstellungen().VoiceVolume, volume);
        QCOMPARE(f.Form->Einstellungen().VoiceRate, rate);
        Q_EMIT Child<QMenu>(*f.Form, "MenuSprache")->aboutToShow();

        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
        TOptionenDlg* dialog = OpenDialog<TOptionenDlg>();
        QVERIFY(dialog != nullptr);
        dialog->Lv1Stimmen()->selectRow(1); // "Eins Deutsch"
        QTest::mouseClick(dialog->Btn1OK(), Qt::LeftButton);
        QTRY_VERIFY(OpenDialog<TOptionenDlg>() == nullptr);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(f.Form->Speech().TokenDescription(), QStringLiteral("Eins Deutsch"));

        QTest::keyClick(w, Qt::Key_F4);
        QCOMPARE(f.Form->Einstellungen().VoiceVolume, volume - 5);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Leiser sprechen"));
        QTest::keyClick(w, Qt::Key_F9);
        QCOMPARE(f.Form->Einstellungen().VoiceRate, rate + 1);
        const int stops = f.Of(QStringLiteral("speech-stopped")).size();
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(f.Of(QStringLiteral("speech-stopped")).size(), stops + 1);
        QTest::keyClick(w, Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Ungelesen: 0"));
        // Repeating needs a remembered message; one arrives, and Ctrl+W says it again.
        QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Ungelesen: 0"));
        f.Form->SpeakText(QStringLiteral("Merken"), true);
        QTest::keyClick(w, Qt::Key_F8);
        QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Merken"));
    }

    // The first start under a screen reader speaks through it; a stored choice, even "no voice"
    // or the pseudo-voice under its earlier name, is kept.
    void FirstStartUnderAScreenReader_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("orca");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("first start, Orca") << QString() << true << "ScreenReader (Orca)";
        QTest::newRow("first start, none") << QString() << false << "";
        QTest::newRow("no voice chosen") << "Stimme=" << true << "";
        QTest::newRow("earlier name")
            << "Stimme=screenreader (jaws/nvda)" << false << "ScreenReader (Orca)";
    }
    void FirstStartUnderAScreenReader()
    {
        QFETCH(QString, stored);
        QFETCH(bool, orca);
        QFETCH(QString, chosen);
        TFormFixture f({}, {}, [&stored](const TProcessValues& AValues) {
            if (!stored.isEmpty()) {
                QDir().mkpath(AValues.ConfigDir);
                WriteTextFile(AValues.ConfigDir + QStringLiteral("Quillon.conf"),
                              QStringLiteral("[General]\n") + stored + QStringLiteral("\n"),
                              TextFileType::Utf8);
            }
        });
        f.ScreenReaders->OrcaRunning = orca;
        f.Form->ReadSettings();
        QCOMPARE(f.Form->Einstellungen().Stimme, chosen);
    }

    void DoubleCtrlInTheTray()
    {
        TFormFixture f;
        WithVoice(f);
        QVERIFY(!f.Keys->Key); // the hook is off while the window is shown
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        QVERIFY(f.Keys->Key);
        QVERIFY(f.Form->HiddenKeys().KeyHookActive());
        const int cancels = f.Voice1->Cancels;
        // The presses count by the time the display stamped on them, not by when the main
        // thread got round to them: these arrive together, but were 400 ms apart.
        f.Keys->Key(VirtualKey::LControl, 10000);
        f.Keys->Key(VirtualKey::RControl, 10400);
        QTRY_COMPARE(f.Of(QStringLiteral("speech-stopped")).size(), 1);
        QCOMPARE(f.Voice1->Cancels, cancels + 1);
        f.Keys->Key(VirtualKey::LControl, 20000);
        f.Keys->Key(VirtualKey::LControl, 20600);
        f.Keys->Key(VirtualKey::Other, 20700);
        f.Keys->Key(VirtualKey::LControl, 20700);
        f.Keys->Key(VirtualKey::LControl, 20720); // a bounce, not a second press
        QTest::qWait(50);
        QCOMPARE(f.Of(QStringLiteral("speech-stopped")).size(), 1);
        QVERIFY(Trigger(*f.Form, "PuCtiWiederherstellen"));
        QVERIFY(!f.Keys->Key);
        QVERIFY(!f.Form->HiddenKeys().KeyHookActive());
    }

    void HotKeysInTheTray()
    {
        TFormFixture f({}, {}, [](const TProcessValues& AValues) {
            for (const char* name : {"a_P1.log", "b_P2.log"})
                WriteTextFile(
                    AValues.AppDataDir + QString::fromLatin1(name),
                    QStringLiteral("%1|X|%2\r\nNachricht von X (07.03.2025 09:00:00):\r\nHi\r\n")
                        .arg(QString::fromLatin1(name).left(1),
                             QString::fromLatin1(name).mid(2, 2)),
                    1);
            WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                          QStringLiteral("a_P1\r\nb_P2\r\n"), 1);
        });
        WithVoice(f);
        QVERIFY(!f.HotKeys->Pressed);
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        QVERIFY(f.HotKeys->Pressed);
        f.HotKeys->Pressed(3);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Ungelesen: 2"));
        f.HotKeys->Pressed(4);
        QCOMPARE(f.Voice1->Spoken.size(), 2);
        f.HotKeys->Pressed(1);
        QVERIFY(!f.Form->IsInTray());
        QVERIFY(!f.HotKeys->Pressed); // the keys are free for other programs again
    }

    // Without a tray the window minimises to the task bar instead of vanishing, the user hears
    // so once, and the keys of the hidden window work the same; brought back from the task
    // bar, the window is shown as from the tray.
    void WithoutATrayTheTaskBar()
    {
        TFormFixture f;
        f.Tray = false;
        ShowActive(f);
        WithVoice(f);
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_PageDown,
                        Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(f.Form->isMinimized());
        QVERIFY(f.Form->isVisible());
        QVERIFY(!Child<QSystemTrayIcon>(*f.Form, "Cti")->isVisible());
        QVERIFY(f.Form->IsInTray());
        QVERIFY(f.HotKeys->Pressed);
        const QString notice =
            QStringLiteral("Kein Infobereich gefunden: Quillon ist in der Taskleiste minimiert.");
        QCOMPARE(Spoken(f).count(notice), 1);
        QCOMPARE(f.Of(QStringLiteral("balloon")).size(), 1);

        f.HotKeys->Pressed(1); // Ctrl+Alt+PageDown while hidden
        QTRY_VERIFY(!f.Form->isMinimized());
        QVERIFY(!f.Form->IsInTray());
        QVERIFY(!f.HotKeys->Pressed);

        // The title bar's minimise, then the task bar's entry.
        f.Form->showMinimized();
        QTRY_VERIFY(f.Form->IsInTray());
        QVERIFY(f.Form->isMinimized());
        QVERIFY(f.HotKeys->Pressed);
        f.Form->showNormal();
        QTRY_VERIFY(!f.Form->IsInTray());
        QVERIFY(!f.HotKeys->Pressed);
        QCOMPARE(Spoken(f).count(notice), 1);

        // Where a tray appears later, the window goes there.
        f.Tray = true;
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_PageDown,
                        Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(!f.Form->isVisible());
        QVERIFY(Child<QSystemTrayIcon>(*f.Form, "Cti")->isVisible());
    }

    // Ctrl+Alt+F1 and F2 switch consoles on Xorg: Ctrl+Alt+Home and End are the second keys,
    // in the shown window and while hidden, unless the settings ask for the function keys,
    // which then stay asked for when the settings are written again.
    void SecondKeys()
    {
        TFormFixture f({}, {}, [](const TProcessValues& AValues) {
            WriteTextFile(
                AValues.AppDataDir + QStringLiteral("a_P1.log"),
                QStringLiteral("a|X|P1\r\nNachricht von X (07.03.2025 09:00:00):\r\nHi\r\n"), 1);
            WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                          QStringLiteral("a_P1\r\n"), 1);
        });
        ShowActive(f);
        WithVoice(f);
        const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_End, ctrlAlt);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Ungelesen: 1"));
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_Home, ctrlAlt);
        QTRY_VERIFY(f.Form->IsInTray());
        QCOMPARE(f.HotKeys->Second, TSecondKeys::HomeEnd);
        f.HotKeys->Pressed(2);
        QVERIFY(!f.Form->IsInTray());

        TSettingsRecord stored = f.StoredSettings();
        stored.FunktionstastenS = true;
        f.StoreSettings(stored);
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        const int registrations = f.HotKeys->Registrations;
        f.Form->ReadSettings();
        QCOMPARE(f.HotKeys->Registrations, registrations + 1); // grabbed anew while hidden
        QCOMPARE(f.HotKeys->Second, TSecondKeys::F1F2);
        f.HotKeys->Pressed(2);
        QTRY_VERIFY(!f.Form->IsInTray());
        ShowActive(f);
        const int spoken = f.Voice1->Spoken.size();
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_End, ctrlAlt);
        QCOMPARE(f.Voice1->Spoken.size(), spoken);
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_F2, ctrlAlt);
        QCOMPARE(f.Voice1->Spoken.last(), QStringLiteral("Ungelesen: 1"));
        f.Form->WriteSettings();
        QVERIFY(f.StoredSettings().FunktionstastenS);
    }

    // Brought back by the global key, the window asks the desktop for the keyboard as a task
    // bar would, for its open modal dialog where there is one, and that dialog takes the keys.
    void ComingBackGivesTheKeyboardToTheOpenDialog()
    {
        TFormFixture f;
        struct TAskedWindows : TNoDesktopWindows {
            mutable QList<TWindowId> Asked;
            bool RequestActivation(TWindowId AWindow) const override
            {
                Asked << AWindow;
                return true;
            }
        };
        auto windows = std::make_shared<TAskedWindows>();
        const QList<TWindowId>& asked = windows->Asked;
        f.Env.Windows = windows;
        f.Restart();
        ShowActive(f);
        QTest::keyClick(f.Form->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        QPointer<TOptionenDlg> dialog = f.Form->findChild<TOptionenDlg*>();
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isActiveWindow());
        f.Form->FensterMinimierenWiederherstellen(true); // as a second after a send
        QTRY_VERIFY(!f.Form->isVisible());
        f.HotKeys->Pressed(1);
        QTRY_VERIFY(asked.contains(dialog->winId()));
        QVERIFY(!asked.contains(f.Form->winId()));
        QTRY_VERIFY(dialog->isActiveWindow());
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible()); // closed, and perhaps deleted
        // Without a dialog, the window itself.
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        f.HotKeys->Pressed(1);
        QTRY_VERIFY(asked.contains(f.Form->winId()));
    }

    void SpeechKeysAreArmedAgain()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        const int registrations = f.HotKeys->Registrations;
        const int starts = f.Keys->Starts;
        f.Form->SessionUnlocked();
        QCOMPARE(f.HotKeys->Registrations, registrations + 1);
        QCOMPARE(f.Keys->Starts, starts + 1);
        f.Form->PowerSuspend();
        QVERIFY(!f.HotKeys->Pressed);
        QVERIFY(!f.Keys->Key);
        QVERIFY(f.Form->IsInTray());
        f.Form->PowerResume();
        QVERIFY(f.HotKeys->Pressed);
        QVERIFY(f.Keys->Key);
        // Started in the tray, the hook runs from the start, and the timer after start-up leaves
        // it running: starting it again would lose the keys pressed meanwhile.
        TFormFixture quiet({QStringLiteral("/systemstartup")});
        QTRY_VERIFY(quiet.Started());
        QVERIFY(quiet.Form->HiddenKeys().KeyHookActive());
        const int before = quiet.Keys->Starts;
        auto* afterStart = quiet.Form->findChild<QTimer*>(QStringLiteral("Timer1DemoOrvek"));
        QVERIFY(afterStart != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!afterStart->isActive(), 2000);
        QCOMPARE(quiet.Keys->Starts, before);
        QVERIFY(quiet.Form->HiddenKeys().KeyHookActive());
        // A hook that could not start with the program is installed by that timer.
        TFormFixture late({QStringLiteral("/systemstartup")});
        late.Keys->Available = false;
        QTRY_VERIFY(late.Started());
        QVERIFY(!late.Form->HiddenKeys().KeyHookActive());
        late.Keys->Available = true;
        QTRY_VERIFY_WITH_TIMEOUT(late.Form->HiddenKeys().KeyHookActive(), 2000);
        // Without a keyboard observer the window goes on without the double Ctrl.
        TFormFixture blind;
        blind.Keys->Available = false;
        QTRY_VERIFY(blind.Started());
        QVERIFY(Trigger(*blind.Form, "MenuDateiMinimieren"));
        QVERIFY(!blind.Form->HiddenKeys().KeyHookActive());
        QVERIFY(blind.Form->IsInTray());
    }

    // The engine of the chosen voice starts on a thread of its own and may come a moment after
    // the start-up: the spoken sign-in waits for it.
    void SignInWaitsForALateVoice()
    {
        TFormFixture f;
        f.Voice1->Hidden = true;
        f.Restart();
        f.Form->Einstellungen().StatusLesenS = true;
        f.Form->Einstellungen().Stimme = QStringLiteral("Eins Deutsch");
        QTRY_VERIFY(f.Started());
        QTest::qWait(50);
        QVERIFY(f.Voice1->Spoken.isEmpty());
        f.Voice1->Hidden = false;
        f.Voice1->Changed();
        QTRY_COMPARE(f.Voice1->Spoken, QStringList{QStringLiteral("tester Online")});
        QCOMPARE(f.Form->Announcer().LetzteMeldung(), QStringLiteral("tester Online"));
        QCOMPARE(f.Form->Speech().TokenDescription(), QStringLiteral("Eins Deutsch"));
    }

    void SoundsAndTheReminder()
    {
        TFormFixture f({QStringLiteral("/systemstartup")}, {}, [](const TProcessValues& AValues) {
            WriteTextFile(
                AValues.AppDataDir + QStringLiteral("a_P1.log"),
                QStringLiteral("a|A|P1\r\nNachricht von A (07.03.2025 09:00:00):\r\nHi\r\n"), 1);
            WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                          QStringLiteral("a_P1\r\n"), 1);
        });
        f.Form->Einstellungen().StatusLesenS = true;
        f.Form->Einstellungen().Stimme = QStringLiteral("Eins Deutsch");
        QTRY_VERIFY(f.Started());
        f.Form->SetStimme();
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->Presence().SoundS(), 5000);
        QCOMPARE(f.Voice1->Spoken.last(),
                 QStringLiteral("Es befindet sich 1 ungelesene Nachricht im Nachrichteneingang!"));
        QCOMPARE(f.Of(QStringLiteral("balloon")).size(), 1);
        QCOMPARE(f.Of(QStringLiteral("balloon")).at(0).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Quillon V1.13"));
        // Sounds take their ways: the player kinds fall back to memory without a file.
        f.Form->Ton(TSound::sIncoming);
        f.Form->Ton(TSound::sClick);
        QCOMPARE(f.Of(QStringLiteral("played")).last().value(QStringLiteral("path")).toString(),
                 QStringLiteral("stream"));
        // While busy the events of others are silent, the busy sound only with its flag.
        QVERIFY(Trigger(*f.Form, "PuCtiStatus3Beschaeftigt"));
        const int sounds = f.Sounds().size();
        f.Form->Ton(TSound::sOnline);
        f.Form->Ton(TSound::sBusy);
        QCOMPARE(f.Sounds().size(), sounds);
        f.Form->Ton(TSound::sRead);
        QCOMPARE(f.Sounds().last(), QStringLiteral("sRead"));

        // The window shown: sounds are armed, nothing is said or shown.
        TFormFixture shown;
        QTRY_VERIFY_WITH_TIMEOUT(shown.Form->Presence().SoundS(), 5000);
        QVERIFY(shown.Of(QStringLiteral("balloon")).isEmpty());
    }

    void ReminderPlural()
    {
        TFormFixture f({QStringLiteral("/systemstartup")}, {}, [](const TProcessValues& AValues) {
            for (const char* key : {"a_P1", "b_P2"})
                WriteTextFile(
                    AValues.AppDataDir + QString::fromLatin1(key) + QStringLiteral(".log"),
                    QStringLiteral("%1|X|%2\r\nNachricht von X (07.03.2025 09:00:00):\r\nHi\r\n")
                        .arg(QString::fromLatin1(key).left(1), QString::fromLatin1(key).mid(2)),
                    1);
            WriteTextFile(AValues.AppDataDir + QStringLiteral("Eingang.txt"),
                          QStringLiteral("a_P1\r\nb_P2\r\n"), 1);
        });
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->Presence().SoundS(), 5000);
        QCOMPARE(
            f.Of(QStringLiteral("balloon")).at(0).value(QStringLiteral("text")).toString(),
            QStringLiteral("Es befinden sich 2 ungelesene Nachrichten im Nachrichteneingang!"));
    }
};

QUILLON_TEST(TestSpeechKeys)
#include "tst_SpeechKeys.moc"

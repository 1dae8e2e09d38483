/*
 * Sends commands to a running form and checks what it does with them. They come in two ways: as
 * datagrams from a fake peer, which the form accepts or ignores by their source, and as requests
 * handed straight to ChannelCommand. The tests on hibernation, the updater and the start switches
 * use the same fixture. Since datagrams arrive later, the tests first wait until the fixture has
 * recorded the expected number of "command" events and only then look at the effect; ignored
 * commands are recorded as well, which makes it possible to test that nothing happened.
 */
#include "CommandChannel.h"
#include "FakePeer.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextFiles.h"
#include "XdgAutostart.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTest>

namespace {
// An executable script beside the window's program that records its arguments.
QString Recorder(const TProcessValues& AValues, const QString& AName)
{
    // The recorded arguments go into a file named after the script with ".args" added. Its absence
    // shows that the script has not been started.
    const QString out = AValues.ProgramDir + AName + QStringLiteral(".args");
    WriteArgsRecorder(AValues.ProgramDir + AName, out);
    return out;
}
} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void AutostartAndDirectory()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        const QString link = f.Form->Values().StartupLnk;
        // Sent twice on purpose: the second must leave the one existing entry and not add another,
        // which the count of files in the folder shows.
        peer.SendCommand("QL1|autostartein");
        peer.SendCommand("QL1|autostartein");
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 2);
        QVERIFY(QFile::exists(link));
        QCOMPARE(QDir(QFileInfo(link).absolutePath()).entryList(QDir::Files).size(), 1);
        QString target;
        QStringList arguments;
        // Reads the entry back to check that it starts the program with exactly one argument, the
        // switch for a start with the system.
        QVERIFY(ReadShortcut(link, target, arguments));
        QCOMPARE(arguments, QStringList{QStringLiteral("/systemstartup")});
        QVERIFY(f.Form->Einstellungen().AutostartS);
        peer.SendCommand("QL1|AUTOSTARTAUS"); // the word in capitals does nothing
        peer.SendCommand("QL1|autostartaus");
        // Two more make four, because the word in capitals is recorded too although it does
        // nothing.
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 4);
        QVERIFY(!QFile::exists(link));
        QVERIFY(!f.Form->Einstellungen().AutostartS);

        WriteTextFile(f.Form->Values().UserFileName, QStringLiteral("bert|pcb|Lager\r\n"), 1);
        peer.SendCommand("QL1|loaduser");
        QTRY_COMPARE(f.Form->PCListe().GetPCUserAbteilungListe().size(), 1);
        // The file says "pcb" and the question is for "PCB": computer names are matched without
        // regard to case.
        QCOMPARE(f.Form->GetAbteilungText(QStringLiteral("PCB")), QStringLiteral("(Lager) "));
        // Without the file the directory stays as it was.
        QFile::remove(f.Form->Values().UserFileName);
        peer.SendCommand("QL1|loaduser");
        // Waiting for the sixth command proves that the second loaduser has been handled;
        // otherwise the unchanged size below would show nothing.
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 6);
        QCOMPARE(f.Form->PCListe().GetPCUserAbteilungListe().size(), 1);
    }

    void CommandsFromOutsideAreIgnored()
    {
        TFormFixture f;
        f.Interfaces = {
            MakeNetworkInterface(0x0A000001u, 0xFFFFFF00u, 0, true, true, false, false, true)};
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        peer.SendCommand("QL1|autostartein");
        peer.SendCommand("QL1|kick");
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 2);
        // The refusal is recorded with "accepted" false. The checks after it make sure that
        // neither command had an effect: no autostart entry, no closed form.
        QVERIFY(!f.Of(QStringLiteral("command")).at(0).value(QStringLiteral("accepted")).toBool());
        QVERIFY(!QFile::exists(f.Form->Values().StartupLnk));
        QVERIFY(!f.Closed());
    }

    void AdministratorsListNarrowsTheSources()
    {
        TFormFixture f;
        QSettings(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("Befehlsquellen"), QStringLiteral("127.0.0.9"));
        f.Form->ReadSettings();
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        peer.SendCommand("QL1|autostartein");
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 1);
        QVERIFY(!QFile::exists(f.Form->Values().StartupLnk));
    }

    void KickClosesAfterTheOfflineAnnouncement()
    {
        TFormFixture f;
        TFakePeer peer(f);
        // With this setting a quit from the menu would ask first; the kick has to close the form
        // all the same.
        f.Form->Einstellungen().BeendenSichernS = true;
        QTRY_VERIFY(f.Started());
        peer.SendCommand("QL1|kick");
        QTRY_VERIFY(f.Closed());
        // The last broadcast must carry "0" in field 5, the online flag, so that the others learn
        // that this user has left.
        QCOMPARE(f.Of(QStringLiteral("broadcast"))
                     .last()
                     .value(QStringLiteral("data"))
                     .toString()
                     .split(QLatin1Char('|'))[5],
                 QStringLiteral("0"));
    }

    void UpdateRestartsThroughTheHelper()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        // Without the helper nothing happens.
        peer.SendCommand("QL1|update|3");
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 1);
        QVERIFY(!f.Closed());

        // With it, a delay that is not digits only, or that the helper would refuse, is ignored:
        // the program never closes for a restart that does not come.
        const QString out = Recorder(f.Form->Values(), QStringLiteral("QuillonStarter"));
        // Six datagrams: no delay at all, a letter after the digit, a line break after it, zero,
        // zero in two digits, and a number too large. With the one sent before, seven commands are
        // recorded.
        for (const QByteArray& refused :
             {QByteArray("QL1|update"), QByteArray("QL1|update|3s"), QByteArray("QL1|update|5\n"),
              QByteArray("QL1|update|0"), QByteArray("QL1|update|00"),
              QByteArray("QL1|update|99999999999999999999")})
            peer.SendCommand(refused);
        QTRY_COMPARE(f.Of(QStringLiteral("command")).size(), 7);
        // A start of the helper or a close could still follow the recorded command, so the test
        // gives them a moment before it checks that neither came.
        QTest::qWait(100);
        QVERIFY(!f.Closed());
        QVERIFY(!QFile::exists(out));

        // The update comes while the window is in the tray, and the arguments expected below end
        // in "/systemstartup", the switch that starts the program there.
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        peer.SendCommand("QL1|update|30");
        QTRY_VERIFY(f.Closed());
        // The recorder ends each argument with "|". The helper gets the delay, the program to
        // start and then the two arguments for it.
        QTRY_COMPARE(ReadBytes(out),
                     ("30|" + f.Form->Values().ProgramFile + "|/qls|/systemstartup|").toUtf8());
    }

    void HibernationFromTheOnlineList()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        peer.Announce();
        // Two lines: the peer that has just announced itself and the form's own user.
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        // The menu is not opened in the test, so its signal is sent by hand; the entries are
        // brought up to date when it comes. Without the setting the entry stays hidden.
        Q_EMIT Child<QMenu>(*f.Form, "PuLb1")->aboutToShow();
        QVERIFY(!Child<QAction>(*f.Form, "PuLb1Ruhezustand")->isVisible());

        QSettings(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("Ruhezustand"), 1);
        f.Form->ReadSettings();
        // With the setting on but no line selected, the entry is visible and disabled; selecting
        // the peer enables it.
        Child<QListWidget>(*f.Form, "Lb1Liste")->setCurrentRow(-1);
        Q_EMIT Child<QMenu>(*f.Form, "PuLb1")->aboutToShow();
        QVERIFY(Child<QAction>(*f.Form, "PuLb1Ruhezustand")->isVisible());
        QVERIFY(!Child<QAction>(*f.Form, "PuLb1Ruhezustand")->isEnabled());
        Child<QListWidget>(*f.Form, "Lb1Liste")->setCurrentRow(0); // Bert sorts before tester
        Q_EMIT Child<QMenu>(*f.Form, "PuLb1")->aboutToShow();
        QVERIFY(Child<QAction>(*f.Form, "PuLb1Ruhezustand")->isEnabled());
        QVERIFY(Trigger(*f.Form, "PuLb1Ruhezustand"));
        // The command has to reach the peer's own command socket, and the message to the user has
        // to name the peer.
        QCOMPARE(TFakePeer::Next(peer.Befehl), QByteArray("QL1|ruhezustand"));
        QTRY_COMPARE(f.Of(QStringLiteral("info")).size(), 1);
        QCOMPARE(f.Of(QStringLiteral("info")).at(0).value(QStringLiteral("text")).toString(),
                 QStringLiteral("\"Bert\" wird in den Ruhezustand versetzt!"));
    }

    // A name that looks like markup is shown as the peer wrote it, in the status bar and in the
    // box that tells of the hibernation.
    void PeersNamesAreNeverMarkup()
    {
        TFormFixture f;
        TFakePeer peer(f);
        QTRY_VERIFY(f.Started());
        QSettings(f.Form->Values().ConfigDir + QStringLiteral("Quillon.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("Ruhezustand"), 1);
        f.Form->ReadSettings();
        // Until then a peer coming online would not be announced in the status bar, and the
        // panel's text below would be missing.
        QTRY_VERIFY(f.Form->Presence().SoundS()); // status announcements are made
        // Written by hand instead of through Announce, so that the name can contain tags. The "1"
        // in field 5 makes the peer online.
        peer.Liste.writeDatagram("QL1|bert|<b>Max</b>|PCB|0|1|09:00:00|1|2",
                                 QHostAddress::LocalHost, f.BasePort + 1);
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        f.Form->UpdateStatusBar();
        auto* panel = f.Form->findChild<QLabel*>(QStringLiteral("Panel3"));
        QCOMPARE(panel->text(), QStringLiteral("<b>Max</b> Online"));
        // The text alone proves little, since a label keeps the tags in text() even when it draws
        // them as bold. Only the plain format makes sure that they are shown as written.
        QCOMPARE(panel->textFormat(), Qt::PlainText);
        Child<QListWidget>(*f.Form, "Lb1Liste")->setCurrentRow(0);
        Q_EMIT Child<QMenu>(*f.Form, "PuLb1")->aboutToShow();
        QVERIFY(Trigger(*f.Form, "PuLb1Ruhezustand"));
        QMessageBox* box = nullptr;
        // The assignment is inside the macro because the macro evaluates its expression again
        // until the box exists.
        QTRY_VERIFY((box = f.Form->findChild<QMessageBox*>()) != nullptr);
        QCOMPARE(box->text(), QStringLiteral("\"<b>Max</b>\" wird in den Ruhezustand versetzt!"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
    }

    void UpdaterGetsItsConfiguration()
    {
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // Set before the form starts, so that the configuration for the updater lands in a folder
        // of this test and not in the shared one.
        qputenv("TMPDIR", temp.path().toUtf8());
        {
            TFormFixture f;
            QTRY_VERIFY(f.Started());
            QVERIFY(Trigger(*f.Form, "MenuHilfeUpdate")); // no updater: the error box
            QCOMPARE(f.Of(QStringLiteral("info")).size(), 1);
            QVERIFY(f.Of(QStringLiteral("info"))
                        .at(0)
                        .value(QStringLiteral("text"))
                        .toString()
                        .startsWith(
                            QStringLiteral("Es ist ein Fehler beim Aktualisieren aufgetreten!")));
            const QString out = Recorder(f.Form->Values(), QStringLiteral("Upgradix"));
            const QString cfg = temp.filePath(QStringLiteral("Quillon.cfg"));
            QFile::setPermissions(cfg, QFileDevice::ReadOwner); // a read-only copy is replaced
            QVERIFY(Trigger(*f.Form, "MenuHilfeUpdate"));
            // Still one: the second try, now with an updater present, shows no further error box.
            QCOMPARE(f.Of(QStringLiteral("info")).size(), 1);
            QTRY_COMPARE(ReadBytes(out), QByteArray("Quillon.cfg|"));
            // The updater gets only the file's name as its argument. The file itself has lines
            // ending in CR and LF and is in Latin-1, with the program's path in the third line.
            QCOMPARE(ReadBytes(cfg), ("Quillon V1.13\r\ntester (Online) - Quillon V1.13\r\n" +
                                      f.Form->Values().ProgramFile + "\r\nQuillon\r\n12 Arial\r\n")
                                         .toLatin1());
        }
        qputenv("TMPDIR", oldTemp);
    }

    void ChannelRequests()
    {
        TFormFixture f;
        QTRY_VERIFY(f.Started());
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        QVERIFY(!f.Form->isVisible());
        f.Form->ChannelCommand(TRegistrySettings::rsParameters(QStringLiteral("/x")));
        QVERIFY(f.Form->IsInTray()); // parameters other than the desktop's actions do nothing
        // The actions a desktop's own shortcuts hand over: the unread count, stopping speech.
        f.Form->Einstellungen().Stimme = QStringLiteral("Eins Deutsch");
        f.Form->SetStimme();
        f.Events.clear();
        f.Form->ChannelCommand(TRegistrySettings::rsParameters(QStringLiteral("--unread")));
        QCOMPARE(f.Of(QStringLiteral("speak")).value(0).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Ungelesen: 0"));
        f.Form->ChannelCommand(TRegistrySettings::rsParameters(QStringLiteral("--stop-speech")));
        QCOMPARE(f.Of(QStringLiteral("speech-stopped")).size(), 1);
        QVERIFY(f.Form->IsInTray());
        f.Form->ChannelCommand(TRegistrySettings::rsParameters(QStringLiteral("--show")));
        QVERIFY(!f.Form->IsInTray());
        f.Form->ChannelCommand(TRegistrySettings::rsParameters(QStringLiteral("--hide")));
        QVERIFY(f.Form->IsInTray());
        // A second start's request, with or without the desktop's activation token.
        f.Form->ChannelCommand(TRegistrySettings::rsSetFocus(QStringLiteral("token-7")));
        QVERIFY(!f.Form->IsInTray());
        QVERIFY(f.Form->isVisible());
        // The token must reach the window system's side unchanged. The later request without one
        // brings the window back too, but adds nothing to the list, which stays at one.
        QCOMPARE(f.Windows->Tokens, QStringList{QStringLiteral("token-7")});
        QVERIFY(Trigger(*f.Form, "MenuDateiMinimieren"));
        f.Form->ChannelCommand(TRegistrySettings::rsSetFocus());
        QVERIFY(!f.Form->IsInTray());
        QCOMPARE(f.Windows->Tokens.size(), 1);
        // The question is switched on to show that the request to close passes it by.
        f.Form->Einstellungen().BeendenSichernS = true;
        f.Form->ChannelCommand(TRegistrySettings::rsClose());
        QVERIFY(f.Closed()); // closes without asking
    }

    void StartupMovesTheMachineWideAutostartEntry()
    {
        QTemporaryDir machine;
        // Points the machine-wide folder at a temporary one before the form starts, because the
        // entry is moved during the start. An empty file is enough as the old entry.
        SetMachineAutostartFolder(machine.path());
        QFile old(machine.filePath(QStringLiteral("Quillon.desktop")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        {
            TFormFixture f({}, {}, [](const TProcessValues&) {});
            QTRY_VERIFY(f.Started());
            // A move has three parts: the old entry is gone, the user's own exists, and the
            // setting agrees with it.
            QVERIFY(!old.exists());
            QVERIFY(QFile::exists(f.Form->Values().StartupLnk));
            QVERIFY(f.Form->Einstellungen().AutostartS);
        }
        // The real folder is set again before the next two forms start; they look only at their
        // switches.
        SetMachineAutostartFolder(QStringLiteral("/etc/xdg/autostart"));
        // "/silent" switches autostart on and starts in the tray; "--systemstartup", the GNU
        // form of "/systemstartup", starts there too.
        TFormFixture silent({QStringLiteral("/SILENT")});
        QTRY_VERIFY(silent.Started());
        QVERIFY(QFile::exists(silent.Form->Values().StartupLnk));
        QVERIFY(silent.Form->IsInTray());
        TFormFixture quiet({QStringLiteral("--systemstartup")});
        QTRY_VERIFY(quiet.Started());
        // The silent form is still alive and has its entry, so this also shows that each fixture
        // uses a path of its own. A start with the system goes to the tray but does not switch
        // autostart on.
        QVERIFY(!QFile::exists(quiet.Form->Values().StartupLnk));
        QVERIFY(quiet.Form->IsInTray());
    }
};

QUILLON_TEST(TestCommands)
#include "tst_Commands.moc"

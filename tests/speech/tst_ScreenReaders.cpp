#include "LinuxPlatform.h"
#include "ScreenReaders.h"
#include "SpeechFakes.h"
#include "TestRegistry.h"

#include <QAccessible>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestScreenReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void NothingRunning()
    {
        auto platform = std::make_shared<TFakeScreenReaders>();
        TScreenReaders tolk(platform);
        QCOMPARE(tolk.DetectScreenReader(), QString()); // not loaded
        tolk.Load();
        QCOMPARE(tolk.DetectScreenReader(), QString());
        QVERIFY(!tolk.Output(QStringLiteral("x"), false));
        QVERIFY(!tolk.Speak(QStringLiteral("x"), false));
        QVERIFY(!tolk.Braille(QStringLiteral("x")));
        QVERIFY(!tolk.Silence());
        QVERIFY(!tolk.Stop());
        QVERIFY(!tolk.IsSpeaking());
        QVERIFY(!tolk.HasSpeech());
        QVERIFY(!tolk.HasBraille());
    }

    void DetectionOrder()
    {
        auto platform = std::make_shared<TFakeScreenReaders>();
        TScreenReaders tolk(platform);
        tolk.Load();
        platform->OrcaRunning = true;
        QCOMPARE(tolk.DetectScreenReader(), QStringLiteral("Orca"));
        platform->NvdaWindow = true;
        QCOMPARE(tolk.DetectScreenReader(), QStringLiteral("NVDA"));
        platform->JawsWindow = true;
        QCOMPARE(tolk.DetectScreenReader(), QStringLiteral("JAWS")); // JAWS before NVDA before Orca
        // JAWS's window without its automation object: NVDA is used.
        platform->JawsObjectCreatable = false;
        platform->JawsWindow = false;
        QCOMPARE(tolk.DetectScreenReader(), QStringLiteral("NVDA"));
        platform->JawsWindow = true;
        QCOMPARE(tolk.DetectScreenReader(), QStringLiteral("NVDA"));
        // Closed between two calls: the next call no longer uses it.
        platform->NvdaWindow = false;
        QCOMPARE(tolk.DetectScreenReader(), QStringLiteral("Orca"));
        platform->OrcaRunning = false;
        QCOMPARE(tolk.DetectScreenReader(), QString());
        // NVDA's library is asked only when its window exists.
        platform->Calls.clear();
        tolk.DetectScreenReader();
        QVERIFY(!platform->Calls.contains(QStringLiteral("nvda test")));
    }

    void JawsOutput()
    {
        auto platform = std::make_shared<TFakeScreenReaders>();
        platform->JawsWindow = true;
        TScreenReaders tolk(platform);
        tolk.Load();
        QVERIFY(tolk.Output(QStringLiteral("Er sagte \"Hallo\""), true));
        QCOMPARE(platform->Calls.filter(QStringLiteral("jaws")),
                 (QStringList{"jaws say Er sagte \"Hallo\" 1",
                              "jaws run BrailleString(\"Er sagte 'Hallo'\")"}));
        // Output counts as done when either half works.
        platform->JawsSaySuccess = false;
        QVERIFY(tolk.Output(QStringLiteral("x"), false));
        platform->JawsBrailleSuccess = false;
        QVERIFY(!tolk.Output(QStringLiteral("x"), false));
        platform->JawsSaySuccess = true;
        QVERIFY(tolk.Output(QStringLiteral("x"), false));
        // The empty text: false at once.
        platform->Calls.clear();
        QVERIFY(!tolk.Output(QString(), false));
        QVERIFY(!tolk.Speak(QString(), false));
        QVERIFY(!tolk.Braille(QString()));
        QVERIFY(platform->Calls.isEmpty());
        QVERIFY(tolk.Silence());
        QVERIFY(tolk.HasBraille());
    }

    void NvdaSpeech()
    {
        auto platform = std::make_shared<TFakeScreenReaders>();
        platform->NvdaWindow = true;
        TScreenReaders tolk(platform);
        tolk.Load();
        QVERIFY(tolk.Speak(QStringLiteral("Hallo"), true));
        QCOMPARE(platform->Calls.filter(QStringLiteral("nvda s")).last(),
                 QStringLiteral("nvda say Hallo"));
        // A failed cancel: nothing is said and the result is false.
        platform->NvdaCancelResult = 1;
        platform->Calls.clear();
        QVERIFY(!tolk.Speak(QStringLiteral("Weg"), true));
        QVERIFY(!platform->Calls.contains(QStringLiteral("nvda say Weg")));
        QVERIFY(tolk.Speak(QStringLiteral("Ohne"), false));
        QVERIFY(tolk.Braille(QStringLiteral("Punkte")));
        platform->NvdaSpeakResult = 1;
        QVERIFY(tolk.Output(QStringLiteral("halb"), false)); // braille still worked
        // NVDA not answering its test: not running.
        platform->NvdaRunningResult = 1;
        QCOMPARE(tolk.DetectScreenReader(), QString());
    }

    void OrcaGetsNotifications()
    {
        auto platform = std::make_shared<TFakeScreenReaders>();
        platform->OrcaRunning = true;
        TScreenReaders tolk(platform);
        tolk.Load();
        QVERIFY(tolk.Output(QStringLiteral("Nachricht von Anna"), false));
        QCOMPARE(platform->Calls.filter(QStringLiteral("orca")),
                 QStringList{"orca Nachricht von Anna"});
        QVERIFY(!tolk.Silence()); // Orca takes no stop request
    }

    void OrcaNotificationOnThisPlatform()
    {
        auto platform = LinuxScreenReaderPlatform();
        QVERIFY(platform->Announce(QStringLiteral("Nachricht von Anna"), false));
        QVERIFY(platform->Announce(QStringLiteral("Zweite"), false));
        // The text is an accessible notification of the program; Orca presents it when it appears.
        QObject* object = qApp->findChild<QObject*>(QStringLiteral("QuillonAnnouncement"));
        QVERIFY(object != nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), QAccessible::Notification);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Zweite"));
        QCOMPARE(iface->parent(), QAccessible::queryAccessibleInterface(qApp));
        // Neither JAWS nor NVDA exists here; Orca is a process of this user.
        QVERIFY(!platform->WindowExists(QStringLiteral("JFWUI2"), QString()));
        QVERIFY(!platform->CreateJawsApi());
        QVERIFY(!platform->LoadNvdaController(QStringLiteral("nvdaControllerClient32.dll")));
        QVERIFY(!platform->ProcessRunning(QStringLiteral("no-such-process-name")));
    }

    // A process of this user is found by its name (within a second of its start: a search
    // that found nothing holds that long), found again while it runs and no longer once it has
    // ended, also when a process of that name was found before.
    void LinuxProcessRunningFollowsTheProcess()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("qlprobe-orca"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        auto platform = LinuxScreenReaderPlatform();
        const QString name = QStringLiteral("qlprobe-orca");
        QVERIFY(!platform->ProcessRunning(name));
        for (int round = 0; round < 2; ++round) {
            QProcess process;
            process.start(program, {QStringLiteral("30")});
            QVERIFY(process.waitForStarted());
            QTRY_VERIFY(platform->ProcessRunning(name));
            QVERIFY(platform->ProcessRunning(name));
            QVERIFY(!platform->ProcessRunning(QStringLiteral("qlprobe-orc")));
            process.kill();
            QVERIFY(process.waitForFinished());
            QVERIFY(!platform->ProcessRunning(name));
        }
    }

    void LoadUnloadAndTheComponentCount()
    {
        auto platform = std::make_shared<TFakeScreenReaders>();
        {
            TScreenReaders tolk(platform);
            tolk.Load();
            tolk.Load();
            QCOMPARE(platform->ComCount, 1); // the second load gives its initialisation back
            tolk.Unload();
            tolk.Unload();
            QCOMPARE(platform->ComCount, 0);
            QCOMPARE(platform->JawsObjects, 0); // one pair of drivers, freed once
        }
        // Many detections while JAWS comes and goes leave the count as it was.
        platform->ComCount = 0;
        TScreenReaders tolk(platform);
        tolk.Load();
        for (int i = 0; i < 5; ++i) {
            platform->JawsWindow = i % 2 == 0;
            tolk.DetectScreenReader();
        }
        platform->JawsWindow = false;
        tolk.DetectScreenReader();
        QCOMPARE(platform->JawsObjects, 0);
        QCOMPARE(platform->ComCount, 1);
        tolk.Unload();
        QCOMPARE(platform->ComCount, 0);
        // A thread already in the other model: nothing to undo.
        platform->ComCount = 1;
        platform->ComApartment = true;
        {
            TScreenReaders other(platform);
            other.Load();
        }
        QCOMPARE(platform->ComCount, 1);
    }
};

QUILLON_TEST(TestScreenReaders)
#include "tst_ScreenReaders.moc"

/*
 * Checks the desktop side of the program: folders, starting programs and editors, the channel file
 * that carries commands to a running instance, and machine-wide autostart. The XDG variables are
 * pointed at a temporary home before the first test, so the user's own settings stay untouched.
 * Small shell scripts stand in for real programs and write down what they were given. The watcher
 * tests depend on timing: commands found at its first reading are dropped, so they wait for that
 * reading before sending one that should arrive.
 */
#include "CommandChannel.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "Windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
// Puts a shell script into the test's folder and returns what WriteScript gives back, which the
// tests use as the program to start.
QString Script(const QTemporaryDir& ADir, const QString& AName, const QString& ABody)
{
    return WriteScript(ADir.filePath(AName), ABody);
}
} // namespace

class TestShell : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;
    QByteArray FOldConfig;

private Q_SLOTS:
    // Qt Test calls this once before the other tests, so the folder and channel paths they ask for
    // already lie below FHome.
    void initTestCase()
    {
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", FHome.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", FHome.filePath(QStringLiteral("data")).toUtf8());
    }
    void cleanupTestCase() { qputenv("XDG_CONFIG_HOME", FOldConfig); }

    void Folders()
    {
        // The folders end in a slash, so a file name can be appended directly.
        QCOMPARE(SpecialFolder(TSpecialFolder::Startup),
                 FHome.filePath(QStringLiteral("config/autostart/")));
        QCOMPARE(SpecialFolder(TSpecialFolder::AppData), FHome.filePath(QStringLiteral("data/")));
        QVERIFY(TempFolder().endsWith(QLatin1Char('/')));
    }

    void StartingPrograms()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        // The script writes a bar after each argument, which makes the borders between arguments
        // visible in the output.
        const QString program =
            Script(dir, QStringLiteral("prog"),
                   QStringLiteral("printf '%s|' \"$@\" > '") + out + QStringLiteral("'"));
        // The quotes keep "a b" together as one argument, and the blank at the end must not
        // produce an empty third one.
        QVERIFY(ShellOpen(program, QStringLiteral("/qls \"a b\" ")));
        // The script runs on its own, so its output is polled for instead of being expected at
        // once.
        QTRY_COMPARE(ReadBytes(out), QByteArray("/qls|a b|"));
        QVERIFY(!ShellOpen(QStringLiteral("no-such-program-anywhere")));
        QVERIFY(!ShellOpen(QString()));

        int code = -1;
        QVERIFY(ExecuteAndWait(QString(), code,
                               Script(dir, QStringLiteral("ok"), QStringLiteral("exit 0"))));
        QCOMPARE(code, 0);
        // An exit code other than 0 counts as failure, but the code is still handed to the caller.
        QVERIFY(!ExecuteAndWait(QString(), code,
                                Script(dir, QStringLiteral("fail"), QStringLiteral("exit 3"))));
        QCOMPARE(code, 3);
        QElapsedTimer timer;
        timer.start();
        // The script sleeps for 5 seconds and the limit is 200 ms; returning within 3 seconds
        // shows that the wait was cut short, with room for a slow machine.
        QVERIFY(!ExecuteAndWait(
            QString(), code, Script(dir, QStringLiteral("slow"), QStringLiteral("sleep 5")), 200));
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(!ExecuteAndWait(QString(), code, dir.filePath(QStringLiteral("nothing"))));
        // Blanks separate the parameters except inside quotes, and the quotes themselves are
        // removed.
        QCOMPARE(SplitParameters(QStringLiteral("12 \"/a b/Quillon\" /qls")),
                 (QStringList{"12", "/a b/Quillon", "/qls"}));
    }

    void EditorForTextFiles()
    {
        QTemporaryDir bin;
        const QString out = bin.filePath(QStringLiteral("opened.txt"));
        // A script called gedit takes the editor's place and notes the file it was asked to open.
        Script(bin, QStringLiteral("gedit"),
               QStringLiteral("printf '%s' \"$1\" > '") + out + QStringLiteral("'"));
        const QByteArray oldPath = qgetenv("PATH");
        // The script's folder goes in front so that it is found before an installed gedit; the old
        // entries stay available behind it.
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
        const TNoDesktopWindows none;
        QVERIFY(!OpenTextFileInEditor(bin.filePath(QStringLiteral("missing.txt")), false, none));
        const QString file = bin.filePath(QStringLiteral("History.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        QVERIFY(OpenTextFileInEditor(file, false, none));
        QTRY_COMPARE(ReadBytes(out), file.toUtf8());
        // The old output has to go first, or the next check could be met by the earlier start.
        QFile::remove(out);
        // With true the call returns after the editor has ended, so the output can be compared at
        // once without polling.
        QVERIFY(OpenTextFileInEditor(file, true, none)); // waits for the editor to end
        QCOMPARE(ReadBytes(out), file.toUtf8());
        QFile::remove(out);

        // An editor that shows the file already comes to the front, and is waited for until
        // its window is gone; no editor is started.
        struct TOneEditor : TNoDesktopWindows {
            // The overridden methods are const, so the counters they change have to be mutable.
            mutable int Looks = 0;
            mutable QList<TWindowId> Raised;
            TWindowId FindByTitleEnd(const QString& AText) const override
            {
                // Searches for other window titles find nothing and are not counted.
                if (AText != QStringLiteral("History.txt - gedit"))
                    return 0;
                // The first three looks find window 7 and the fourth finds none, as if the user
                // had closed it then. The wait must end there, which gives the 4 expected below.
                return ++Looks < 4 ? 7 : 0;
            }
            bool BringToFront(TWindowId AWindow) const override
            {
                Raised << AWindow;
                return true;
            }
        } editor;
        QVERIFY(OpenTextFileInEditor(file, true, editor));
        // The window is raised once, not again at each look.
        QCOMPARE(editor.Raised, QList<TWindowId>{7});
        QCOMPARE(editor.Looks, 4);
        // The script would have created this file, so its absence proves that no editor was
        // started.
        QVERIFY(!QFile::exists(out));
        qputenv("PATH", oldPath);
    }

    void ChannelWriteAndRead()
    {
        // A leading backslash in the key is dropped and does not become part of the path.
        const QString file = CommandChannelFile(QStringLiteral("\\Quillon"));
        QCOMPARE(file, FHome.filePath(QStringLiteral("config/Quillon/Channel.conf")));
        QVERIFY(WriteRegistrySettings(QStringLiteral("Quillon"), TRegistrySettings{}));
        QVERIFY(!QFile::exists(file)); // nothing to write, nothing written

        TRegistrySettings both;
        both.SetData(QString(), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(WriteRegistrySettings(QStringLiteral("Quillon"), both));
        TRegistrySettings read;
        QVERIFY(ReadRegistrySettings(QStringLiteral("Quillon"), read));
        QCOMPARE(read, both);
        QVERIFY(!QFile::exists(file)); // emptied and gone
        // A command can be read once. The second attempt fails and also clears the variable, which
        // still held the values of the first.
        QVERIFY(!ReadRegistrySettings(QStringLiteral("Quillon"), read));
        QVERIFY(read.IsEmpty());

        // A foreign value stays after the command values are taken.
        {
            // The block matters: QSettings writes its changes at the latest when it is destroyed,
            // and the file must be complete before the channel is used again.
            QSettings foreign(file, QSettings::IniFormat);
            foreign.setValue(QStringLiteral("Fremd"), QStringLiteral("bleibt"));
        }
        QVERIFY(WriteRegistrySettings(QStringLiteral("Quillon"), TRegistrySettings::rsClose()));
        QVERIFY(ReadRegistrySettings(QStringLiteral("Quillon"), read));
        QCOMPARE(read.Close, QStringLiteral("1"));
        QSettings after(file, QSettings::IniFormat);
        // The foreign key keeps the file alive; the file is removed only when nothing is left in
        // it.
        QCOMPARE(after.allKeys(), QStringList{QStringLiteral("Fremd")});
        QFile::remove(file);

        // Another tool's value with commas and without quotes is read as it stands.
        {
            // Written as raw text because QSettings would put quotes around such a value. Without
            // quotes QSettings reads the commas as a list, yet the reader has to return the text
            // unchanged.
            QFile raw(file);
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write("[General]\nProgramParameters=/silent, /x,y\n");
        }
        QVERIFY(ReadRegistrySettings(QStringLiteral("Quillon"), read));
        QCOMPARE(read.Parameters, QStringLiteral("/silent, /x,y"));
        QVERIFY(!QFile::exists(file));

        QCOMPARE(TRegistrySettings::rsSetFocus().SetFocus, QStringLiteral("1"));
        QCOMPARE(TRegistrySettings::rsParameters(QStringLiteral("a|b")).Parameters,
                 QStringLiteral("a|b"));
    }

    void WatcherDropsLeftoversAndDeliversFirstField()
    {
        // A command written while no instance runs is dropped by the watcher's first reading.
        QVERIFY(WriteRegistrySettings(QStringLiteral("Watch"), TRegistrySettings::rsClose()));
        TWatchRegistrySettings watcher(QStringLiteral("Watch"));
        QSignalSpy spy(&watcher, &TWatchRegistrySettings::Received);
        // The file's disappearance shows that the first reading is over; the wait after it gives a
        // wrongly sent signal time to arrive.
        QTRY_VERIFY(!QFile::exists(CommandChannelFile(QStringLiteral("Watch"))));
        QTest::qWait(300);
        QCOMPARE(spy.size(), 0);

        TRegistrySettings both;
        both.SetData(QString(), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(WriteRegistrySettings(QStringLiteral("Watch"), both));
        // Two values were written together, but they lead to a single signal, in which the focus
        // request wins over the close request.
        QTRY_COMPARE(spy.size(), 1);
        const auto command = spy.at(0).at(0).value<TRegistrySettings>();
        QCOMPARE(command.SetFocus, QStringLiteral("1"));
        QVERIFY(command.Close.isEmpty()); // read and deleted together, but only focus acts
        QTest::qWait(300);
        QCOMPARE(spy.size(), 1);
    }

    void WatcherFollowsItsFolderMadeAnew()
    {
        // The watcher sleeps until the channel file is written in its folder; a folder removed
        // and made again (also by the writer itself) is watched again.
        TWatchRegistrySettings watcher(QStringLiteral("Again"));
        QSignalSpy spy(&watcher, &TWatchRegistrySettings::Received);
        const QString folder =
            QFileInfo(CommandChannelFile(QStringLiteral("Again"))).absolutePath();
        // Nothing has been written yet, so it is the watcher that creates the folder. The short
        // wait that follows lets its first reading pass, which would otherwise drop the command.
        QTRY_VERIFY(QFileInfo::exists(folder));
        QTest::qWait(100);
        QVERIFY(WriteRegistrySettings(QStringLiteral("Again"), TRegistrySettings::rsSetFocus()));
        QTRY_COMPARE(spy.size(), 1);
        // The folder is gone when the command is written, so the writer must create it again and
        // the watcher must notice the new one. One signal came before the loop and each round adds
        // one: 2, 3 and 4.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(WriteRegistrySettings(QStringLiteral("Again"),
                                          TRegistrySettings::rsParameters(QStringLiteral("x"))));
            QTRY_COMPARE(spy.size(), 2 + round);
            QCOMPARE(spy.last().at(0).value<TRegistrySettings>().Parameters, QStringLiteral("x"));
        }
    }

    void WatcherStopsPromptlyAndDropsUndelivered()
    {
        // Held by pointer so that the test can destroy the watcher at a chosen moment, while the
        // spy lives on and keeps its count.
        auto watcher = std::make_unique<TWatchRegistrySettings>(QStringLiteral("Gone"));
        QSignalSpy spy(watcher.get(), &TWatchRegistrySettings::Received);
        QTest::qWait(150); // past the first reading
        QVERIFY(WriteRegistrySettings(QStringLiteral("Gone"), TRegistrySettings::rsSetFocus()));
        // Wait, without running the event loop, until the thread has taken the command: its
        // call to the main thread is then queued but not delivered.
        const QString file = CommandChannelFile(QStringLiteral("Gone"));
        QElapsedTimer timer;
        timer.start();
        // msleep does not process events, unlike qWait, so the queued call stays undelivered. The
        // limit of 5 seconds keeps a stuck watcher from hanging the test.
        while (QFile::exists(file) && timer.elapsed() < 5000)
            QThread::msleep(5);
        QVERIFY(!QFile::exists(file));
        timer.restart();
        watcher.reset();
        QVERIFY(timer.elapsed() <
                2000); // stops within a few polling steps, without waiting for more
        // Now the event loop runs and would deliver the queued call if it had outlived the
        // watcher.
        QTest::qWait(100);
        QCOMPARE(spy.size(), 0);
    }

    void MachineWideAutostart()
    {
        QTemporaryDir dir;
        // The folder is a setting of the process, so it is redirected here and set to the system
        // path again at the end.
        SetMachineAutostartFolder(dir.path());
        QVERIFY(!RunKeyValueExists(QStringLiteral("Quillon")));
        QFile f(dir.filePath(QStringLiteral("Quillon.desktop")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file stays empty: the entry counts as present because the file exists, whatever it
        // contains.
        f.close();
        QVERIFY(RunKeyValueExists(QStringLiteral("Quillon")));
        DeleteRunKeyValue(QStringLiteral("Quillon"));
        QVERIFY(!f.exists());
        SetMachineAutostartFolder(QStringLiteral("/etc/xdg/autostart"));
    }
};

QUILLON_TEST(TestShell)
#include "tst_Shell.moc"

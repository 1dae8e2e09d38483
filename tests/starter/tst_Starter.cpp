/*
 * Tests the restart helper at two levels. PlanRestart and the text functions are called directly,
 * while the finished helper, QUILLON_STARTER, is run as a process with real delays. In the process
 * tests a small recorder takes the place of the program to be started and writes its arguments to
 * a file, which Out() reads. That file is removed before each test, so its content or absence
 * speaks for the current test alone.
 */
#include "StarterArgs.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestStarter : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FProgram;
    QString FOut;

    QByteArray Out() const { return ReadBytes(FOut); }

    // Runs the helper in a session of its own; returns its running time in ms.
    qint64 Run(const QStringList& AArguments, QProcess& AProcess, bool AWait = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The helper's lock goes to the test's own folder, away from the real session's, where
        // SecondHelperLeavesAtOnce can also look for it. The session name is the same in each run,
        // so two helpers started here meet as in one session.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
        env.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("starter-test"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        AProcess.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        AProcess.start(QStringLiteral(QUILLON_STARTER), AArguments);
        // Without waiting, the result covers just the start. The caller must then keep AProcess
        // alive, as a QProcess kills its running process when destroyed.
        if (AWait)
            AProcess.waitForFinished(30000);
        return timer.elapsed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        FProgram = FDir.filePath(QStringLiteral("Quillon"));
        FOut = FDir.filePath(QStringLiteral("started.txt"));
        WriteArgsRecorder(FProgram, FOut);
    }
    void init() { QFile::remove(FOut); }

    void Plan_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("delay"); // -1: closes without starting
        QTest::addColumn<QString>("parameters");
        // Any existing file will do: the plan is only made, not carried out, but a missing file or
        // a folder gives no plan.
        const QString program = QStringLiteral("/bin/sh");
        // The third and fourth arguments are joined with a space, which stays even when there is
        // no fourth: "/qls ".
        QTest::newRow("30") << QStringList{"30", program, "/qls"} << 30000 << "/qls ";
        QTest::newRow("120 counts 12") << QStringList{"120", program, "/qls", "/systemstartup"}
                                       << 12000 << "/qls /systemstartup";
        QTest::newRow("5") << QStringList{"5", program, "/qls"} << 5000 << "/qls ";
        QTest::newRow("0") << QStringList{"0", program, "/qls"} << -1 << "";
        QTest::newRow("abc") << QStringList{"abc", program, "/qls"} << -1 << "";
        // A delay of 0 is a plan that starts at once, unlike the rows with -1, where no plan
        // exists at all.
        QTest::newRow("007 starts at once") << QStringList{"007", program, "/qls"} << 0 << "/qls ";
        QTest::newRow("-5 starts at once") << QStringList{"-5", program, "/qls"} << 0 << "/qls ";
        QTest::newRow("two arguments") << QStringList{"5", program} << -1 << "";
        QTest::newRow("missing program") << QStringList{"5", "/no/such/file", "/qls"} << -1 << "";
        QTest::newRow("folder as program") << QStringList{"5", "/tmp", "/qls"} << -1 << "";
    }
    void Plan()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, delay);
        QFETCH(QString, parameters);
        const auto plan = PlanRestart(arguments);
        // Has to agree before the plan is read: rows with -1 have no plan and end at the return
        // below.
        QCOMPARE(plan.has_value(), delay >= 0);
        if (!plan)
            return;
        QCOMPARE(plan->DelayMs, delay);
        QCOMPARE(plan->Parameters, parameters);
    }

    void Texts()
    {
        // The delay comes in milliseconds and is shown in seconds; of the path just the file name
        // appears.
        QCOMPARE(CountdownText(30000, QStringLiteral("/opt/q/Quillon")),
                 QStringLiteral("In 30 Sekunden wird \"Quillon\" neu gestartet!"));
        QCOMPARE(BalloonSeconds(5000), 5);
        QCOMPARE(BalloonSeconds(30000), 10);
        // Zero does not give a balloon of no duration but the same 10 seconds as the long delay of
        // 30000.
        QCOMPARE(BalloonSeconds(0), 10);
    }

    void StartsTheProgramAfterTheDelay()
    {
        QProcess helper;
        const qint64 ms = Run({QStringLiteral("2"), FProgram, QStringLiteral("/qls")}, helper);
        QCOMPARE(helper.exitCode(), 0);
        // The lower limit leaves 100 ms for inexact timers, the upper one time for a slow start.
        // The output is awaited afterwards, because the started program may still be writing when
        // the helper has ended.
        QVERIFY2(ms >= 1900 && ms < 6000, qPrintable(QString::number(ms)));
        // Without a fourth argument the program gets the third one alone.
        QTRY_COMPARE(Out(), QByteArray("/qls|"));
    }

    void BadArgumentsEndAtOnce()
    {
        for (const QString& delay : {QStringLiteral("0"), QStringLiteral("abc")}) {
            QProcess helper;
            const qint64 ms = Run({delay, FProgram, QStringLiteral("/qls")}, helper);
            QCOMPARE(helper.exitCode(), 0);
            QVERIFY(ms < 3000);
        }
        // Gives a program started by mistake time to write its file before the absence of that
        // file is checked.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(FOut));
    }

    void SecondHelperLeavesAtOnce()
    {
        QProcess first;
        // Not waited for, so that its countdown of 3 s is still running when the second helper
        // starts.
        Run({QStringLiteral("3"), FProgram, QStringLiteral("/qls"),
             QStringLiteral("/systemstartup")},
            first, false);
        QVERIFY(first.waitForStarted());
        // The first one holds its lock in the session's runtime folder.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(FDir.path()).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty(), 10000);
        QProcess second;
        // "/second" marks this helper: had it started the program, the recorded arguments would
        // show it.
        const qint64 ms = Run({QStringLiteral("5"), FProgram, QStringLiteral("/second")}, second);
        QVERIFY2(ms < 3000, qPrintable(QString::number(ms))); // not after its own 5 s countdown
        QVERIFY(first.waitForFinished(10000));
        QTRY_COMPARE(Out(), QByteArray("/qls|/systemstartup|"));
    }
};

QUILLON_TEST(TestStarter)
#include "tst_Starter.moc"

#include "SingleInstance.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
    using TResult = TSingleInstanceLock::TResult;
private Q_SLOTS:
    void OnePerSession()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<TSingleInstanceLock>(QStringLiteral("Quillon V1.13"),
                                                           dir.path(), QStringLiteral("7"));
        QCOMPARE(first->TryLock(), TResult::Acquired);
        TSingleInstanceLock second(QStringLiteral("Quillon V1.13"), dir.path(),
                                   QStringLiteral("7"));
        QCOMPARE(second.TryLock(), TResult::Running);
        QCOMPARE(second.HolderPid(), QCoreApplication::applicationPid());
        QVERIFY(second.HolderAlive());

        // Another session, or another name, has a lock of its own.
        TSingleInstanceLock otherSession(QStringLiteral("Quillon V1.13"), dir.path(),
                                         QStringLiteral("8"));
        QCOMPARE(otherSession.TryLock(), TResult::Acquired);
        TSingleInstanceLock starter(QStringLiteral("QuillonStarter V1.02"), dir.path(),
                                    QStringLiteral("7"));
        QCOMPARE(starter.TryLock(), TResult::Acquired);

        first.reset();
        QCOMPARE(second.TryLock(), TResult::Acquired);
    }

    void DeadHolderIsTakenOver()
    {
        QTemporaryDir dir;
        // A lock file left by a process that has ended.
        QProcess process;
        process.start(QStringLiteral("true"));
        QVERIFY(process.waitForStarted());
        const qint64 deadPid = process.processId();
        QVERIFY(process.waitForFinished());
        TSingleInstanceLock probe(QStringLiteral("Quillon V1.13"), dir.path(), QStringLiteral("s"));
        QFile file(probe.FileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(deadPid) + "\nQuillon\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        QVERIFY(!probe.HolderAlive());
        QCOMPARE(probe.TryLock(), TResult::Acquired);
    }

    // Where no lock can be made nobody holds it: the start goes on as the first instance. (The
    // cases work for root too, who may write into read-only folders.)
    void LockThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("runtime folder is a file") << QStringLiteral("run");
        QTest::newRow("lock is a folder") << QStringLiteral("run/Quillon V1.13-s.lock");
    }
    void LockThatCannotBeMade()
    {
        QFETCH(QString, blocker);
        QTemporaryDir dir;
        const QString run = dir.filePath(QStringLiteral("run"));
        if (blocker.endsWith(QStringLiteral(".lock"))) {
            QVERIFY(QDir().mkpath(dir.filePath(blocker)));
        } else {
            QFile file(run);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TSingleInstanceLock lock(QStringLiteral("Quillon V1.13"), run, QStringLiteral("s"));
        QCOMPARE(lock.TryLock(), TResult::Unavailable);
        QVERIFY(lock.ErrorText().contains(lock.FileName()));
        // A second start meets the same: neither takes the other for a running instance.
        TSingleInstanceLock second(QStringLiteral("Quillon V1.13"), run, QStringLiteral("s"));
        QCOMPARE(second.TryLock(), TResult::Unavailable);
    }
};

QUILLON_TEST(TestSingleInstance)
#include "tst_SingleInstance.moc"

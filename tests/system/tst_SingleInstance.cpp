#include "SingleInstance.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void OnePerSession()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<TSingleInstanceLock>(QStringLiteral("Quillon V1.13"),
                                                           dir.path(), QStringLiteral("7"));
        QVERIFY(first->TryLock());
        TSingleInstanceLock second(QStringLiteral("Quillon V1.13"), dir.path(),
                                   QStringLiteral("7"));
        QVERIFY(!second.TryLock());
        QCOMPARE(second.HolderPid(), QCoreApplication::applicationPid());
        QVERIFY(second.HolderAlive());

        // Another session, or another name, has a lock of its own.
        TSingleInstanceLock otherSession(QStringLiteral("Quillon V1.13"), dir.path(),
                                         QStringLiteral("8"));
        QVERIFY(otherSession.TryLock());
        TSingleInstanceLock starter(QStringLiteral("QuillonStarter V1.02"), dir.path(),
                                    QStringLiteral("7"));
        QVERIFY(starter.TryLock());

        first.reset();
        QVERIFY(second.TryLock());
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
        QVERIFY(probe.TryLock());
    }
};

QUILLON_TEST(TestSingleInstance)
#include "tst_SingleInstance.moc"

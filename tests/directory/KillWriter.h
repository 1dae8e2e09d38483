#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

// Runs the test helper "killwriter" in AMode on ADir and kills it at a random moment between
// AFromMs and AFromMs + ASpreadMs after it said that its work is under way (its first line), so
// that a machine slow to start the helper never has it killed before it did anything. Returns
// what it printed until then; ABegun tells whether it got that far at all (a minute at most).
inline QByteArray KillWriterAtRandom(const QString& AMode, const QString& ADir, int AFromMs,
                                     int ASpreadMs, bool& ABegun)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/killwriter"),
                  {AMode, ADir});
    ABegun = false;
    if (!process.waitForStarted())
        return {};
    const QDeadlineTimer deadline(60000);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    ABegun = process.canReadLine();
    if (ABegun)
        QTest::qWait(AFromMs + static_cast<int>(QRandomGenerator::global()->bounded(ASpreadMs)));
    process.kill();
    process.waitForFinished();
    return process.readAllStandardOutput();
}

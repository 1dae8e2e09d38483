/*
 * Checks the restart helper's arguments, turns them into a delay, a program and one parameter
 * string, and derives the countdown text and the balloon time from the delay in milliseconds.
 */
#include "StarterArgs.h"

#include <QCoreApplication>

#include <QFileInfo>

bool StarterDelayAccepted(const QString& ADelay)
{
    bool ok = false;
    const int whole = ADelay.toInt(&ok, 10);
    return ok && whole != 0;
}

std::optional<TStarterPlan> PlanRestart(const QStringList& AArguments)
{
    if (AArguments.size() < 3)
        return std::nullopt;
    if (!StarterDelayAccepted(AArguments.at(0)) || !QFileInfo(AArguments.at(1)).isFile())
        return std::nullopt;
    bool ok = false;
    const int seconds = AArguments.at(0).left(2).toInt(&ok, 10);
    TStarterPlan plan;
    plan.DelayMs = ok && seconds > 0 ? seconds * 1000 : 0;
    plan.Program = AArguments.at(1);
    // value(3) is empty when only three arguments came, so the parameters then end with the blank.
    plan.Parameters = AArguments.at(2) + QLatin1Char(' ') + AArguments.value(3);
    return plan;
}

QString CountdownText(int ADelayMs, const QString& AProgram)
{
    return QCoreApplication::translate("QuillonStarter",
                                       "In %1 Sekunden wird \"%2\" neu gestartet!")
        .arg(ADelayMs / 1000)
        .arg(QFileInfo(AProgram).fileName());
}

int BalloonSeconds(int ADelayMs)
{
    const int seconds = ADelayMs / 1000;
    // 4500 ms gives 4 seconds; 500 ms and 15000 ms both give 10.
    return seconds >= 1 && seconds <= 10 ? seconds : 10;
}

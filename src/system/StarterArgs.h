#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The restart helper's argument rules; the program asks them too before it hands a restart
// over, so they live below both.

// What the restart helper was asked to do: start AProgram with AParameters after ADelayMs.
struct TStarterPlan {
    int DelayMs = 0;
    QString Program;
    QString Parameters; // argument 3, a blank, argument 4
};

// Whether the helper takes ADelay as its delay argument: a whole number other than 0. The
// program asks this before it hands its restart over, so that it never closes for a restart
// the helper would refuse.
bool StarterDelayAccepted(const QString& ADelay);

// Reads the helper's arguments (without the program name): 1 the delay, 2 the program, 3 and 4
// its arguments. Nothing when there are fewer than three, the delay does not read as a whole
// number other than 0, or the program is not an existing file. Only the first two characters
// of the delay count as seconds; when those do not read as a positive number (as in "007" or
// "-5"), the program is started at once rather than never.
std::optional<TStarterPlan> PlanRestart(const QStringList& AArguments);

// "In %d Sekunden wird "%s" neu gestartet!" and the seconds the balloon stays.
QString CountdownText(int ADelayMs, const QString& AProgram);
int BalloonSeconds(int ADelayMs);

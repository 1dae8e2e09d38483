/*
 * Waits out a delay and then starts a program, in two timer stages. The constructor only prepares
 * the icon and the timers; the first timeout turns the arguments into a plan, or quits when there
 * is none. The second timeout opens the planned program and ends the application, so FPlan is what
 * one stage hands to the other.
 */
#include "HauptQLS.h"

#include "DesktopNotifier.h"
#include "ProgramIcon.h"
#include "Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QSystemTrayIcon>

TQLS_Form1::TQLS_Form1(const QStringList& AArguments)
    : FArguments(AArguments)
    , FNotifier(new TDesktopNotifier(ProductName, this))
{
    setWindowTitle(ProductName);
    QApplication::setApplicationDisplayName(ProductName);
    // The application's icon, as the main program shows it.
    QApplication::setWindowIcon(ProgramIcon());
    FCti = new QSystemTrayIcon(QApplication::windowIcon(), this);
    FCti->setToolTip(ProductName);
    FTimer1Minimieren.setSingleShot(true);
    FTimer1Starte.setSingleShot(true);
    connect(&FTimer1Minimieren, &QTimer::timeout, this, &TQLS_Form1::Timer1MinimierenTimer);
    connect(&FTimer1Starte, &QTimer::timeout, this, &TQLS_Form1::Timer1StarteTimer);
    // The plan is made from a timer because quit() has no effect before exec() runs.
    FTimer1Minimieren.start(5);
}

void TQLS_Form1::Timer1MinimierenTimer()
{
    FTimer1Minimieren.stop();
    FPlan = PlanRestart(FArguments);
    if (!FPlan) {
        QApplication::quit();
        return;
    }
    FTimer1Starte.start(FPlan->DelayMs);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FCti->show();
    // The balloon comes as a desktop notification, so it shows with or without a tray.
    if (FPlan->DelayMs >= 1000)
        FNotifier->Notify(ProductName, CountdownText(FPlan->DelayMs, FPlan->Program),
                          BalloonSeconds(FPlan->DelayMs));
}

void TQLS_Form1::Timer1StarteTimer()
{
    FTimer1Starte.stop();
    // Tested after the delay, so a file that appears during the countdown still counts.
    if (FPlan && QFileInfo(FPlan->Program).isFile())
        ShellOpen(FPlan->Program, FPlan->Parameters);
    FNotifier->Hide();
    FCti->hide();
    QApplication::quit();
}

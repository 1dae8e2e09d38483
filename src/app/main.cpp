#include "Haupt.h"
#include "ProcessValues.h"
#include "SingleInstance.h"
#include "TestEntry.h"
#include "UnixSignals.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[])
{
    // One instance per logon session. A second start leaves before any window exists.
    TSingleInstanceLock lock(TQL_Form1::ProductName);
    if (!lock.TryLock())
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    // The window hides in the tray; only an explicit close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    TFormEnvironment environment;
    environment.Values = ComputeProcessValues();
    TQL_Form1 form(environment);
    form.SetTestEntry(TTestEntry::FromEnvironment(&form));
    // Termination requests end the session's run in order: offline announced, then closed.
    TUnixSignals signals({SIGTERM, SIGHUP, SIGINT});
    QObject::connect(&signals, &TUnixSignals::Received, &form, &TQL_Form1::EndSession);
    // Whatever else ends the event loop, the others hear the user leave.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, &TQL_Form1::EndSession);

    QApplication::exec();
    return 0;
}

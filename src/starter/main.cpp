#include "BusProbe.h"
#include "HauptQLS.h"
#include "Language.h"
#include "ProcessValues.h"
#include "QuillonStarterHelp.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    if (AsksForHelp(argc, argv)) {
        QTextStream(stdout) << QuillonStarterHelp(TLanguageTexts::DesktopLanguage());
        return 0;
    }
    if (AsksForVersion(argc, argv)) {
        QTextStream(stdout) << VersionText(QStringLiteral("QuillonStarter"));
        return 0;
    }
    // One helper per logon session; a second restart request during a countdown is lost.
    TSingleInstanceLock lock(TQLS_Form1::ProductName);
    switch (lock.TryLock()) {
    case TSingleInstanceLock::TResult::Acquired:
        break;
    case TSingleInstanceLock::TResult::Running:
        return 0;
    case TSingleInstanceLock::TResult::Unavailable:
        QTextStream(stderr) << QStringLiteral("QuillonStarter: %1. QuillonStarter läuft "
                                              "trotzdem.\n")
                                   .arg(lock.ErrorText());
        break;
    }
    AvoidDeafBuses(); // a bus that never answers is left aside
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillonStarter"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The language Quillon speaks, which started this helper; the desktop's when started alone.
    TLanguageTexts language;
    language.Choose(qEnvironmentVariable(LanguageVariable));
    TQLS_Form1 form(QApplication::arguments().mid(1));
    QApplication::exec();
    return 0;
}

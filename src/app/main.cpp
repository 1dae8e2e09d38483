#include "AnsiCodec.h"
#include "BusProbe.h"
#include "CommandChannel.h"
#include "Language.h"
#include "MainWindow.h"
#include "PcmPlayer.h"
#include "ProcessValues.h"
#include "QuillonHelp.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "TestEntry.h"
#include "TestProbe.h"
#include "UnixSignals.h"

#include <QApplication>
#include <QSessionManager>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// The key name under which the running instance takes requests.
const QString ChannelName = QStringLiteral("Quillon");
} // namespace

int main(int argc, char* argv[])
{
    if (AsksForHelp(argc, argv)) {
        QTextStream(stdout) << QuillonHelp(TLanguageTexts::DesktopLanguage());
        return 0;
    }
    if (AsksForVersion(argc, argv)) {
        QTextStream(stdout) << VersionText(QStringLiteral("Quillon"));
        return 0;
    }
    // One instance per logon session. A second start hands a bring-to-front request to the
    // running instance and leaves before any window exists.
    // An action for the running instance (--unread, --hide, ...) goes through the same channel;
    // the desktop's activation token lets the window come back with the keyboard focus.
    const QString action = DesktopAction(argc, argv);
    TSingleInstanceLock lock(TMainWindow::ProductName);
    switch (lock.TryLock()) {
    case TSingleInstanceLock::TResult::Acquired:
        if (!action.isEmpty() && action != QLatin1String("show")) {
            QTextStream(stderr)
                << QStringLiteral("Quillon: läuft nicht; --%1 hat nichts zu tun.\n").arg(action);
            return 1;
        }
        break;
    case TSingleInstanceLock::TResult::Running:
        if (!action.isEmpty() && action != QLatin1String("show")) {
            WriteRegistrySettings(ChannelName,
                                  TRegistrySettings::rsParameters(QStringLiteral("--") + action));
        } else {
            const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
            WriteRegistrySettings(ChannelName, TRegistrySettings::rsSetFocus(
                                                   IsActivationToken(token) ? token : QString()));
        }
        return 0;
    case TSingleInstanceLock::TResult::Unavailable:
        // Nobody holds the lock: this start is the first one, only unguarded against a second.
        QTextStream(stderr) << QStringLiteral("Quillon: %1. Quillon läuft trotzdem, ein zweiter "
                                              "Start wird aber nicht erkannt.\n")
                                   .arg(lock.ErrorText());
        break;
    }

    // Before anything talks to D-Bus: a bus that never answers is left aside.
    AvoidDeafBuses();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    // The window hides in the tray; only an explicit close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // The program's texts in the user's language before its window is made; the words it
    // writes into its files are read back in every language it speaks.
    TLanguageTexts::OfferStoredWords();
    TFormEnvironment environment = MakeLinuxEnvironment();
    TLanguageTexts language;
    const auto choose = [&language](const QString& AChoice) {
        // The restart helper, started later, speaks the same language.
        qputenv(LanguageVariable, language.Choose(AChoice).toUtf8());
    };
    choose(TSettingsFile(environment.Values.ConfigDir).Sprache());
    environment.ApplyLanguage = choose;
    // The code page of files shared with other workstations: Windows-1252 unless the settings
    // name another one.
    TAnsiCodePage codePage = TAnsiCodePage::Windows1252;
    if (AnsiCodePageFromName(TSettingsFile(environment.Values.ConfigDir).Admin().AnsiCodePage,
                             codePage))
        SetAnsiCodePage(codePage);

    {
        TMainWindow form(environment);
        // Under test, a probe beside the window reports and takes commands through the entry.
        if (TTestEntry* entry = TTestEntry::FromEnvironment(&form))
            (new TTestProbe(form, &form))->Attach(entry);
        form.ReadSettings();

        // Termination requests end the session's run in order: offline announced, then closed.
        TUnixSignals signals({SIGTERM, SIGHUP, SIGINT});
        QObject::connect(&signals, &TUnixSignals::Received, &form, &TMainWindow::EndSession);
        // Whatever else ends the event loop, the others hear the user leave; so does the end of the
        // session that the session manager announces.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, &TMainWindow::EndSession);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                         [&form](QSessionManager&) { form.EndSession(); });

        {
            TWatchRegistrySettings watcher(ChannelName);
            QObject::connect(&watcher, &TWatchRegistrySettings::Received, &form,
                             &TMainWindow::ChannelCommand);
            QApplication::exec();
        }
    }
    // The window is gone and has saved what it held. An audio output still waiting for a sound
    // server that does not answer would hold the end of the process (the audio library's
    // clean-up waits for it): the process then ends without that clean-up. (Only the streams
    // of its own are flushed: a speech library reads one of its own on a thread that may wait.)
    if (!EndAudioOutput(1000)) {
        lock.Unlock();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    return 0;
}

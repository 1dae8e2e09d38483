#pragma once

#include <QString>
#include <QStringList>

// Values computed once before the main window exists and only read afterwards.
struct TProcessValues {
    QString LoginName;    // login name of the session's user
    QString PCName;       // computer name
    QString ProgramFile;  // full path of the running program
    QString ProgramDir;   // its folder, with a trailing "/"
    QString AppDataDir;   // the log folder, with a trailing "/"
    QString ConfigDir;    // the settings folder, with a trailing "/"
    QString StartupLnk;   // the autostart entry
    QString UserFileName; // the user directory file beside the program
};

// Computes the values from the system and the XDG environment.
TProcessValues ComputeProcessValues();

// The folder of the event sounds, with a trailing "/": beside the program (a build, a copy),
// else in the installation's share folder ("/usr/lib/quillon/Quillon" takes
// "/usr/share/quillon/sounds/"); the share folder's path when neither exists.
QString FindSoundDir(const QString& AProgramDir);

// The system's configuration folders from XDG_CONFIG_DIRS, most important first; /etc/xdg
// when it names none. Never empty.
QStringList XdgConfigDirs();

// Whether the program was called with "--help" or "-h": it then says how to call it and
// starts nothing.
bool AsksForHelp(int argc, char* argv[]);
// Whether the command line asks for the version ("--version"), and what a program answers:
// "<program> <version>" and a line break.
bool AsksForVersion(int argc, char* argv[]);
QString VersionText(const QString& AProgram);
// The action the command line asks of a running instance, for desktops whose own shortcuts run
// commands: "show" (--show), "hide" (--hide), "unread" (--unread, says the unread count) or
// "stop-speech" (--stop-speech); empty when it asks for none. The last one named counts.
QString DesktopAction(int argc, char* argv[]);
// An activation token as the desktop hands it to a program it starts (XDG_ACTIVATION_TOKEN):
// printable ASCII of at most 256 characters; anything else is no token.
bool IsActivationToken(const QString& AToken);

// The full path of the running executable.
QString RunningProgramFile();

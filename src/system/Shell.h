#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Processes, documents, folders and autostart entries.

// Asks the desktop to open AFile (a program with AParameters, a document, a folder or a URL);
// returns at once. False only when nothing could be started.
bool ShellOpen(const QString& AFile, const QString& AParameters = {},
               const QString& AWorkingFolder = {});

// Starts AProgram (or the desktop's handler of ADocument when AProgram is empty) with the
// document and AExtraParameters, and waits at most ATimeoutMs (0xFFFFFFFF: without limit).
// True when it ended in time with exit code 0; AExitCode gets its exit code, or an error number.
bool ExecuteAndWait(const QString& ADocument, int& AExitCode, const QString& AProgram = {},
                    quint32 ATimeoutMs = 0xFFFFFFFFu, bool AHide = false,
                    const QString& AWorkingFolder = {}, const QString& AExtraParameters = {});

class TDesktopWindows;

// Shows a text file in the desktop's text editor: an editor window among AWindows that already
// shows it comes to the front (and with AWaitS is waited for); otherwise the first editor found
// opens it.
bool OpenTextFileInEditor(const QString& AFileName, bool AWaitS, const TDesktopWindows& AWindows);

// The user's temporary folder with a trailing "/".
QString TempFolder();

// The special folders the program uses, each with a trailing "/"; empty when unknown.
enum class TSpecialFolder { Startup, AppData };
QString SpecialFolder(TSpecialFolder AFolder);

// Splits a parameter text the way a shell would: blanks separate, double quotes group.
QStringList SplitParameters(const QString& AParameters);

/*
 * Starts programs, hands documents, folders and URLs to the desktop, and works out the temporary,
 * autostart and data folders. ShellOpen launches detached and returns, while ExecuteAndWait keeps
 * the child and polls it against a deadline. OpenTextFileInEditor first looks for a window already
 * showing the file, then picks an installed editor and lets its wait flag decide which of those
 * two functions starts it.
 */
#include "Shell.h"

#include "TextUtils.h"
#include "Windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

// A relative value counts as unset, as the XDG rules demand; with the home folder /home/u the
// fallback .config gives /home/u/.config.
QString Xdg(const char* AVariable, const QString& AFallback)
{
    const QString value = qEnvironmentVariable(AVariable);
    return !value.isEmpty() && QDir::isAbsolutePath(value)
               ? value
               : QDir::homePath() + QLatin1Char('/') + AFallback;
}

} // namespace

QStringList SplitParameters(const QString& AParameters)
{
    return QProcess::splitCommand(AParameters);
}

bool ShellOpen(const QString& AFile, const QString& AParameters, const QString& AWorkingFolder)
{
    if (AFile.isEmpty())
        return false;
    const QFileInfo info(AFile);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), SplitParameters(AParameters),
                                       AWorkingFolder);
    // A bare name such as gedit goes to the PATH search; a slash or a colon marks a path or URL,
    // which is left to the opener below.
    if (!info.exists() && !AFile.contains(QLatin1Char('/')) && !AFile.contains(QLatin1Char(':'))) {
        // A program name found along the PATH.
        const QString program = QStandardPaths::findExecutable(AFile);
        if (program.isEmpty())
            return false;
        return QProcess::startDetached(program, SplitParameters(AParameters), AWorkingFolder);
    }
    // Documents, folders and URLs go to the desktop's handler.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // AParameters is not passed on here, and true means only that the opener started.
    return QProcess::startDetached(opener, {AFile}, AWorkingFolder);
}

bool ExecuteAndWait(const QString& ADocument, int& AExitCode, const QString& AProgram,
                    quint32 ATimeoutMs, bool AHide, const QString& AWorkingFolder,
                    const QString& AExtraParameters)
{
    Q_UNUSED(AHide); // programs started here have no window of their own to hide
    QString program = AProgram;
    // This value stays when the time limit ends the wait; 2 stands for a missing opener or a
    // failed start.
    AExitCode = 32;
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (program.isEmpty()) {
            AExitCode = 2;
            return false;
        }
    }
    QStringList arguments;
    if (!ADocument.isEmpty())
        arguments << ADocument;
    arguments += SplitParameters(AExtraParameters);
    QProcess process;
    if (!AWorkingFolder.isEmpty())
        process.setWorkingDirectory(AWorkingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        AExitCode = 2;
        return false;
    }
    // The value for no limit needs its own case: taken as milliseconds it would end the wait after
    // about 49.7 days.
    const QDeadlineTimer deadline = ATimeoutMs == 0xFFFFFFFFu
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(static_cast<qint64>(ATimeoutMs));
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        process.waitForFinished(25);
    if (process.state() != QProcess::NotRunning) {
        process.setProgram(QString());
        process.disconnect();
        process.kill();
        // The kill only sends a signal; this wait of at most a second collects the ended child
        // before the QProcess is destroyed.
        process.waitForFinished(1000);
        return false;
    }
    AExitCode = process.exitCode();
    return process.exitStatus() == QProcess::NormalExit && AExitCode == 0;
}

bool OpenTextFileInEditor(const QString& AFileName, bool AWaitS, const TDesktopWindows& AWindows)
{
    if (!QFileInfo(AFileName).isFile())
        return false;
    // An editor already showing the file comes to the front.
    const QString name = QFileInfo(AFileName).fileName();
    for (const QString& title :
         {name + QStringLiteral(" - gedit"), name + QStringLiteral(" - Mousepad"),
          QStringLiteral("*") + name + QStringLiteral(" - Mousepad"), name}) {
        const TWindowId window = AWindows.FindByTitleEnd(title);
        if (window == 0)
            continue;
        AWindows.BringToFront(window);
        // Blocks the calling thread, asking every 10 ms, until the title no longer leads to this
        // window because it closed or was renamed.
        while (AWaitS && AWindows.FindByTitleEnd(title) == window)
            QThread::msleep(10);
        return true;
    }
    QString editor;
    for (const char* candidate :
         {"gnome-text-editor", "gedit", "mousepad", "pluma", "xed", "kate", "kwrite"}) {
        editor = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
        if (!editor.isEmpty())
            break;
    }
    int exitCode = 0;
    if (editor.isEmpty()) {
        if (AWaitS)
            return ExecuteAndWait(AFileName, exitCode);
        return ShellOpen(AFileName);
    }
    if (AWaitS)
        return ExecuteAndWait(AFileName, exitCode, editor);
    // ShellOpen splits its parameters at blanks, so an unquoted "/tmp/my notes.txt" would reach
    // the editor as two arguments; ExecuteAndWait takes the document as one argument and needs no
    // quoting.
    return ShellOpen(editor, QuoteIfSpace(AFileName));
}

QString TempFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString SpecialFolder(TSpecialFolder AFolder)
{
    QString path;
    switch (AFolder) {
    case TSpecialFolder::Startup:
        path = Xdg("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart");
        break;
    case TSpecialFolder::AppData:
        path = Xdg("XDG_DATA_HOME", QStringLiteral(".local/share"));
        break;
    }
    // Cleaning drops a trailing slash from the variable's value, so "/data/" and "/data" both end
    // as "/data/".
    path = QDir::cleanPath(path);
    return path.isEmpty() ? QString() : path + QLatin1Char('/');
}

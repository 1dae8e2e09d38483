#include "Shell.h"

#include "TextUtils.h"
#include "Windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// A value of a desktop entry's string keys: backslashes and line breaks escaped.
QString EscapeDesktopString(const QString& AValue)
{
    QString escaped;
    for (const QChar c : AValue) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else
            escaped += c;
    }
    return escaped;
}

// One argument of an Exec line, before the string escaping of the whole value: quoted when it
// holds a blank or a reserved character, with '"', '`', '$' and '\\' escaped inside the quotes;
// a literal '%' is written "%%" so that it is not taken for a field code.
QString EscapeDesktopArgument(const QString& AArgument)
{
    static const QString specials = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = AArgument.isEmpty();
    for (const QChar c : AArgument)
        quote = quote || specials.contains(c);
    QString escaped;
    for (const QChar c : AArgument) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                      c == QLatin1Char('\\')))
            escaped += QLatin1Char('\\');
        escaped += c;
        if (c == QLatin1Char('%'))
            escaped += c;
    }
    return quote ? QLatin1Char('"') + escaped + QLatin1Char('"') : escaped;
}

// The string escapes of a desktop entry's value undone.
QString UnescapeDesktopString(const QString& AValue)
{
    QString value;
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= AValue.size()) {
            value += c;
            continue;
        }
        const QChar next = AValue.at(++i);
        if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else
            value += next;
    }
    return value;
}

// The arguments of an Exec value whose string escapes are undone: blanks separate, double
// quotes group with backslash escapes inside, "%%" is a percent sign.
QStringList SplitDesktopExec(const QString& AExec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < AExec.size(); ++i) {
        const QChar c = AExec.at(i);
        if (!quoted && c == QLatin1Char(' ')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if ((quoted && c == QLatin1Char('\\')) ||
            (c == QLatin1Char('%') && i + 1 < AExec.size() && AExec.at(i + 1) == QLatin1Char('%')))
            i = qMin(i + 1, AExec.size() - 1); // the escaped character stands for itself
        current += AExec.at(i);
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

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
    return QProcess::startDetached(opener, {AFile}, AWorkingFolder);
}

bool ExecuteAndWait(const QString& ADocument, int& AExitCode, const QString& AProgram,
                    quint32 ATimeoutMs, bool AHide, const QString& AWorkingFolder,
                    const QString& AExtraParameters)
{
    Q_UNUSED(AHide); // programs started here have no window of their own to hide
    QString program = AProgram;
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
    const QDeadlineTimer deadline = ATimeoutMs == 0xFFFFFFFFu
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(static_cast<qint64>(ATimeoutMs));
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        process.waitForFinished(25);
    if (process.state() != QProcess::NotRunning) {
        process.setProgram(QString());
        process.disconnect();
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    AExitCode = process.exitCode();
    return process.exitStatus() == QProcess::NormalExit && AExitCode == 0;
}

bool OpenTextFileInEditor(const QString& AFileName, bool AWaitS)
{
    if (!QFileInfo(AFileName).isFile())
        return false;
    // An editor already showing the file comes to the front.
    const QString name = QFileInfo(AFileName).fileName();
    for (const QString& title :
         {name + QStringLiteral(" - gedit"), name + QStringLiteral(" - Mousepad"),
          QStringLiteral("*") + name + QStringLiteral(" - Mousepad"), name}) {
        const TWindowId window = FindWindowByTitleEnd(title);
        if (window == 0)
            continue;
        BringWindowToFront(window);
        while (AWaitS && FindWindowByTitleEnd(title) == window)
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
    path = QDir::cleanPath(path);
    return path.isEmpty() ? QString() : path + QLatin1Char('/');
}

bool CreateShortcut(const QString& ALinkFile, const QString& ATarget, const QString& AArguments,
                    const QString& AWorkingFolder, const QString& ADescription)
{
    if (ALinkFile.isEmpty() || ATarget.isEmpty())
        return false;
    QString link = ALinkFile;
    if (!link.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        link += QStringLiteral(".desktop");
    const QString folder =
        AWorkingFolder.isEmpty() ? QFileInfo(ATarget).absolutePath() : AWorkingFolder;
    QStringList exec{EscapeDesktopArgument(ATarget)};
    for (const QString& argument : SplitParameters(AArguments))
        exec << EscapeDesktopArgument(argument);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n")
                       .arg(EscapeDesktopString(QFileInfo(ATarget).baseName()));
    if (!ADescription.isEmpty())
        text += QStringLiteral("Comment=%1\n").arg(EscapeDesktopString(ADescription));
    text += QStringLiteral("Exec=%1\nPath=%2\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                .arg(EscapeDesktopString(exec.join(QLatin1Char(' '))), EscapeDesktopString(folder));
    QDir().mkpath(QFileInfo(link).absolutePath());
    QSaveFile file(link);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool ReadShortcut(const QString& ALinkFile, QString& ATarget, QStringList& AArguments)
{
    QFile file(ALinkFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("Exec="))
            continue;
        QStringList parts =
            SplitDesktopExec(UnescapeDesktopString(QString::fromUtf8(line.mid(5)).trimmed()));
        if (parts.isEmpty())
            return false;
        ATarget = parts.takeFirst();
        AArguments = parts;
        return true;
    }
    return false;
}

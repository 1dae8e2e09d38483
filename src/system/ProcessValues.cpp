/*
 * Gathers what the process knows about itself and its surroundings: user, computer, program file,
 * and the folders for data, settings and sounds. ComputeProcessValues builds the user's folders
 * from the XDG variables, with fallbacks below the home folder. The checks on argc and argv work
 * on the raw arguments and need no application object. The folders it stores end in "/", so file
 * names can be appended directly.
 */
#include "ProcessValues.h"

#include "Network.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString XdgDir(const char* AVariable, const QString& AFallbackBelowHome)
{
    const QString value = qEnvironmentVariable(AVariable);
    // A relative path is ignored, as the XDG rules require; it would change meaning with the
    // working directory.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + AFallbackBelowHome);
}
} // namespace

QStringList XdgConfigDirs()
{
    const QStringList folders =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : folders;
}

bool AsksForHelp(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

bool AsksForVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

QString DesktopAction(int argc, char* argv[])
{
    QString action;
    for (int i = 1; i < argc; ++i) {
        // The search goes on after a match, so the last known action wins: "--show --hide" gives
        // "hide". The word must match exactly, including case.
        for (const char* known : {"show", "hide", "unread", "stop-speech"})
            if (qstrncmp(argv[i], "--", 2) == 0 && qstrcmp(argv[i] + 2, known) == 0)
                action = QLatin1String(known);
    }
    return action;
}

bool IsActivationToken(const QString& AToken)
{
    if (AToken.isEmpty() || AToken.size() > 256)
        return false;
    for (const QChar c : AToken)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

QString VersionText(const QString& AProgram)
{
    return QStringLiteral("%1 %2\n").arg(AProgram, QStringLiteral(QUILLON_VERSION));
}

QString RunningProgramFile()
{
    // The kernel keeps this link pointing at the running executable, however the program was
    // called.
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return target.isEmpty() ? QString() : QFileInfo(target).absoluteFilePath();
}

TProcessValues ComputeProcessValues()
{
    TProcessValues values;
    values.LoginName = GetLoginName();
    values.PCName = GetComputerName();
    values.ProgramFile = RunningProgramFile();
    values.ProgramDir = QFileInfo(values.ProgramFile).absolutePath() + QLatin1Char('/');
    values.AppDataDir =
        XdgDir("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Quillon/");
    const QString config = XdgDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
    values.ConfigDir = config + QStringLiteral("/Quillon/");
    values.StartupLnk = config + QStringLiteral("/autostart/Quillon.desktop");
    values.UserFileName = values.ProgramDir + QStringLiteral("User.txt");
    return values;
}

QString FindSoundDir(const QString& AProgramDir)
{
    const QString beside = AProgramDir + QStringLiteral("sounds/");
    if (QFileInfo(beside).isDir())
        return beside;
    // From "/usr/lib/quillon/" this leads to "/usr/share/quillon/sounds/". cleanPath drops a
    // trailing slash, so it is added afterwards. The folder is returned without a check that it
    // exists.
    const QString shared =
        QDir::cleanPath(AProgramDir + QStringLiteral("../../share/quillon/sounds")) +
        QLatin1Char('/');
    return shared;
}

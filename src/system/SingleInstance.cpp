/*
 * Keeps a second instance from starting in the same session by means of a QLockFile whose path is
 * built from a name, a session and a runtime folder. TryLock makes the folder, tries the lock
 * without waiting and, on failure, uses the process id stored in the lock file to tell a living
 * holder from a dead one. ErrorText reads the error of the latest attempt, so it belongs after a
 * TryLock that returned Unavailable.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {
QString LockFileName(const QString& AName, const QString& ARuntimeDir, const QString& ASession)
{
    const QString dir =
        ARuntimeDir.isEmpty() ? TSingleInstanceLock::DefaultRuntimeDir() : ARuntimeDir;
    QString session = ASession.isEmpty() ? TSingleInstanceLock::DefaultSession() : ASession;
    // A slash, possible in DISPLAY, would otherwise turn part of the file name into a folder.
    session.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(dir).filePath(AName + QLatin1Char('-') + session + QStringLiteral(".lock"));
}
} // namespace

QString TSingleInstanceLock::DefaultRuntimeDir()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // The shared temporary folder holds every user's locks: the user id keeps them apart.
    return QDir::tempPath() + QStringLiteral("/quillon-") + QString::number(getuid());
}

QString TSingleInstanceLock::DefaultSession()
{
    QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (session.isEmpty())
        session = qEnvironmentVariable("DISPLAY");
    return session;
}

// FLock is built from FFileName, so FFileName must stay declared before it in the class.
TSingleInstanceLock::TSingleInstanceLock(const QString& AName, const QString& ARuntimeDir,
                                         const QString& ASession)
    : FFileName(LockFileName(AName, ARuntimeDir, ASession))
    , FLock(FFileName)
{
    // Only a dead holder makes a lock stale, never its age.
    FLock.setStaleLockTime(0);
}

TSingleInstanceLock::TResult TSingleInstanceLock::TryLock()
{
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    if (FLock.tryLock(0))
        return TResult::Acquired;
    if (FLock.error() != QLockFile::LockFailedError)
        return TResult::Unavailable;
    if (HolderAlive())
        return TResult::Running;
    // A lock the holder left behind when it died is stale; try once more after removing it.
    // One that cannot be removed holds nobody's place either.
    if (FLock.removeStaleLockFile() && FLock.tryLock(0))
        return TResult::Acquired;
    // Another process may have taken the lock between the removal and the second try, so the
    // holder is looked up again.
    return HolderAlive() ? TResult::Running : TResult::Unavailable;
}

QString TSingleInstanceLock::ErrorText() const
{
    switch (FLock.error()) {
    case QLockFile::PermissionError:
        return QStringLiteral("Keine Berechtigung, %1 anzulegen").arg(FFileName);
    case QLockFile::LockFailedError:
        return QStringLiteral("%1 kann weder gelesen noch entfernt werden").arg(FFileName);
    default:
        return QStringLiteral("%1 kann nicht angelegt werden").arg(FFileName);
    }
}

qint64 TSingleInstanceLock::HolderPid() const
{
    qint64 pid = 0;
    QString host, app;
    if (!FLock.getLockInfo(&pid, &host, &app))
        return 0;
    return pid;
}

bool TSingleInstanceLock::HolderAlive() const
{
    const qint64 pid = HolderPid();
    // An unreadable lock gives 0, and kill with 0 or a negative number addresses process groups,
    // which could pass for a living holder.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
    // may not be signalled by this user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

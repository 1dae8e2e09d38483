#pragma once

#include <QLockFile>
#include <QString>

// One instance per logon session: a lock file named after the product and the session in the
// user's runtime folder. A lock left by a process that no longer runs is taken over.
class TSingleInstanceLock {
public:
    // AName is the lock's name ("Quillon V1.13"); ARuntimeDir and ASession default to the
    // session's runtime folder and identifier.
    explicit TSingleInstanceLock(const QString& AName, const QString& ARuntimeDir = {},
                                 const QString& ASession = {});
    // True when this process now holds the lock (it is the first instance).
    bool TryLock();
    // The process id of the instance holding the lock; 0 when unknown.
    qint64 HolderPid() const;
    // Whether the holder of the lock is a running process.
    bool HolderAlive() const;
    QString FileName() const { return FFileName; }

    static QString DefaultRuntimeDir();
    static QString DefaultSession();

private:
    QString FFileName;
    QLockFile FLock;
};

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
    enum class TResult {
        Acquired, // this process holds the lock: it is the first instance
        Running,  // a running instance holds it
        // No lock can be made (a read-only or missing runtime folder, a lock that cannot be read
        // or removed): nobody holds it, so this process runs as the first instance without it.
        Unavailable
    };
    TResult TryLock();
    // Gives the lock up (also done when the object goes).
    void Unlock() { FLock.unlock(); }
    // Why the last TryLock found the lock unavailable, for the user.
    QString ErrorText() const;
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

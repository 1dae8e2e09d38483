/*
 * Restricts folders and files to their owner, changing modes through open descriptors instead of
 * paths, so that the entry changed is the one that was opened. SecureFolder creates and restricts
 * the top folder, then passes its descriptor to SecureBelow, which descends through the
 * subfolders. An entry that fails does not stop the walk, but makes the final result false.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Walks the folder open as ADirFd: the entries are opened relative to it and never through a
// link, so a link planted inside cannot lead the change to a file elsewhere.
bool SecureBelow(int ADirFd, int ADepth)
{
    if (ADepth > 16)
        return false;
    // From here the descriptor belongs to the directory stream and closedir closes it; only a
    // failed fdopendir leaves it to be closed by hand.
    DIR* dir = ::fdopendir(ADirFd);
    if (dir == nullptr) {
        ::close(ADirFd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISLNK(info.st_mode))
            continue;
        if (S_ISDIR(info.st_mode)) {
            const int child =
                ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || ::fchmod(child, 0700) != 0) {
                if (child >= 0)
                    ::close(child);
                ok = false;
                continue;
            }
            // The recursive call stands before "&& ok", so a subfolder is still walked after an
            // earlier failure.
            ok = SecureBelow(child, ADepth + 1) && ok;
        } else if (S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
            // O_NONBLOCK keeps the open from hanging if the entry has meanwhile been replaced by a
            // pipe.
            const int file = ::openat(::dirfd(dir), name,
                                      O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            // The mask keeps the owner's and the special bits: 0664 becomes 0600.
            if (file < 0 || ::fchmod(file, info.st_mode & 07700) != 0)
                ok = false;
            if (file >= 0)
                ::close(file);
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

namespace PrivateFiles {

bool SecureFolder(const QString& ADir)
{
    if (ADir.isEmpty() || !QDir().mkpath(ADir))
        return false;
    const int fd = ::open(QFile::encodeName(ADir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fchmod(fd, 0700) != 0) {
        ::close(fd);
        return false;
    }
    return SecureBelow(fd, 0);
}

bool SecureFile(const QString& AFileName)
{
    const int fd = ::open(QFile::encodeName(AFileName).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    // A file that already has no bits for group or others succeeds without a change; anything but
    // a regular file gives false.
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    ((info.st_mode & 077) == 0 || ::fchmod(fd, info.st_mode & 07700) == 0);
    ::close(fd);
    return ok;
}

} // namespace PrivateFiles

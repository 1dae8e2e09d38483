/*
 * Checks that data folders and files are closed to everyone but their owner, and that replaced
 * files get fitting permissions. The tests set up known modes in a temporary folder, call the
 * function and read the modes back with lstat. Symbolic links need special care throughout: a
 * change of mode must not reach a file outside the folder through one.
 */
#include "PrivateFiles.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Uses lstat, so for a link it reports the link itself and not its target. If the path cannot be
// read it returns all bits set, a value none of the tests expects, and the comparison fails.
mode_t Mode(const QString& APath)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(APath).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

// Sets the mode with chmod after writing, because the umask takes bits away at creation: under 022
// a wanted 0666 would end up as 0644.
void Make(const QString& APath, mode_t AMode)
{
    QFile file(APath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(APath).constData(), AMode), 0);
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A folder an earlier version left open under umask 022 becomes its owner's alone, with
    // every file below it; a link inside does not carry the change elsewhere.
    void OpenFolderIsClosed()
    {
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("Quillon"));
        const QString outside = root.filePath(QStringLiteral("shared.txt"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/old")));
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(data + QStringLiteral("/old")).constData(), 0775), 0);
        Make(data + QStringLiteral("/anna_PC7.log"), 0644);
        Make(data + QStringLiteral("/Eingang.txt"), 0664);
        Make(data + QStringLiteral("/readonly.log"), 0444);
        Make(data + QStringLiteral("/old/bob_PC2.log"), 0666);
        Make(outside, 0644);
        // The target lies outside the folder and is open at 0644, so a change that followed the
        // link would show in its mode.
        QVERIFY(QFile::link(outside, data + QStringLiteral("/link.txt")));

        QVERIFY(PrivateFiles::SecureFolder(data));

        // The owner's bits stay and those of group and others go. That is why 0444 becomes 0400: a
        // read-only file must not become writable on the way.
        const struct {
            const char* Path;
            mode_t Mode;
        } expected[] = {{"", 0700},
                        {"/old", 0700},
                        {"/anna_PC7.log", 0600},
                        {"/Eingang.txt", 0600},
                        {"/readonly.log", 0400},
                        {"/old/bob_PC2.log", 0600}};
        for (const auto& entry : expected)
            QVERIFY2(Mode(data + QLatin1String(entry.Path)) == entry.Mode, entry.Path);
        QCOMPARE(Mode(outside), mode_t(0644));
        QVERIFY(QFileInfo(data + QStringLiteral("/link.txt")).isSymLink());
    }

    void MissingFolderIsMadePrivate()
    {
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("a/b/Quillon"));
        // The parents a and b are missing too, so the whole path has to be created.
        QVERIFY(PrivateFiles::SecureFolder(data));
        QCOMPARE(Mode(data), mode_t(0700));
    }

    // A file a library created under the umask is closed; a link is refused, not followed.
    void SecureFileClosesOneFile()
    {
        QTemporaryDir root;
        const QString file = root.filePath(QStringLiteral("Quillon.conf"));
        const QString link = root.filePath(QStringLiteral("link.conf"));
        Make(file, 0644);
        QVERIFY(QFile::link(file, link));
        // The link is tried while the file is still at 0644; after the file has been closed, a
        // followed link could no longer be told from a refused one.
        QVERIFY(!PrivateFiles::SecureFile(link));
        QCOMPARE(Mode(file), mode_t(0644));
        QVERIFY(PrivateFiles::SecureFile(file));
        QCOMPARE(Mode(file), mode_t(0600));
    }

    // A new file replaced whole is no more open than its folder; an existing one keeps its
    // permissions.
    void ReplacedFilesFollowTheirFolder()
    {
        // The umask belongs to the whole process. It is fixed at 022 because the expected 0644
        // depends on it, and it is put back before the modes are compared, since a failed
        // comparison leaves the function at once.
        const mode_t umaskBefore = ::umask(022);
        QTemporaryDir root;
        const QString closed = root.filePath(QStringLiteral("closed"));
        const QString open = root.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(closed) && QDir().mkpath(open));
        QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0700), 0);
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0755), 0);
        ReplaceFile(closed + QStringLiteral("/new.log"), "a");
        ReplaceFile(open + QStringLiteral("/new.txt"), "a");
        // 0640 is neither the 0600 of the closed folder nor the 0644 that the umask gives, so
        // finding it again proves that it was kept.
        Make(open + QStringLiteral("/kept.txt"), 0640);
        ReplaceFile(open + QStringLiteral("/kept.txt"), "b");
        ::umask(umaskBefore);
        QCOMPARE(Mode(closed + QStringLiteral("/new.log")), mode_t(0600));
        QCOMPARE(Mode(open + QStringLiteral("/new.txt")), mode_t(0644));
        QCOMPARE(Mode(open + QStringLiteral("/kept.txt")), mode_t(0640));
    }
};

QUILLON_TEST(TestPrivateFiles)
#include "tst_PrivateFiles.moc"

/*
 * Writes desktop entries with CreateShortcut, reads them back with ReadShortcut, and drives
 * TAutostart, which turns autostart on and off through such files. The user's files lie below
 * FHome, which lasts for the whole class; the tests therefore use separate folders or names so
 * that one does not find another's entry. The last test also redirects the machine-wide autostart
 * folder, a setting outside the test object, and puts it back at its end.
 */
#include "CommandChannel.h"
#include "TestRegistry.h"
#include "XdgAutostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestXdgAutostart : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;

private Q_SLOTS:
    // The exec column is the line as it stands in the file, byte for byte, with its newline, so
    // anything after the argument would be noticed.
    void ShortcutEscapesWhatTheFormatReserves_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("exec");
        // Nothing in this path is reserved, so it stays without quotes.
        QTest::newRow("plain") << "/usr/lib/quillon/Quillon"
                               << QByteArray("Exec=/usr/lib/quillon/Quillon /systemstartup\n");
        QTest::newRow("blank") << "/opt/My Apps/Quillon"
                               << QByteArray("Exec=\"/opt/My Apps/Quillon\" /systemstartup\n");
        // A single % starts a field code such as %f in an Exec line, so it is doubled. It does not
        // call for quotes.
        QTest::newRow("percent") << "/opt/100%/Quillon"
                                 << QByteArray("Exec=/opt/100%%/Quillon /systemstartup\n");
        // A backslash is escaped inside the quotes, and that again as a string value.
        QTest::newRow("backslash")
            << "/opt/a\\b/Quillon"
            << QByteArray("Exec=\"/opt/a\\\\\\\\b/Quillon\" /systemstartup\n");
        // Two layers of escaping add up. Quoting puts a backslash before a quote or dollar, and
        // the string value doubles that backslash, so the file shows two before each. A backslash
        // in the path becomes two by quoting and four in the file, as in the row above.
        QTest::newRow("quote dollar")
            << "/opt/\"$x\"/Quillon"
            << QByteArray("Exec=\"/opt/\\\\\"\\\\$x\\\\\"/Quillon\" /systemstartup\n");
    }
    // Checks both directions: the written line against the expected bytes, then that reading
    // undoes every layer and gives back the plain path.
    void ShortcutEscapesWhatTheFormatReserves()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, exec);
        // Each row writes to the same file, so CreateShortcut also has to replace an entry that is
        // there. The folders below FHome are not made by the test.
        const QString link = FHome.filePath(QStringLiteral("config/autostart/Escaped.desktop"));
        QVERIFY(CreateShortcut(link, target, QStringLiteral("/systemstartup")));
        QFile file(link);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains(exec), text.constData());
        QString read;
        QStringList arguments;
        QVERIFY(ReadShortcut(link, read, arguments));
        QCOMPARE(read, target);
        QCOMPARE(arguments, QStringList{QStringLiteral("/systemstartup")});
    }

    void ShortcutRoundTrip()
    {
        const QString link = FHome.filePath(QStringLiteral("config/autostart/Quillon.desktop"));
        QVERIFY(CreateShortcut(link, QStringLiteral("/opt/My Apps/Quillon"),
                               QStringLiteral("/systemstartup")));
        QString target;
        QStringList arguments;
        QVERIFY(ReadShortcut(link, target, arguments));
        QCOMPARE(target, QStringLiteral("/opt/My Apps/Quillon"));
        QCOMPARE(arguments, QStringList{QStringLiteral("/systemstartup")});
        QFile file(link);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("Path=/opt/My Apps\n")); // the target's folder when none is given
        // An empty link or an empty target is refused; empty arguments are fine, as the call after
        // these shows.
        QVERIFY(!CreateShortcut(QString(), QStringLiteral("/x"), QString()));
        QVERIFY(!CreateShortcut(link, QString(), QString()));
        // Without the extension it is added.
        QVERIFY(CreateShortcut(FHome.filePath(QStringLiteral("other")), QStringLiteral("/x"),
                               QString()));
        QVERIFY(QFile::exists(FHome.filePath(QStringLiteral("other.desktop"))));
    }

    // Autostart is the entry, and an installer's silent start switches it on.
    // An administrator's entry for every user starts the program until the user switches
    // autostart off, which hides it for that user alone; switching on again unhides it.
    void TheAdministratorsEntry()
    {
        QTemporaryDir system;
        const QString systemLink = system.filePath(QStringLiteral("de.quillon.Quillon.desktop"));
        QVERIFY(CreateShortcut(systemLink, QStringLiteral("/usr/bin/quillon"),
                               QStringLiteral("/systemstartup")));
        // The user's own entry and the administrator's have different file names. Hiding needs the
        // administrator's name in the user's folder, since in XDG autostart a user's file takes
        // the place of a system file of the same name, and Hidden=true makes it count as absent.
        const QString link = FHome.filePath(QStringLiteral("admin/autostart/Quillon.desktop"));
        const QString hide =
            FHome.filePath(QStringLiteral("admin/autostart/de.quillon.Quillon.desktop"));
        TAutostart autostart(link, QStringLiteral("/usr/lib/quillon/Quillon"), systemLink);
        // Counts as enabled with no file of the user's at all, on the strength of the
        // administrator's entry.
        QVERIFY(autostart.Enabled());
        QVERIFY(autostart.Set(false));
        QVERIFY(!autostart.Enabled());
        // Switching off leaves the system file alone and works through the user's folder.
        QVERIFY(QFile::exists(systemLink));
        QVERIFY(!QFile::exists(link));
        QFile hidden(hide);
        QVERIFY(hidden.open(QIODevice::ReadOnly));
        QVERIFY(hidden.readAll().contains("Hidden=true"));
        hidden.close();
        // Switching on takes the hiding file away and writes no entry at link; two entries under
        // different names would both be started.
        QVERIFY(autostart.Set(true));
        QVERIFY(autostart.Enabled());
        QVERIFY(!QFile::exists(hide));
        QVERIFY(!QFile::exists(link)); // started once, by the administrator's entry
    }

    // Walks through the states without an administrator's entry: off, switched on by Migrate, off
    // again, and taken over from the machine-wide folder.
    void Autostart()
    {
        const QString link = FHome.filePath(QStringLiteral("autostart/Quillon.desktop"));
        TAutostart autostart(link, QStringLiteral("/opt/quillon/Quillon"));
        QVERIFY(!autostart.Enabled());
        // With no entry anywhere Migrate(false) leaves autostart off, while Migrate(true) writes
        // the entry.
        autostart.Migrate(false);
        QVERIFY(!autostart.Enabled());
        autostart.Migrate(true);
        QVERIFY(autostart.Enabled());
        QString target;
        QStringList arguments;
        QVERIFY(ReadShortcut(link, target, arguments));
        QCOMPARE(target, QStringLiteral("/opt/quillon/Quillon"));
        QCOMPARE(arguments, QStringList{QStringLiteral("/systemstartup")});
        // A read-only entry must not keep autostart on: on Linux removing a file depends on the
        // folder's permissions, not the file's.
        QFile::setPermissions(link, QFileDevice::ReadOwner);
        QVERIFY(autostart.Set(false));
        QVERIFY(!autostart.Enabled());
        // Switching off what is already off counts as success.
        QVERIFY(autostart.Set(false));
        // An entry of the older machine-wide kind gives way to the user's own.
        QTemporaryDir machine;
        SetMachineAutostartFolder(machine.path());
        QFile machineEntry(machine.filePath(QStringLiteral("Quillon.desktop")));
        // The file is left empty, so its presence is what counts, not its content.
        QVERIFY(machineEntry.open(QIODevice::WriteOnly));
        machineEntry.close();
        // The same call that changed nothing above now switches autostart on, because the machine
        // entry shows that it was wanted. That entry goes, or the program would have two.
        autostart.Migrate(false);
        QVERIFY(autostart.Enabled());
        QVERIFY(!machineEntry.exists());
        SetMachineAutostartFolder(QStringLiteral("/etc/xdg/autostart"));
    }
};

QUILLON_TEST(TestXdgAutostart)
#include "tst_XdgAutostart.moc"

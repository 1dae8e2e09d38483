/*
 * Runs the object from MakeGnomeShortcutCommands against a settings store of the test's own and
 * reads the result back with the gsettings tool. initTestCase points the process environment at a
 * key file below a temporary folder, and the tools started later inherit that environment, so they
 * see the same store. Each test then sets GSETTINGS_SCHEMA_DIR before it makes its commands
 * object: one names an empty folder, the other a folder with freshly compiled schemas.
 */
#include "LinuxPlatform.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// GNOME's custom shortcut keys as its settings describe them, for a settings store of the
// test's own (a key file in a temporary folder).
const char* const Schemas = R"(<schemalist>
  <schema id="org.gnome.settings-daemon.plugins.media-keys"
          path="/org/gnome/settings-daemon/plugins/media-keys/">
    <key name="custom-keybindings" type="as"><default>[]</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.media-keys.custom-keybinding">
    <key name="name" type="s"><default>''</default></key>
    <key name="command" type="s"><default>''</default></key>
    <key name="binding" type="s"><default>''</default></key>
  </schema>
</schemalist>
)";

// Hands back what gsettings printed, without the closing newline. Exit code and error output are
// not looked at, so a call that fails shows up as an empty or unexpected string in the caller's
// comparison.
QString Settings(const QStringList& AArguments)
{
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), AArguments);
    tool.waitForFinished(5000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The custom-keybinding schema has no path of its own, so gsettings wants "schema:path" to tell
// one entry from another. "show" gives a path ending in "custom-keybindings/quillon-show/"; the
// closing slash is part of every settings path. The one colon lets a caller cut the schema off
// again.
QString Entry(const QString& AId)
{
    return QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:/org/"
                          "gnome/settings-daemon/plugins/media-keys/custom-keybindings/quillon-") +
           AId + u'/';
}

} // namespace

class TestGnomeShortcuts : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping here skips the whole class, since every test needs both tools or what they set
        // up.
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("glib-compile-schemas")).isEmpty())
            QSKIP("needs gsettings and glib-compile-schemas");
        // The keyfile backend keeps its file below XDG_CONFIG_HOME. Both variables have to stand
        // before the first settings call, or the test would write into the real desktop settings
        // of whoever runs it.
        qputenv("XDG_CONFIG_HOME", FHome.filePath(QStringLiteral("config")).toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }

    void WithoutTheDesktopsSchemaNothingIsOffered()
    {
        QTemporaryDir none;
        qputenv("GSETTINGS_SCHEMA_DIR", none.path().toUtf8());
        auto commands = MakeGnomeShortcutCommands();
        QVERIFY(commands != nullptr);
        QVERIFY(!commands->Available());
        // Even an empty list reports failure here, so having nothing to add does not count as
        // success.
        QVERIFY(!commands->Install({}));
    }

    // The user's own shortcuts stay; the program's are added once and renewed in place, their
    // command quoted as the desktop splits it.
    void ShortcutsAreAddedBesideTheUsersOwn()
    {
        QTemporaryDir schemas;
        // glib-compile-schemas picks up files by the ending .gschema.xml, so the name has to keep
        // it.
        QFile file(schemas.filePath(QStringLiteral("quillon-test.gschema.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Schemas);
        file.close();
        // The compiled schemas land beside the source in the same folder, which is the one
        // GSETTINGS_SCHEMA_DIR names next.
        QCOMPARE(QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemas.path()}), 0);
        qputenv("GSETTINGS_SCHEMA_DIR", schemas.path().toUtf8());
        const QString list = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
        const QString own = QStringLiteral(
            "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
        // The value is written as GVariant text, hence the brackets and the quotes around the
        // path. It stands for a shortcut that was there before the program came.
        Settings({QStringLiteral("set"), list, QStringLiteral("custom-keybindings"),
                  QStringLiteral("['%1']").arg(own)});

        auto commands = MakeGnomeShortcutCommands();
        QVERIFY(commands->Available());
        // The path holds a quote, a backslash and a blank. In single quotes the last two stand for
        // themselves, but a quote must close the quoting, follow as \' and open it again: Tom's
        // becomes 'Tom'\''s'. gsettings doubles each backslash when it prints the value, which is
        // why the comparison at the end has more of them.
        const QString program = QStringLiteral("/opt/Tom's \\ Apps/Quillon");
        const QList<TShortcutCommand> shortcuts = {{QStringLiteral("show"),
                                                    QStringLiteral("Quillon-Fenster zurückholen"),
                                                    {program, QStringLiteral("--show")},
                                                    QStringLiteral("<Control><Alt>Page_Down")},
                                                   {QStringLiteral("stop-speech"),
                                                    QStringLiteral("Quillon: 'Stopp'"),
                                                    {program, QStringLiteral("--stop-speech")},
                                                    QStringLiteral("<Control><Alt>Insert")}};
        QVERIFY(commands->Install(shortcuts));
        QVERIFY(commands->Install(shortcuts)); // again: nothing doubled
        const QString entries =
            Settings({QStringLiteral("get"), list, QStringLiteral("custom-keybindings")});
        // The user's entry stays in front and the two others follow in the order given. Five
        // entries would mean that the second Install had added its own again. section cuts off the
        // schema name before the colon.
        QCOMPARE(entries, QStringLiteral("['%1', '%2', '%3']")
                              .arg(own, Entry(QStringLiteral("show")).section(u':', 1),
                                   Entry(QStringLiteral("stop-speech")).section(u':', 1)));
        QCOMPARE(Settings({QStringLiteral("get"), Entry(QStringLiteral("show")),
                           QStringLiteral("name")}),
                 QStringLiteral("'Quillon-Fenster zurückholen'"));
        // gsettings prints a string that holds single quotes between double quotes, so the name
        // itself is unchanged.
        QCOMPARE(Settings({QStringLiteral("get"), Entry(QStringLiteral("stop-speech")),
                           QStringLiteral("name")}),
                 QStringLiteral("\"Quillon: 'Stopp'\""));
        QCOMPARE(Settings({QStringLiteral("get"), Entry(QStringLiteral("show")),
                           QStringLiteral("binding")}),
                 QStringLiteral("'<Control><Alt>Page_Down'"));
        // The command as the desktop reads it: the program's path whole, quote and backslash
        // included. (gsettings prints it with its own escapes.)
        QCOMPARE(Settings({QStringLiteral("get"), Entry(QStringLiteral("show")),
                           QStringLiteral("command")}),
                 QStringLiteral("\"'/opt/Tom'\\\\''s \\\\ Apps/Quillon' '--show'\""));
    }
};

QUILLON_TEST(TestGnomeShortcuts)
#include "tst_GnomeShortcuts.moc"

#include "LinuxPlatform.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString ListSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString ListKey = QStringLiteral("custom-keybindings");
const QString EntrySchema =
    QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
const QString EntryFolder =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

// GNOME's custom shortcuts, through its settings tool: a list of entries, each with a name, a
// command and keys. The tool is run with its arguments as a list, never through a shell.
class TGnomeShortcutCommands final : public TDesktopShortcutCommands {
public:
    explicit TGnomeShortcutCommands(QString ATool)
        : FTool(std::move(ATool))
    {
    }

    bool Available() override
    {
        QString out;
        return Run({QStringLiteral("writable"), ListSchema, ListKey}, &out) &&
               out.trimmed() == QLatin1String("true");
    }

    bool Install(const QList<TShortcutCommand>& AShortcuts) override
    {
        QString current;
        if (!Run({QStringLiteral("get"), ListSchema, ListKey}, &current))
            return false;
        // "@as []" or "['/org/.../custom0/', ...]": the paths of the user's entries.
        QStringList paths;
        static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        for (auto it = quoted.globalMatch(current); it.hasNext();)
            paths << it.next().captured(1);
        for (const TShortcutCommand& shortcut : AShortcuts) {
            const QString path = EntryFolder + QStringLiteral("quillon-") + shortcut.Id + u'/';
            const QString entry = EntrySchema + u':' + path;
            if (!Run({QStringLiteral("set"), entry, QStringLiteral("name"), Text(shortcut.Name)}) ||
                !Run({QStringLiteral("set"), entry, QStringLiteral("command"),
                      Text(CommandLine(shortcut.Command))}) ||
                !Run({QStringLiteral("set"), entry, QStringLiteral("binding"),
                      Text(shortcut.Binding)}))
                return false;
            if (!paths.contains(path))
                paths << path;
        }
        QStringList items;
        for (const QString& path : std::as_const(paths))
            items << Text(path);
        return Run({QStringLiteral("set"), ListSchema, ListKey,
                    u'[' + items.join(QStringLiteral(", ")) + u']'});
    }

private:
    // A text as the settings tool reads a value: quoted, a backslash or quote inside escaped.
    static QString Text(QString AText)
    {
        AText.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        AText.replace(QStringLiteral("'"), QStringLiteral("\\'"));
        return u'\'' + AText + u'\'';
    }

    // The command as the desktop splits it (shell quoting rules, without a shell): every word
    // in single quotes, a quote inside written '\''.
    static QString CommandLine(const QStringList& AWords)
    {
        QStringList quoted;
        for (QString word : AWords)
            quoted << u'\'' + word.replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
        return quoted.join(u' ');
    }

    bool Run(const QStringList& AArguments, QString* AOutput = nullptr) const
    {
        QProcess tool;
        tool.start(FTool, AArguments);
        // The settings tool answers at once; a hung one is not waited for longer.
        if (!tool.waitForFinished(5000)) {
            tool.kill();
            tool.waitForFinished(1000);
            return false;
        }
        if (AOutput != nullptr)
            *AOutput = QString::fromUtf8(tool.readAllStandardOutput());
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    QString FTool;
};

} // namespace

std::unique_ptr<TDesktopShortcutCommands> MakeGnomeShortcutCommands()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (tool.isEmpty())
        return nullptr;
    return std::make_unique<TGnomeShortcutCommands>(tool);
}

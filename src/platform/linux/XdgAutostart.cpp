/*
 * Writes and reads desktop entries, and uses them to switch the program's start at login on and
 * off. An Exec value passes through two layers: each argument is quoted first, then the joined
 * line gets the string escapes, and reading undoes them in reverse order. TAutostart stores
 * nothing but paths, so its answers come from the files as they are at that moment. Two entries
 * can start the program, the user's own and the administrator's; the latter is switched off by a
 * hiding file in the user's folder.
 */
#include "XdgAutostart.h"

#include "CommandChannel.h"
#include "ProcessValues.h"
#include "Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // An empty argument is quoted as well; unquoted it would disappear between the blanks and
    // shift the arguments after it.
    bool quote = AArgument.isEmpty();
    for (const QChar c : AArgument)
        quote = quote || specials.contains(c);
    // The argument 50% $x holds a blank, so it is quoted: the percent sign doubles and the dollar
    // sign gets a backslash, giving "50%% \$x".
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
        // Taking both characters at once keeps an escaped backslash from starting another escape:
        // two backslashes followed by n give a backslash and an n, not a line break.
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
    // Tells an empty quoted argument, which counts, from a run of blanks, which adds nothing;
    // current is empty in both cases.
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
        // A backslash that ends the text inside quotes stands for itself, as qMin keeps the index
        // in range. A single percent sign is kept unchanged.
        if ((quoted && c == QLatin1Char('\\')) ||
            (c == QLatin1Char('%') && i + 1 < AExec.size() && AExec.at(i + 1) == QLatin1Char('%')))
            i = qMin(i + 1, AExec.size() - 1); // the escaped character stands for itself
        current += AExec.at(i);
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

} // namespace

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
    // Both values go in with one arg call, which replaces the placeholders in a single pass. With
    // chained calls a %2 inside the command line would be taken for the folder's placeholder.
    text += QStringLiteral("Exec=%1\nPath=%2\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                .arg(EscapeDesktopString(exec.join(QLatin1Char(' '))), EscapeDesktopString(folder));
    QDir().mkpath(QFileInfo(link).absolutePath());
    // QSaveFile writes to a temporary file and renames it in commit, so an existing entry stays
    // whole on failure; commit also reports a failed write.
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

namespace {
const QString SystemEntryName = QStringLiteral("de.quillon.Quillon.desktop");

QString DefaultSystemLink()
{
    return XdgConfigDirs().first() + QStringLiteral("/autostart/") + SystemEntryName;
}

// An entry that says "Hidden=true" is as if it were not there, and hides its namesakes.
bool HiddenEntry(const QString& AFile)
{
    QFile file(AFile);
    // A missing or unreadable file counts as not hidden, so callers can ask about FHideLink
    // without checking that it exists.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.trimmed() == "Hidden=true")
            return true;
    return false;
}
} // namespace

TAutostart::TAutostart(const QString& ALink, const QString& AProgram)
    : TAutostart(ALink, AProgram, DefaultSystemLink())
{
}

// With /u/autostart/a.desktop as the user's link and /etc/xdg/autostart/b.desktop as the
// administrator's, the hiding file is /u/autostart/b.desktop, because hiding works by equal file
// names.
TAutostart::TAutostart(const QString& ALink, const QString& AProgram, const QString& ASystemLink)
    : FLink(ALink)
    , FProgram(AProgram)
    , FSystemLink(ASystemLink)
    , FHideLink(QFileInfo(ALink).absolutePath() + QLatin1Char('/') +
                QFileInfo(ASystemLink).fileName())
{
}

bool TAutostart::SystemEntryActive() const
{
    return QFileInfo::exists(FSystemLink) && !HiddenEntry(FSystemLink) && !HiddenEntry(FHideLink);
}

bool TAutostart::Enabled() const
{
    return QFileInfo::exists(FLink) || SystemEntryActive();
}

bool TAutostart::Set(bool AEnabledS)
{
    if (QFileInfo::exists(FLink))
        QFile::setPermissions(FLink, QFile::permissions(FLink) | QFileDevice::WriteOwner);
    // Unlike SystemEntryActive, this leaves FHideLink out: the entry counts even while the user
    // hides it, because both branches below need to know whether there is something to show again
    // or to hide.
    const bool systemEntry = QFileInfo::exists(FSystemLink) && !HiddenEntry(FSystemLink);
    if (AEnabledS) {
        // The administrator's entry starts the program once the user's hiding entry is gone.
        if (systemEntry)
            return !QFileInfo::exists(FHideLink) || QFile::remove(FHideLink);
        return CreateShortcut(FLink, FProgram, QStringLiteral("/systemstartup"));
    }
    if (QFileInfo::exists(FLink) && !QFile::remove(FLink))
        return false;
    if (!systemEntry || HiddenEntry(FHideLink))
        return true;
    // The administrator's entry stays; the user's own of that name hides it for this user.
    QSaveFile file(FHideLink);
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=Quillon\nHidden=true\n";
    return QDir().mkpath(QFileInfo(FHideLink).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size() && file.commit();
}

void TAutostart::Migrate(bool ASilentS)
{
    const QString programName = QFileInfo(FProgram).fileName();
    // An old run key value switches autostart on whatever ASilentS says. It is deleted so that
    // later starts do not switch autostart on again after the user has turned it off.
    if (RunKeyValueExists(programName)) {
        DeleteRunKeyValue(programName);
        Set(true);
    } else if (!Enabled() && ASilentS) {
        Set(true);
    }
}

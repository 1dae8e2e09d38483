/*
 * Keeps messages that wait for their recipient in a text file a person can edit, one block of
 * key=value lines per message. Load reads the file through Parse into a list in memory; Add,
 * SetVersuche, Remove and Refuse change that list and write the whole file anew through Save and
 * Format. The message ID together with the PC, compared without regard to case, tells one entry
 * from another. While a file that could not be opened is still there, nothing is saved over it.
 */
#include "Outbox.h"

#include "TextFiles.h"
#include "Utf8.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString BlockHeader = QStringLiteral("[Nachricht]");

// A text on one line: a line break (CR LF, or a lone CR or LF) as "\n", a backslash doubled.
QString Escape(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + 8);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c == QLatin1Char('\\')) {
            result += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one break, so its LF is skipped here: a text of "a", CR, LF, "b" gets a
            // single \n between the letters, not two.
            if (c == QLatin1Char('\r') && i + 1 < AText.size() &&
                AText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QLatin1String("\\n");
        } else {
            result += c;
        }
    }
    return result;
}

// Undoes Escape, except that every break comes back as CR LF, also one that was a lone LF. Taking
// the characters in pairs from the left keeps a doubled backslash apart from the letter behind it:
// C:\\neu gives C:\neu and no line break.
QString Unescape(const QString& AText)
{
    QString result;
    result.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        // A backslash at the very end has no partner and is kept; the test also keeps the at(++i)
        // below inside the text.
        if (c != QLatin1Char('\\') || i + 1 >= AText.size()) {
            result += c;
            continue;
        }
        const QChar next = AText.at(++i);
        if (next == QLatin1Char('n'))
            result += QLatin1String("\r\n");
        else
            result += next; // "\\", and a stray escape keeps its character
    }
    return result;
}

// One value without control characters: a name or identifier mended by hand stays one line.
QString OneLine(const QString& AText)
{
    QString result;
    for (const QChar c : AText)
        if (c.category() != QChar::Other_Control)
            result += c;
    return result.trimmed();
}

} // namespace

TUserListeRec TOutboxEntry::User() const
{
    TUserListeRec user;
    user.UserName = UserName;
    user.Name = Name;
    user.PC = PC;
    return user;
}

bool TOutboxEntry::IsFor(const TUserListeRec& AUser) const
{
    // An entry written by hand without a login is for whoever works at that PC.
    return PC.compare(AUser.PC, Qt::CaseInsensitive) == 0 &&
           (UserName.isEmpty() || UserName.compare(AUser.UserName, Qt::CaseInsensitive) == 0);
}

TOutbox::TOutbox(const QString& AAppDataDir)
    : FFilename(AAppDataDir + QLatin1String(FileName))
{
}

QString TOutbox::Format(const QList<TOutboxEntry>& AEntries)
{
    QString text = QStringLiteral(
        "# Quillon: Nachrichten, die zugestellt werden, sobald der Empfänger angemeldet ist.\n"
        "# Ein Block je Nachricht, die älteste zuerst; ein Zeilenumbruch im Text steht als \\n.\n");
    for (const TOutboxEntry& entry : AEntries) {
        text += QLatin1Char('\n') + BlockHeader + QLatin1Char('\n');
        // The short fields lose their control characters, since a line break inside a name would
        // start a new line that Parse takes for another key or for a stray line.
        text += QStringLiteral("ID=%1\n").arg(OneLine(entry.MsgID));
        text += QStringLiteral("An=%1\n").arg(OneLine(entry.UserName));
        text += QStringLiteral("Name=%1\n").arg(OneLine(entry.Name));
        text += QStringLiteral("PC=%1\n").arg(OneLine(entry.PC));
        text += QStringLiteral("Geschrieben=%1\n")
                    .arg(QtFromDateTime(entry.Geschrieben).toString(DateFormat));
        text += QStringLiteral("Text=%1\n").arg(Escape(entry.Text));
        if (entry.Versuche > 0)
            text += QStringLiteral("Versuche=%1\n").arg(entry.Versuche);
    }
    return text;
}

// Reads leniently: a stray line or an unusable block is counted in ASkipped and passed over, and
// the blocks around it are still taken. Either pointer may be null.
QList<TOutboxEntry> TOutbox::Parse(const QString& AText, int* ASkipped, bool* AMendedS)
{
    QList<TOutboxEntry> entries;
    int skipped = 0;
    bool mended = false;
    bool inBlock = false;
    bool dateOk = false;
    TOutboxEntry entry;
    const QChar bar = QLatin1Char('|');
    // Checks the open block and takes it into the list. No line marks the end of a block, so this
    // runs at each new header and once more after the last line.
    auto finish = [&] {
        if (!inBlock)
            return;
        inBlock = false;
        // A login or computer name with "|" names nobody a datagram can carry.
        if (entry.MsgID.isEmpty() || entry.PC.isEmpty() || entry.Text.isEmpty() || !dateOk ||
            entry.PC.contains(bar) || entry.UserName.contains(bar)) {
            ++skipped;
            return;
        }
        // What travels in a field, or stands in a log's first line, cannot hold the separator.
        if (entry.Name.contains(bar) || entry.Text.contains(bar)) {
            entry.Name.replace(bar, QLatin1Char('/'));
            entry.Text.replace(bar, QLatin1Char('/'));
            mended = true;
        }
        entries.append(entry);
    };
    // A byte order mark left in front would stick to the first line, and a "#" or a header there
    // would not be recognised.
    QString text = AText;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.compare(BlockHeader, Qt::CaseInsensitive) == 0) {
            finish();
            // Starting from a fresh entry keeps a block that lacks a key from inheriting the value
            // of the block before.
            entry = TOutboxEntry{};
            dateOk = false;
            inBlock = true;
            continue;
        }
        // Only the first "=" divides the line: "Text=a=b" has the key "Text" and the value "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inBlock || eq < 0) {
            ++skipped;
            continue;
        }
        const QString key = line.left(eq).trimmed();
        // Not trimmed here, so that spaces at either end of a message's text survive.
        const QString value = line.mid(eq + 1);
        auto is = [&](const char* AKey) {
            return key.compare(QLatin1String(AKey), Qt::CaseInsensitive) == 0;
        };
        if (is("ID")) {
            entry.MsgID = OneLine(value);
        } else if (is("An")) {
            entry.UserName = OneLine(value);
        } else if (is("Name")) {
            entry.Name = OneLine(value);
        } else if (is("PC")) {
            entry.PC = OneLine(value);
        } else if (is("Geschrieben")) {
            const QDateTime at = QDateTime::fromString(value.trimmed(), DateFormat);
            // A date that cannot be read makes finish refuse the whole block.
            dateOk = at.isValid();
            if (dateOk)
                entry.Geschrieben = DateTimeFromQt(at);
        } else if (is("Text")) {
            entry.Text = Unescape(value);
        } else if (is("Versuche")) {
            // Written by the program; anything else counts as no attempt yet.
            bool ok = false;
            const int versuche = value.trimmed().toInt(&ok);
            // Kept within 0 and 1000: 5000 becomes 1000, -3 becomes 0.
            entry.Versuche = ok ? qBound(0, versuche, 1000) : 0;
        }
    }
    finish();
    if (ASkipped != nullptr)
        *ASkipped = skipped;
    if (AMendedS != nullptr)
        *AMendedS = mended;
    return entries;
}

// A missing file is an empty list and counts as success; false means only that the file is there
// but could not be opened.
bool TOutbox::Load()
{
    FEntries.clear();
    FSkipped = 0;
    FUnreadS = false;
    FDirtyS = false;
    QFile file(FFilename);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        // Never written over: what it holds is only unreadable now.
        FUnreadS = true;
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    bool mended = false;
    // fromUtf8 replaces broken bytes without reporting them, so the raw data is tested separately
    // below.
    FEntries = Parse(QString::fromUtf8(data), &FSkipped, &mended);
    // What could not be read stays on disk for a person to mend; the next save would drop it.
    if (FSkipped > 0 || mended || !IsValidUtf8(data))
        KeepAside();
    return true;
}

void TOutbox::KeepAside()
{
    const QString aside = FFilename + QStringLiteral(".defekt");
    // QFile::copy does not overwrite, so the earlier copy has to go first; only the latest one is
    // kept.
    QFile::remove(aside);
    QFile::copy(FFilename, aside);
}

void TOutbox::Refuse(const TOutboxEntry& AEntry)
{
    // Copied before the entry is dropped, because Save then rewrites the file without it.
    KeepAside();
    FEntries.removeAll(AEntry);
    Save();
}

bool TOutbox::Save()
{
    // After a failed opening the list starts empty, and writing it would wipe out the waiting
    // messages. Once the file is gone, saving works again.
    if (FUnreadS && QFileInfo::exists(FFilename))
        return false;
    try {
        WriteTextFile(FFilename, Format(FEntries), TextFileType::Utf8);
        FUnreadS = false;
        FDirtyS = false;
        return true;
    } catch (const ETextFile&) {
        FDirtyS = true;
        return false;
    }
}

// An entry without a login counts for every user of its PC.
int TOutbox::CountFor(const TUserListeRec& AUser) const
{
    int count = 0;
    for (const TOutboxEntry& entry : FEntries)
        if (entry.IsFor(AUser))
            ++count;
    return count;
}

// False for a duplicate as well as for a failed save; in both cases the list stays as it was. The
// same ID for two different PCs makes two entries.
bool TOutbox::Add(const TOutboxEntry& AEntry)
{
    for (const TOutboxEntry& entry : FEntries)
        if (entry.MsgID == AEntry.MsgID && entry.PC.compare(AEntry.PC, Qt::CaseInsensitive) == 0)
            return false;
    const bool dirty = FDirtyS;
    FEntries.append(AEntry);
    if (Save())
        return true;
    FEntries.removeLast();
    FDirtyS = dirty; // the file is as it was
    return false;
}

// Tells whether the entry was found, not whether it was saved: after a failed write the new number
// stands in memory and FDirtyS is set.
bool TOutbox::SetVersuche(const QString& AMsgID, const QString& APC, int AVersuche)
{
    for (TOutboxEntry& entry : FEntries)
        if (entry.MsgID == AMsgID && entry.PC.compare(APC, Qt::CaseInsensitive) == 0) {
            entry.Versuche = AVersuche;
            Save();
            return true;
        }
    return false;
}

bool TOutbox::Remove(const QString& AMsgID, const QString& APC)
{
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        const TOutboxEntry& entry = FEntries.at(i);
        if (entry.MsgID == AMsgID && entry.PC.compare(APC, Qt::CaseInsensitive) == 0) {
            // The reference entry is invalid from here on; returning at once also means the
            // shifted indexes do not matter.
            FEntries.removeAt(i);
            Save();
            return true;
        }
    }
    return false;
}

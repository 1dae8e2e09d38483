#include "LogListe.h"

#include "Fields.h"
#include "LogFileName.h"
#include "TextFiles.h"
#include "TextUtils.h"

#include "AnsiCodec.h"
#include "DateTime.h"
#include "StoredWords.h"
#include "Utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameLog(const TUserListeRec& A, const TUserListeRec& B)
{
    return A.PC == B.PC && A.UserName == B.UserName;
}

// The headers of logged messages, received and sent, marked for translation: a log holds them
// in the language the program spoke when each message was filed.
const char* const ReceivedHeader = QT_TRANSLATE_NOOP("TLogListe", "Nachricht von %1 (%2):\r%3");
const char* const SentHeader = QT_TRANSLATE_NOOP("TLogListe", "Nachricht an %1 (%2):\r%3");

// What a header begins with, in every language the program speaks ("Nachricht von").
QStringList HeaderStarts()
{
    QStringList starts;
    for (const char* header : {ReceivedHeader, SentHeader})
        for (const QString& form : StoredWords::Forms("TLogListe", header)) {
            const QString start = form.section(QLatin1String("%1"), 0, 0).trimmed();
            if (!start.isEmpty())
                starts << start;
        }
    return starts;
}

// Whether ALine is a message header, and its date.
bool HeaderDate(const QString& ALine, const QStringList& AStarts, QDate& ADate)
{
    if (!std::any_of(AStarts.cbegin(), AStarts.cend(),
                     [&ALine](const QString& AStart) { return ALine.startsWith(AStart); }))
        return false;
    if (!ALine.endsWith(QLatin1String("):")))
        return false;
    const QStringList words = ALine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    const QString& word = words.at(words.size() - 2);
    if (!word.startsWith(QLatin1Char('(')))
        return false;
    return TryStrToDate(word.mid(1), ADate);
}

void MakeWritable(const QString& AFileName)
{
    if (QFileInfo::exists(AFileName))
        QFile::setPermissions(AFileName, QFile::permissions(AFileName) | QFileDevice::WriteOwner);
}

// The text of a log with every kind of line break as CR LF, trimmed as a loaded log is.
QString LoadedForm(const QString& AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return TrimBlanksAndControls(text);
}

} // namespace

TLogListe::TLogListe(const QString& AAppDataDir, const TClock& AClock, TLogWriter::TMode AWriting)
    : FAppDataDir(AAppDataDir)
    , FClock(AClock)
    , FEingangFilename(AAppDataDir + QStringLiteral("Eingang.txt"))
    , FJournalFilename(AAppDataDir + QStringLiteral("Eingang.journal"))
    , FWriter(std::make_unique<TLogWriter>(AWriting))
{
}

TLogListe::~TLogListe()
{
    FWriter.reset(); // its last saves still forget from the journal
    CloseJournal();
}

QString TLogListe::Key(const TUserListeRec& AUser)
{
    return LogFileBaseName(AUser.UserName, AUser.PC);
}

QString TLogListe::LogFileName(const TUserListeRec& AUser) const
{
    return FAppDataDir + Key(AUser) + QStringLiteral(".log");
}

void TLogListe::Clear()
{
    FListe[0].clear();
    FListe[1].clear();
    FEingangSl.clear();
}

int TLogListe::Count(TListNr ANr) const
{
    return static_cast<int>(Liste(ANr).size());
}

const TUserListeListe& TLogListe::Liste(TListNr ANr) const
{
    return FListe[ANr == Eingang ? 0 : 1];
}

TUserListeRec TLogListe::Get(TListNr ANr, int AIndex) const
{
    const TUserListeListe& liste = Liste(ANr);
    return AIndex >= 0 && AIndex < liste.size() ? liste.at(AIndex) : TUserListeRec{};
}

int TLogListe::FindIndex(TListNr ANr, const TUserListeRec& AUser) const
{
    if (AUser.PC.isEmpty())
        return -1;
    const TUserListeListe& liste = Liste(ANr);
    for (int i = 0; i < liste.size(); ++i)
        if (SameLog(liste.at(i), AUser))
            return i;
    return -1;
}

TUserListeRec TLogListe::Find(const TUserListeRec& AUser, bool AUpdateS) const
{
    for (const TListNr nr : {Eingang, Verlauf}) {
        const int i = FindIndex(nr, AUser);
        if (i >= 0)
            return Liste(nr).at(i);
    }
    return AUpdateS ? AUser : TUserListeRec{};
}

int TLogListe::EingangSlIndex(const QString& AKey) const
{
    for (int i = 0; i < FEingangSl.size(); ++i)
        if (FEingangSl.at(i).compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TLogListe::Add(bool AEingangS, const TUserListeRec& AUser)
{
    const QString key = Key(AUser);
    const TListNr from = AEingangS ? Verlauf : Eingang;
    const TListNr to = AEingangS ? Eingang : Verlauf;
    const int old = FindIndex(from, AUser);
    if (old >= 0)
        ListeRef(from).removeAt(old);
    const int keyIndex = EingangSlIndex(key);
    if (AEingangS && keyIndex < 0)
        FEingangSl.append(key);
    else if (!AEingangS && keyIndex >= 0)
        FEingangSl.removeAt(keyIndex);
    const int i = FindIndex(to, AUser);
    if (i >= 0)
        ListeRef(to)[i] = AUser;
    else
        ListeRef(to).append(AUser);
    Sort(to);
    return SaveLogUser(AUser);
}

void TLogListe::Add(TListNr ANr, const TUserListeRec& AUser)
{
    ListeRef(ANr).append(AUser);
}

void TLogListe::Delete(TListNr ANr, int AIndex)
{
    TUserListeListe& liste = ListeRef(ANr);
    if (liste.size() <= 1)
        liste.clear();
    else if (AIndex >= 0 && AIndex < liste.size())
        liste.removeAt(AIndex);
}

void TLogListe::DeleteLogText(const TUserListeRec& AUser)
{
    for (const TListNr nr : {Eingang, Verlauf}) {
        const int i = FindIndex(nr, AUser);
        if (i >= 0) {
            ListeRef(nr)[i].Text.clear();
            SaveLogUser(ListeRef(nr).at(i));
            return;
        }
    }
}

bool TLogListe::DeleteLogText(const TUserListeRec& AUser, const QString& AShownText)
{
    for (const TListNr nr : {Eingang, Verlauf}) {
        const int i = FindIndex(nr, AUser);
        if (i < 0)
            continue;
        TUserListeRec& log = ListeRef(nr)[i];
        if (log.Text == AShownText) {
            log.Text.clear();
        } else if (!AShownText.isEmpty() && log.Text.endsWith(AShownText)) {
            // Newer messages stand in front of what was shown: they stay.
            log.Text.chop(AShownText.size());
            while (!log.Text.isEmpty() && log.Text.back().unicode() <= 0x20)
                log.Text.chop(1);
        } else {
            return false;
        }
        SaveLogUser(log);
        return true;
    }
    return false;
}

bool TLogListe::DeleteHistoryLog(const TUserListeRec& AUser, const QString& AShownText)
{
    const int i = FindIndex(Verlauf, AUser);
    if (i < 0 || ListeRef(Verlauf).at(i).Text != AShownText)
        return false;
    const QString file = LogFileName(ListeRef(Verlauf).at(i));
    // In its turn: a save of the log that waits is done first, and cannot bring it back.
    FWriter->Run(file, [file] {
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        return QFile::remove(file);
    });
    Delete(Verlauf, i);
    return true;
}

QString TLogListe::MessageEntry(bool AReceivedS, const QString& AName, TDateTime AZeit,
                                const QString& AText)
{
    return QCoreApplication::translate("TLogListe", AReceivedS ? ReceivedHeader : SentHeader)
        .arg(AName, FormatDateTimeText(AZeit), AText);
}

QStringList TLogListe::MessageEntryForms(bool AReceivedS, const QString& AName, TDateTime AZeit,
                                         const QString& AText)
{
    QStringList forms;
    for (const QString& form :
         StoredWords::Forms("TLogListe", AReceivedS ? ReceivedHeader : SentHeader))
        forms << form.arg(AName, FormatDateTimeText(AZeit), AText);
    return forms;
}

TUserListeRec TLogListe::FileMessage(const TUserListeRec& AUser, bool AReceivedS,
                                     const QString& AText, TDateTime AZeit)
{
    TUserListeRec log = AUser;
    log.Text.clear(); // the stored text counts, not what the caller's record brought
    // The stored text is taken out of its list and the message put in front of it where it
    // stands: a log that nobody else holds grows at its head without being copied.
    for (const TListNr nr : {Eingang, Verlauf}) {
        const int i = FindIndex(nr, AUser);
        if (i >= 0) {
            log.Text = std::move(ListeRef(nr)[i].Text);
            break;
        }
    }
    log.Text.prepend(MessageEntry(AReceivedS, AUser.Name, AZeit, AText) + QLatin1Char('\r'));
    log.Zeit = AZeit;
    Add(AReceivedS, log);
    return log;
}

TUserListeRec TLogListe::AddMessage(const TUserListeRec& AUser, bool AReceivedS,
                                    const QString& AText, TDateTime AZeit,
                                    std::optional<quint64> ANoted)
{
    // Filed, the journal's entries are forgotten once the log that holds them is on disk.
    if (AReceivedS)
        MarkFiled(AUser, ANoted);
    return FileMessage(AUser, AReceivedS, AText, AZeit);
}

std::optional<quint64> TLogListe::NoteReceived(const TUserListeRec& AUser, const QString& AText,
                                               TDateTime AZeit, bool AKeepNameS)
{
    const std::lock_guard lock(FJournalLock);
    const TJournalEntry entry{AUser, AText, AZeit, AKeepNameS, FJournalNr + 1};
    if (FJournalFd < 0 && !OpenJournal())
        return std::nullopt;
    // One write of a whole line: the kernel keeps it when the program dies right after.
    const QByteArray line = entry.Line();
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t n =
            ::write(FJournalFd, line.constData() + done, static_cast<size_t>(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // What part of the line reached the file is cut off again: the next line must begin
            // a line of its own. The file is opened afresh for the next message.
            if (::ftruncate(FJournalFd, FJournalSize) != 0)
                QFile::resize(FJournalFilename, FJournalSize);
            CloseJournal();
            return std::nullopt;
        }
        done += n;
    }
    FJournalSize += line.size();
    FJournalEntries.append(entry);
    return ++FJournalNr;
}

bool TLogListe::OpenJournal()
{
    // Made for the user alone; a journal an earlier version left open to others is closed to
    // them.
    FJournalFd = ::open(QFile::encodeName(FJournalFilename).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    struct stat info {};
    if (FJournalFd < 0 || ::fstat(FJournalFd, &info) != 0) {
        CloseJournal();
        return false;
    }
    if ((info.st_mode & 077) != 0)
        ::fchmod(FJournalFd, info.st_mode & 0700);
    FJournalSize = info.st_size;
    return true;
}

void TLogListe::CloseJournal()
{
    if (FJournalFd >= 0)
        ::close(FJournalFd);
    FJournalFd = -1;
}

namespace {
// A writer thread's buffers for the text and bytes of the logs it saves.
struct TSaveRoom {
    QString Text;
    QByteArray Bytes;
    // Room far beyond what the last save needed goes back: a very long log that was deleted
    // does not keep its megabytes for the rest of the run.
    void Fit()
    {
        constexpr qsizetype Slack = 1 << 20;
        if (Text.capacity() > 4 * Text.size() + Slack)
            Text = QString();
        if (Bytes.capacity() > 4 * Bytes.size() + Slack)
            Bytes = QByteArray();
    }
};

// AText as a JSON string: quotes, backslashes and control characters escaped, the rest UTF-8.
void AppendJsonString(QByteArray& AOut, const QString& AText)
{
    AOut += '"';
    for (const char c : AText.toUtf8()) {
        switch (c) {
        case '"':
            AOut += "\\\"";
            break;
        case '\\':
            AOut += "\\\\";
            break;
        case '\n':
            AOut += "\\n";
            break;
        case '\r':
            AOut += "\\r";
            break;
        case '\t':
            AOut += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                AOut += escaped;
            } else {
                AOut += c;
            }
        }
    }
    AOut += '"';
}
} // namespace

QByteArray TLogListe::TJournalEntry::Line() const
{
    // Written by hand rather than through a JSON document: this runs between a message's
    // arrival and its receipt.
    QByteArray line;
    line.reserve(64 + 2 * (User.UserName.size() + User.Name.size() + User.PC.size() + Text.size()));
    line += "{\"u\":";
    AppendJsonString(line, User.UserName);
    line += ",\"n\":";
    AppendJsonString(line, User.Name);
    line += ",\"p\":";
    AppendJsonString(line, User.PC);
    line += ",\"z\":";
    line += std::isfinite(Zeit) ? QByteArray::number(Zeit, 'g', QLocale::FloatingPointShortest)
                                : QByteArray("null");
    line += ",\"t\":";
    AppendJsonString(line, Text);
    if (KeepNameS)
        line += ",\"k\":true";
    line += "}\n";
    return line;
}

std::optional<TLogListe::TJournalEntry> TLogListe::TJournalEntry::FromLine(const QByteArray& ALine)
{
    // A line cut short by the end of the program is not an entry.
    const QJsonObject object = QJsonDocument::fromJson(ALine).object();
    if (object.isEmpty())
        return std::nullopt;
    TJournalEntry entry;
    entry.User.UserName = object.value(QStringLiteral("u")).toString();
    entry.User.Name = object.value(QStringLiteral("n")).toString();
    entry.User.PC = object.value(QStringLiteral("p")).toString();
    entry.Zeit = object.value(QStringLiteral("z")).toDouble();
    entry.Text = object.value(QStringLiteral("t")).toString();
    entry.KeepNameS = object.value(QStringLiteral("k")).toBool();
    return entry;
}

bool TLogListe::IsNoted(quint64 ANr) const
{
    const std::lock_guard lock(FJournalLock);
    return std::any_of(
        FJournalEntries.cbegin(), FJournalEntries.cend(),
        [ANr](const TJournalEntry& AEntry) { return AEntry.Nr == ANr && !AEntry.FiledS; });
}

void TLogListe::MarkFiled(const TUserListeRec& AUser, std::optional<quint64> AUpTo)
{
    const std::lock_guard lock(FJournalLock);
    for (TJournalEntry& entry : FJournalEntries)
        if (SameLog(entry.User, AUser) && (!AUpTo || entry.Nr <= *AUpTo))
            entry.FiledS = true;
}

void TLogListe::ForgetJournal(const QList<quint64>& ANrs)
{
    const std::lock_guard rewriting(FJournalRewriteLock);
    std::unique_lock lock(FJournalLock);
    const qsizetype before = FJournalEntries.size();
    FJournalEntries.removeIf([&](const TJournalEntry& AEntry) { return ANrs.contains(AEntry.Nr); });
    if (FJournalEntries.size() != before)
        WriteJournal(lock);
}

void TLogListe::WriteJournal(std::unique_lock<std::mutex>& ALock)
{
    if (FJournalEntries.isEmpty()) {
        if (FJournalFd >= 0 && ::ftruncate(FJournalFd, 0) == 0)
            FJournalSize = 0;
        else if (QFileInfo::exists(FJournalFilename))
            QFile::resize(FJournalFilename, 0);
        return;
    }
    // Entries whose logs could not be saved stay: the file is replaced whole by one holding
    // them. The receipts' thread goes on noting into the old file while the new one is written
    // and flushed; what it noted meanwhile is added under the lock, and the new file takes the
    // old one's place before the lock is let go. The new file is opened here, so that the next
    // note need not.
    QByteArray data;
    for (const TJournalEntry& entry : std::as_const(FJournalEntries))
        data += entry.Line();
    const quint64 written = FJournalNr;
    ALock.unlock();
    try {
        TFileReplacement file(FJournalFilename);
        file.Write(data);
        file.Flush();
        ALock.lock();
        QByteArray meanwhile;
        for (const TJournalEntry& entry : std::as_const(FJournalEntries))
            if (entry.Nr > written)
                meanwhile += entry.Line();
        file.Write(meanwhile);
        file.Commit();
        CloseJournal();
        OpenJournal();
        ALock.unlock();
        file.FlushFolder();
    } catch (const ETextFile&) {
        // The old journal stays, and with it every entry; the next save tries again.
    }
    if (!ALock.owns_lock())
        ALock.lock();
}

void TLogListe::ReplayJournal()
{
    // The entries of earlier runs, and those of this run noted before the logs were loaded
    // (kept in memory as well, in case the file could not take them), each of this run with
    // its number; those of earlier runs get one now. Messages noted while these are filed stay
    // for their own filing.
    QList<TJournalEntry> entries;
    {
        const std::lock_guard lock(FJournalLock);
        QFile file(FJournalFilename);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const auto entry = TJournalEntry::FromLine(line)) {
                    const auto noted =
                        std::find(FJournalEntries.cbegin(), FJournalEntries.cend(), *entry);
                    entries.append(noted != FJournalEntries.cend() ? *noted : *entry);
                }
            file.close();
        }
        for (const TJournalEntry& entry : std::as_const(FJournalEntries))
            if (!entries.contains(entry))
                entries.append(entry);
        for (TJournalEntry& entry : entries)
            if (entry.Nr == 0)
                entry.Nr = ++FJournalNr;
        FJournalEntries = entries;
    }
    QList<quint64> stored;
    for (TJournalEntry entry : std::as_const(entries)) {
        // A sender that was not verified does not rename a conversation.
        if (entry.KeepNameS) {
            const QString known = Find(entry.User, false).Name;
            if (!known.isEmpty())
                entry.User.Name = known;
        }
        // An entry whose log was saved before the program ended is filed already.
        const QString text = LoadedForm(Find(entry.User, false).Text);
        const QStringList forms = MessageEntryForms(true, entry.User.Name, entry.Zeit, entry.Text);
        if (!text.isEmpty() &&
            std::any_of(forms.cbegin(), forms.cend(), [&text](const QString& AForm) {
                return text.contains(LoadedForm(AForm));
            })) {
            stored.append(entry.Nr);
            continue;
        }
        {
            const std::lock_guard lock(FJournalLock);
            for (TJournalEntry& noted : FJournalEntries)
                if (noted.Nr == entry.Nr)
                    noted.FiledS = true;
        }
        // Forgotten from the journal when its log is on disk.
        FileMessage(entry.User, true, entry.Text, entry.Zeit);
    }
    // Written afresh also when nothing was forgotten: a line cut short by the end of the
    // program must not stay in front of the next one.
    const std::lock_guard rewriting(FJournalRewriteLock);
    std::unique_lock lock(FJournalLock);
    FJournalEntries.removeIf(
        [&](const TJournalEntry& AEntry) { return stored.contains(AEntry.Nr); });
    WriteJournal(lock);
}

int TLogListe::Update(const TUserListeListe& AUserListe)
{
    // Each list by (PC, login name), first entry first, as FindIndex finds them: the online
    // list may hold thousands of users.
    auto byUser = [this](TListNr ANr) {
        QHash<QString, int> index;
        const TUserListeListe& liste = Liste(ANr);
        index.reserve(liste.size());
        // From the end, so that of two entries for one user the first one stays.
        for (int i = static_cast<int>(liste.size()) - 1; i >= 0; --i) {
            const TUserListeRec& log = liste.at(i);
            if (!log.PC.isEmpty())
                index.insert(log.PC + QChar(u'\x1f') + log.UserName, i);
        }
        return index;
    };
    const QHash<QString, int> inboxIndex = byUser(Eingang);
    const QHash<QString, int> historyIndex = byUser(Verlauf);
    int result = 0;
    for (const TUserListeRec& user : AUserListe) {
        if (user.PC.isEmpty())
            continue;
        const QString key = user.PC + QChar(u'\x1f') + user.UserName;
        const int inbox = inboxIndex.value(key, -1);
        if (inbox >= 0 && ListeRef(Eingang)[inbox].Name != user.Name) {
            ListeRef(Eingang)[inbox].Name = user.Name;
            result |= 1;
            continue;
        }
        const int history = historyIndex.value(key, -1);
        if (inbox < 0 && history >= 0 && ListeRef(Verlauf)[history].Name != user.Name) {
            ListeRef(Verlauf)[history].Name = user.Name;
            result |= 2;
        }
    }
    return result;
}

QStringList TLogListe::SplitLines(const QString& AText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = AText.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TLogListe::LogFileText(const TUserListeRec& AUser)
{
    QString result;
    LogFileText(AUser, result);
    return result;
}

void TLogListe::LogFileText(const TUserListeRec& AUser, QString& AResult)
{
    // The header line, then the text's lines, each ended by CR LF whatever break it had. One
    // pass into one buffer: a log runs to megabytes and is written at every message.
    const QString header =
        AUser.UserName + QLatin1Char('|') + AUser.Name + QLatin1Char('|') + AUser.PC;
    const QString& text = AUser.Text;
    QString& result = AResult;
    result.truncate(0); // keeps the room
    result.reserve(header.size() + text.size() + text.size() / 16 + 4);
    result += header;
    result += QLatin1String("\r\n");
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* line = begin;
    for (const QChar* p = begin; p != end; ++p) {
        if (*p != u'\r' && *p != u'\n')
            continue;
        result.append(line, p - line);
        result += QLatin1String("\r\n");
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
            ++p;
        line = p + 1;
    }
    if (line != end) {
        result.append(line, end - line);
        result += QLatin1String("\r\n");
    }
}

std::optional<bool> TLogListe::SaveInbox()
{
    QString inbox;
    for (const QString& key : FEingangSl)
        inbox += key + QStringLiteral("\r\n");
    // A message into a conversation that is unread already leaves the file as it is: no
    // second write.
    if (FInboxSaved == inbox && !FInboxFailedS && QFileInfo::exists(FEingangFilename))
        return true;
    FInboxSaved = inbox;
    FInboxFailedS = false;
    const QString fileName = FEingangFilename;
    return FWriter->Save(
        fileName,
        [fileName, inbox] {
            try {
                MakeWritable(fileName);
                WriteFaithfulTextFile(fileName, inbox);
                return true;
            } catch (const ETextFile&) {
                // Saving never reports errors; the next save tries again.
                return false;
            }
        },
        [this](bool ASavedS) {
            if (!ASavedS)
                FInboxFailedS = true;
        });
}

bool TLogListe::SaveLogUser(const TUserListeRec& AUser)
{
    const std::optional<bool> inbox = SaveInbox();
    // The journal's entries of this conversation that are filed are in the text saved now.
    QList<quint64> filed;
    {
        const std::lock_guard lock(FJournalLock);
        for (const TJournalEntry& entry : std::as_const(FJournalEntries))
            if (entry.FiledS && SameLog(entry.User, AUser))
                filed.append(entry.Nr);
    }
    const QString fileName = LogFileName(AUser);
    const std::optional<bool> log = FWriter->Save(
        fileName,
        [fileName, AUser] {
            try {
                MakeWritable(fileName);
                // The writer's room for a log's text and bytes stays between saves: a long log
                // saved at every message is not allocated and given back each time (giving
                // back megabytes unmaps them, which halts the program's other threads too).
                thread_local TSaveRoom room;
                LogFileText(AUser, room.Text);
                // ANSI as always where the text fits; what does not fit is kept whole in UTF-8.
                WriteFaithfulTextFile(fileName, room.Text, room.Bytes);
                room.Fit();
                return true;
            } catch (const ETextFile&) {
                return false;
            }
        },
        [this, filed](bool ASavedS) {
            // The inbox was written before (or failed): a message is safe once both are.
            if (ASavedS && !FInboxFailedS && !filed.isEmpty())
                ForgetJournal(filed);
        });
    return inbox.value_or(true) && log.value_or(true);
}

void TLogListe::Flush()
{
    FWriter->Flush();
}

void TLogListe::Sort(TListNr ANr)
{
    // Newest first; equal times keep their order. A time that is not a number counts as the
    // oldest, so that such entries sink to the end. A stable sort instead of bubbling each new
    // entry to the front: an inbox of thousands of conversations stays quick.
    auto key = [](double AZeit) {
        return std::isnan(AZeit) ? -HUGE_VAL : AZeit;
    };
    TUserListeListe& liste = ListeRef(ANr);
    std::stable_sort(liste.begin(), liste.end(),
                     [&key](const TUserListeRec& A, const TUserListeRec& B) {
                         return key(A.Zeit) > key(B.Zeit);
                     });
}

void TLogListe::PruneLines(QStringList& ALines, const QDate& AToday)
{
    const QDate limit = AToday.addDays(-MaxAgeDays);
    const QStringList starts = HeaderStarts();
    qsizetype cut = -1;
    for (qsizetype i = ALines.size() - 1; i >= 0; --i) {
        QDate date;
        if (!HeaderDate(ALines.at(i), starts, date))
            continue;
        if (date <= limit)
            cut = i;
        else
            break;
    }
    if (cut >= 0)
        ALines.erase(ALines.begin() + cut, ALines.end());
}

QStringList TLogListe::ReadLogLines(const QString& AFileName)
{
    int code = 0;
    QStringList lines;
    try {
        lines = SplitLines(ReadTextFile(AFileName, code));
    } catch (const ETextFile&) {
        return {};
    }
    if ((code == TextFileType::Rtf || code == TextFileType::Utf16) &&
        (lines.isEmpty() || FieldCount(lines.first(), QLatin1Char('|')) != 3)) {
        // Logs are written as ANSI or UTF-8: a login name that begins with "{\rt", or a message
        // of NUL characters, made an older log look like RTF or UTF-16.
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        QByteArray raw = file.readAll();
        if (raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        const QStringList plain = SplitLines(
            CleanReceivedText(IsValidUtf8(raw) ? DecodeUtf8AsStored(raw) : AnsiDecode(raw)));
        if (!plain.isEmpty() && FieldCount(plain.first(), QLatin1Char('|')) == 3)
            return plain;
    }
    return lines;
}

void TLogListe::MoveAside(const QString& AFileName)
{
    QString target = AFileName + QStringLiteral(".unlesbar");
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = AFileName + QStringLiteral(".unlesbar-%1").arg(n);
    MakeWritable(AFileName);
    QFile::rename(AFileName, target);
}

void TLogListe::RemoveInterruptedSaves()
{
    // A save writes beside the file under a name of its own and renames: only what such a save
    // left is removed, never a file of the user's that merely looks alike ("anna_PC7.log.backup").
    const QFileInfoList files = QDir(FAppDataDir).entryInfoList(QDir::Files | QDir::Hidden);
    const QString infix = QLatin1String(TemporaryInfix);
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        const qsizetype at = name.lastIndexOf(infix);
        if (at <= 0)
            continue;
        const QString of = name.left(at);
        if ((of.endsWith(QLatin1String(".log")) || of == QLatin1String("Eingang.txt") ||
             of == QLatin1String("Eingang.journal") || of == QLatin1String("Ausgang.txt") ||
             of == QLatin1String("Empfangen.ids")) &&
            IsInterruptedReplace(name, of))
            QFile::remove(info.filePath());
    }
}

void TLogListe::LoadLogs()
{
    FWriter->Flush();
    Clear();
    FInboxSaved.reset();
    RemoveInterruptedSaves();
    if (QFileInfo::exists(FEingangFilename)) {
        try {
            FEingangSl = SplitLines(ReadTextFile(FEingangFilename));
        } catch (const ETextFile&) {
            FEingangSl.clear();
        }
    }
    for (qsizetype i = 0; i < FEingangSl.size();) {
        const QString key = TrimBlanksAndControls(FEingangSl.at(i));
        // A name as this program makes it, or as earlier versions wrote it unescaped ("o'brien"),
        // always inside the folder.
        const bool inFolder = !key.isEmpty() && !key.startsWith(QLatin1Char('.')) &&
                              !key.contains(QLatin1Char('/')) && !key.contains(QChar(0));
        if ((IsSafeLogBaseName(key) || inFolder) &&
            QFileInfo(FAppDataDir + key + QStringLiteral(".log")).isFile()) {
            FEingangSl[i] = key;
            ++i;
        } else {
            FEingangSl.removeAt(i);
        }
    }

    const QDate today = DateOf(FClock.Now());
    bool renamed = false;
    const QFileInfoList files =
        QDir(FAppDataDir)
            .entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : files) {
        if (!info.fileName().endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
            continue;
        TUserListeRec user;
        user.Zeit = DateTimeFromQt(info.lastModified());
        QStringList lines = ReadLogLines(info.filePath());
        if (lines.isEmpty())
            continue;
        if (FieldCount(lines.first(), QLatin1Char('|')) != 3) {
            MoveAside(info.filePath());
            continue;
        }
        const QChar sep = QLatin1Char('|');
        user.UserName = TrimBlanksAndControls(ExtractField(lines.first(), 1, sep));
        user.Name = TrimBlanksAndControls(ExtractField(lines.first(), 2, sep));
        user.PC = TrimBlanksAndControls(ExtractField(lines.first(), 3, sep));
        QString baseName = info.fileName().chopped(4);
        // Earlier versions named a log by its key as it stands, or escaped all but the "_" in
        // the computer name.
        if (baseName != Key(user) && (baseName == LegacyLogFileBaseName(user.UserName, user.PC) ||
                                      baseName == user.UserName + QLatin1Char('_') + user.PC)) {
            // A file under the name of earlier versions: it takes the conversation's own name
            // (and its place in the inbox) unless a file of that name holds it already.
            if (QFileInfo::exists(LogFileName(user)) ||
                !QFile::rename(info.filePath(), LogFileName(user)))
                continue;
            const int inbox = EingangSlIndex(baseName);
            if (inbox >= 0)
                FEingangSl[inbox] = Key(user);
            baseName = Key(user);
            renamed = true;
        }
        lines.removeFirst();
        if (!lines.isEmpty()) {
            PruneLines(lines, today);
            user.Text = TrimBlanksAndControls(lines.join(QStringLiteral("\r\n")));
        }
        if (user.Text.isEmpty())
            continue;
        ListeRef(EingangSlIndex(baseName) >= 0 ? Eingang : Verlauf).append(user);
    }
    if (renamed)
        SaveInbox();
    Sort(Eingang);
    Sort(Verlauf);
    FLoadedS = true;
    ReplayJournal();
}

#include "LogListe.h"

#include "Fields.h"
#include "LogFileName.h"
#include "TextFiles.h"
#include "TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

bool SameLog(const TUserListeRec& A, const TUserListeRec& B)
{
    return A.PC == B.PC && A.UserName == B.UserName;
}

// Whether ALine is a message header, and its date.
bool HeaderDate(const QString& ALine, QDate& ADate)
{
    if (!ALine.startsWith(QLatin1String("Nachricht von")) &&
        !ALine.startsWith(QLatin1String("Nachricht an")))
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

} // namespace

TLogListe::TLogListe(const QString& AAppDataDir, const TClock& AClock)
    : FAppDataDir(AAppDataDir)
    , FClock(AClock)
    , FEingangFilename(AAppDataDir + QStringLiteral("Eingang.txt"))
{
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

int TLogListe::Count(int ANr) const
{
    return static_cast<int>(Liste(ANr).size());
}

const TUserListeListe& TLogListe::Liste(int ANr) const
{
    return FListe[ANr == Eingang ? 0 : 1];
}

TUserListeRec TLogListe::Get(int ANr, int AIndex) const
{
    const TUserListeListe& liste = Liste(ANr);
    return AIndex >= 0 && AIndex < liste.size() ? liste.at(AIndex) : TUserListeRec{};
}

int TLogListe::FindIndex(int ANr, const TUserListeRec& AUser) const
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
    for (const int nr : {Eingang, Verlauf}) {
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

void TLogListe::Add(bool AEingangS, const TUserListeRec& AUser)
{
    const QString key = Key(AUser);
    const int from = AEingangS ? Verlauf : Eingang;
    const int to = AEingangS ? Eingang : Verlauf;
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
    SaveLogUser(AUser);
}

void TLogListe::Add(int ANr, const TUserListeRec& AUser)
{
    ListeRef(ANr).append(AUser);
}

void TLogListe::Delete(int ANr, int AIndex)
{
    TUserListeListe& liste = ListeRef(ANr);
    if (liste.size() <= 1)
        liste.clear();
    else if (AIndex >= 0 && AIndex < liste.size())
        liste.removeAt(AIndex);
}

void TLogListe::DeleteLogText(const TUserListeRec& AUser)
{
    for (const int nr : {Eingang, Verlauf}) {
        const int i = FindIndex(nr, AUser);
        if (i >= 0) {
            ListeRef(nr)[i].Text.clear();
            SaveLogUser(ListeRef(nr).at(i));
            return;
        }
    }
}

int TLogListe::Update(const TUserListeListe& AUserListe)
{
    int result = 0;
    for (const TUserListeRec& user : AUserListe) {
        if (user.PC.isEmpty())
            continue;
        const int inbox = FindIndex(Eingang, user);
        if (inbox >= 0 && ListeRef(Eingang)[inbox].Name != user.Name) {
            ListeRef(Eingang)[inbox].Name = user.Name;
            result |= 1;
            continue;
        }
        const int history = FindIndex(Verlauf, user);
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
    QStringList lines{AUser.UserName + QLatin1Char('|') + AUser.Name + QLatin1Char('|') + AUser.PC};
    lines += SplitLines(AUser.Text);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TLogListe::SaveLogUser(const TUserListeRec& AUser)
{
    try {
        MakeWritable(FEingangFilename);
        QString inbox;
        for (const QString& key : FEingangSl)
            inbox += key + QStringLiteral("\r\n");
        WriteTextFile(FEingangFilename, inbox, TextFileType::Ansi);
    } catch (const ETextFile&) {
        // Saving never reports errors; the next save tries again.
    }
    try {
        const QString fileName = LogFileName(AUser);
        MakeWritable(fileName);
        WriteTextFile(fileName, LogFileText(AUser), TextFileType::Ansi);
    } catch (const ETextFile&) {
    }
}

void TLogListe::Sort(int ANr)
{
    // A time that is not a number counts as the oldest, so that such entries sink to the end
    // instead of being swapped for ever.
    auto key = [](double AZeit) {
        return std::isnan(AZeit) ? -HUGE_VAL : AZeit;
    };
    TUserListeListe& liste = ListeRef(ANr);
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < liste.size(); ++i) {
            if (key(liste.at(i + 1).Zeit) > key(liste.at(i).Zeit)) {
                liste.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
}

void TLogListe::PruneLines(QStringList& ALines, const QDate& AToday)
{
    const QDate limit = AToday.addDays(-MaxAgeDays);
    qsizetype cut = -1;
    for (qsizetype i = ALines.size() - 1; i >= 0; --i) {
        QDate date;
        if (!HeaderDate(ALines.at(i), date))
            continue;
        if (date <= limit)
            cut = i;
        else
            break;
    }
    if (cut >= 0)
        ALines.erase(ALines.begin() + cut, ALines.end());
}

void TLogListe::LoadLogs()
{
    Clear();
    if (QFileInfo::exists(FEingangFilename)) {
        try {
            FEingangSl = SplitLines(ReadTextFile(FEingangFilename));
        } catch (const ETextFile&) {
            FEingangSl.clear();
        }
    }
    for (qsizetype i = 0; i < FEingangSl.size();) {
        const QString key = TrimBlanksAndControls(FEingangSl.at(i));
        if (IsSafeLogBaseName(key) &&
            QFileInfo(FAppDataDir + key + QStringLiteral(".log")).isFile()) {
            FEingangSl[i] = key;
            ++i;
        } else {
            FEingangSl.removeAt(i);
        }
    }

    const QDate today = DateOf(FClock.Now());
    const QFileInfoList files =
        QDir(FAppDataDir)
            .entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : files) {
        if (!info.fileName().endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
            continue;
        TUserListeRec user;
        user.Zeit = DateTimeFromQt(info.lastModified());
        QStringList lines;
        try {
            lines = SplitLines(ReadTextFile(info.filePath()));
        } catch (const ETextFile&) {
        }
        if (lines.isEmpty())
            continue;
        if (FieldCount(lines.first(), QLatin1Char('|')) != 3) {
            MakeWritable(info.filePath());
            QFile::remove(info.filePath());
            continue;
        }
        const QChar sep = QLatin1Char('|');
        user.UserName = TrimBlanksAndControls(ExtractField(lines.first(), 1, sep));
        user.Name = TrimBlanksAndControls(ExtractField(lines.first(), 2, sep));
        user.PC = TrimBlanksAndControls(ExtractField(lines.first(), 3, sep));
        lines.removeFirst();
        if (!lines.isEmpty()) {
            PruneLines(lines, today);
            user.Text = TrimBlanksAndControls(lines.join(QStringLiteral("\r\n")));
        }
        if (user.Text.isEmpty())
            continue;
        ListeRef(EingangSlIndex(info.fileName().chopped(4)) >= 0 ? Eingang : Verlauf).append(user);
    }
    Sort(Eingang);
    Sort(Verlauf);
}

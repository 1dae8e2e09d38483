#pragma once

#include "Clock.h"
#include "UserListeRec.h"

#include <QStringList>
#include <array>

// The conversations on disk: one log per correspondent, unread ones in the inbox (list 1),
// the others in the history (list 2), each list newest first. Every change is written at once:
// the correspondent's log file and the inbox file "Eingang.txt".
class TLogListe {
public:
    static constexpr int Eingang = 1;
    static constexpr int Verlauf = 2;
    // Messages this many days old or older are dropped when the logs are loaded.
    static constexpr int MaxAgeDays = 90;

    // AAppDataDir ends with "/"; AClock gives "today" for pruning.
    TLogListe(const QString& AAppDataDir, const TClock& AClock);

    void Clear();
    int Count(int ANr) const;
    // Entry AIndex of list ANr; the empty record outside the list.
    TUserListeRec Get(int ANr, int AIndex) const;
    const TUserListeListe& Liste(int ANr) const;
    // The log of AUser's PC and login, inbox first; otherwise AUser (AUpdateS) or the empty record.
    TUserListeRec Find(const TUserListeRec& AUser, bool AUpdateS) const;
    // Index of AUser's log in list ANr; -1 when absent or AUser has no PC.
    int FindIndex(int ANr, const TUserListeRec& AUser) const;
    // Stores the log as unread (AEingangS) or read, and saves it.
    void Add(bool AEingangS, const TUserListeRec& AUser);
    // Appends a copy to list ANr, nothing else.
    void Add(int ANr, const TUserListeRec& AUser);
    // Removes entry AIndex of list ANr; a list of at most one entry is emptied whatever the index.
    void Delete(int ANr, int AIndex);
    // Empties the text of AUser's log and saves it.
    void DeleteLogText(const TUserListeRec& AUser);
    // Takes new display names from the user list: bit 1 an inbox name changed, 2 a history name.
    int Update(const TUserListeListe& AUserListe);
    // Reads every log from the folder, dropping old messages.
    void LoadLogs();
    // Writes the inbox file and AUser's log file; errors are swallowed.
    void SaveLogUser(const TUserListeRec& AUser);
    // Newest first; equal times keep their order.
    void Sort(int ANr);

    // Keys of the unread logs, in the order they became unread.
    const QStringList& EingangSl() const { return FEingangSl; }
    QString EingangFilename() const { return FEingangFilename; }
    // The log file of a conversation, always inside the log folder.
    QString LogFileName(const TUserListeRec& AUser) const;
    // The key of a conversation as the inbox file holds it.
    static QString Key(const TUserListeRec& AUser);

    // Drops messages whose header is MaxAgeDays or more before AToday, as one block from the end.
    static void PruneLines(QStringList& ALines, const QDate& AToday);
    // The lines of a text; a final line break does not start another line.
    static QStringList SplitLines(const QString& AText);
    // The content of a log file.
    static QString LogFileText(const TUserListeRec& AUser);

private:
    TUserListeListe& ListeRef(int ANr) { return FListe[ANr == Eingang ? 0 : 1]; }
    int EingangSlIndex(const QString& AKey) const;

    QString FAppDataDir;
    const TClock& FClock;
    QStringList FEingangSl;
    QString FEingangFilename;
    std::array<TUserListeListe, 2> FListe;
};

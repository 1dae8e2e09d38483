#pragma once

#include "Clock.h"
#include "LogWriter.h"
#include "UserListeRec.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The conversations on disk: one log per correspondent, unread ones in the inbox (list 1),
// the others in the history (list 2), each list newest first. Every change is written at once:
// the correspondent's log file and the inbox file "Eingang.txt", by a writer that may work on a
// thread of its own (then the caller never waits for the disk, and a "saved" below means "given
// to the writer"). A received message is written down in the journal "Eingang.journal" before
// its receipt goes out and stays there until its log is saved on disk, so that what a receipt
// promised survives the program being killed.
class TLogListe {
public:
    // The two lists: the inbox and the history.
    enum TListNr { Eingang = 1, Verlauf = 2 };
    // Messages this many days old or older are dropped when the logs are loaded.
    static constexpr int MaxAgeDays = 90;

    // AAppDataDir ends with "/"; AClock gives "today" for pruning; AWriting: whether the files
    // are written at once or in the background.
    TLogListe(const QString& AAppDataDir, const TClock& AClock,
              TLogWriter::TMode AWriting = TLogWriter::TMode::AtOnce);
    ~TLogListe();

    void Clear();
    int Count(TListNr ANr) const;
    // Entry AIndex of list ANr; the empty record outside the list.
    TUserListeRec Get(TListNr ANr, int AIndex) const;
    const TUserListeListe& Liste(TListNr ANr) const;
    // The log of AUser's PC and login, inbox first; otherwise AUser (AUpdateS) or the empty record.
    TUserListeRec Find(const TUserListeRec& AUser, bool AUpdateS) const;
    // Index of AUser's log in list ANr; -1 when absent or AUser has no PC.
    int FindIndex(TListNr ANr, const TUserListeRec& AUser) const;
    // Stores the log as unread (AEingangS) or read, and saves it; false when it was not saved.
    bool Add(bool AEingangS, const TUserListeRec& AUser);
    // Appends a copy to list ANr, nothing else.
    void Add(TListNr ANr, const TUserListeRec& AUser);
    // Removes entry AIndex of list ANr; a list of at most one entry is emptied whatever the index.
    void Delete(TListNr ANr, int AIndex);
    // Empties the text of AUser's log and saves it.
    void DeleteLogText(const TUserListeRec& AUser);
    // Clears the part of AUser's log that was AShownText when the user asked for it; messages
    // that came since stay. False when the log no longer holds that text.
    bool DeleteLogText(const TUserListeRec& AUser, const QString& AShownText);
    // Deletes the history entry of AUser's conversation and its file, if its text is still
    // AShownText: a conversation that got a message meanwhile (and so moved to the inbox, or
    // changed) is left alone. False when nothing was deleted.
    bool DeleteHistoryLog(const TUserListeRec& AUser, const QString& AShownText);

    // Writes a received message into the journal without waiting for the disk; it is filed by
    // the next LoadLogs unless AddMessage saves its log first. AUser: login, display name and
    // PC of the sender. Returns the entry's number in this run (counting from 1), or nothing
    // when its line could not be written whole (a full disk, a folder that cannot be written):
    // then nothing promises that the message is kept.
    // AKeepNameS: the sender is not verified, so a conversation that exists keeps its name when
    // the entry is filed from the journal.
    std::optional<quint64> NoteReceived(const TUserListeRec& AUser, const QString& AText,
                                        TDateTime AZeit, bool AKeepNameS = false);
    // Puts a message at the head of AUser's conversation and files it: a received one (or a
    // note to the own PC) as unread under "Nachricht von", a sent one as read under
    // "Nachricht an", with AUser's display name and AZeit. Returns the stored log. Once a
    // received message's log is saved, the journal forgets the conversation's entries that it
    // holds: with ANoted (the number NoteReceived gave this message) those filed up to this one,
    // so that messages noted after it and not filed yet stay in the journal; without, all of
    // the conversation's entries noted so far.
    TUserListeRec AddMessage(const TUserListeRec& AUser, bool AReceivedS, const QString& AText,
                             TDateTime AZeit, std::optional<quint64> ANoted = std::nullopt);
    // Whether entry ANr of this run waits to be filed: false once its message is in its log
    // (also by loading the logs), even before that log is on disk.
    bool IsNoted(quint64 ANr) const;
    // The entry that heads a conversation for one message, in the language of the moment.
    static QString MessageEntry(bool AReceivedS, const QString& AName, TDateTime AZeit,
                                const QString& AText);
    // The same entry in every language the program speaks, as it may stand in a log.
    static QStringList MessageEntryForms(bool AReceivedS, const QString& AName, TDateTime AZeit,
                                         const QString& AText);
    // Whether LoadLogs has run.
    bool Loaded() const { return FLoadedS; }
    // Takes new display names from the user list: bit 1 an inbox name changed, 2 a history name.
    int Update(const TUserListeListe& AUserListe);
    // Reads every log from the folder, dropping old messages.
    void LoadLogs();
    // Writes the inbox file and AUser's log file; errors are swallowed. True when both were
    // written (or given to the writer).
    bool SaveLogUser(const TUserListeRec& AUser);
    // Waits until the writer has written every file asked for so far.
    void Flush();
    // Newest first; equal times keep their order.
    void Sort(TListNr ANr);

    // Keys of the unread logs, in the order they became unread.
    const QStringList& EingangSl() const { return FEingangSl; }
    QString EingangFilename() const { return FEingangFilename; }
    QString JournalFilename() const { return FJournalFilename; }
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
    // The same into AResult, whose room is kept: the writer fills the same buffer each time.
    static void LogFileText(const TUserListeRec& AUser, QString& AResult);

private:
    // One received message in the journal.
    struct TJournalEntry {
        TUserListeRec User;
        QString Text;
        TDateTime Zeit = 0;
        bool KeepNameS = false; // an existing conversation keeps its name
        quint64 Nr = 0;         // its number in this run; 0 for an entry of an earlier run
        bool FiledS = false;    // in its log in memory, not known to be on disk yet
        // The same message, whichever run noted it.
        bool operator==(const TJournalEntry& AOther) const
        {
            return User == AOther.User && Text == AOther.Text && Zeit == AOther.Zeit;
        }
        // The entry as one line of the journal file, and back (nothing for a broken line).
        QByteArray Line() const;
        static std::optional<TJournalEntry> FromLine(const QByteArray& ALine);
    };

    TUserListeListe& ListeRef(TListNr ANr) { return FListe[ANr == Eingang ? 0 : 1]; }
    int EingangSlIndex(const QString& AKey) const;
    // The lines of a log file; a log mistaken for RTF or UTF-16 by its first bytes is read as
    // the plain text it is.
    static QStringList ReadLogLines(const QString& AFileName);
    // Moves a log that cannot be read aside, under a name that says so; it is never deleted.
    static void MoveAside(const QString& AFileName);
    // Removes what interrupted saves left: the temporary files beside the log files.
    void RemoveInterruptedSaves();
    // Puts the message at the head of AUser's log in memory, in place, and stores the log.
    TUserListeRec FileMessage(const TUserListeRec& AUser, bool AReceivedS, const QString& AText,
                              TDateTime AZeit);
    // Files the journal's messages that their logs do not hold yet.
    void ReplayJournal();
    // Marks the journal's entries of AUser's conversation as filed: with AUpTo those numbered
    // up to it, without all.
    void MarkFiled(const TUserListeRec& AUser, std::optional<quint64> AUpTo);
    // Forgets the journal's entries numbered ANrs; the journal file follows.
    void ForgetJournal(const QList<quint64>& ANrs);
    // Writes the journal's entries into its file; with the rewriting lock held, and ALock (the
    // journal's) locked, which it lets go while it waits for the disk.
    void WriteJournal(std::unique_lock<std::mutex>& ALock);
    // The journal file for appending; under the journal's lock.
    bool OpenJournal();
    void CloseJournal();
    std::optional<bool> SaveInbox();

    QString FAppDataDir;
    const TClock& FClock;
    QStringList FEingangSl;
    QString FEingangFilename;
    std::optional<QString> FInboxSaved;      // the inbox file's text as this object last wrote it
    std::atomic<bool> FInboxFailedS = false; // the writer could not write it
    QString FJournalFilename;
    int FJournalFd = -1;     // opened for appending at the first note
    qint64 FJournalSize = 0; // where the next line begins: this process alone writes the file
    // The journal is written also from the receipt desk's thread (NoteReceived); its state is
    // under this lock.
    mutable std::mutex FJournalLock;
    // One rewrite of the journal file at a time (taken before FJournalLock).
    std::mutex FJournalRewriteLock;
    QList<TJournalEntry> FJournalEntries;
    quint64 FJournalNr = 0; // the number of the last entry noted in this run
    std::array<TUserListeListe, 2> FListe;
    bool FLoadedS = false;
    // Last: it finishes its work, which touches the journal, before the rest goes.
    std::unique_ptr<TLogWriter> FWriter;
};

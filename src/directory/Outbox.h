#pragma once

#include "DateTime.h"
#include "UserListeRec.h"

#include <QList>
#include <QString>

// One message that waits to be delivered when its recipient is next seen online.
struct TOutboxEntry {
    QString MsgID; // the identifier of every attempt, so the recipient files it once
    QString UserName;
    QString Name;
    QString PC;
    QString Text;              // as it goes out: line breaks as CR LF, no "|"
    TDateTime Geschrieben = 0; // when it was written
    int Versuche = 0;          // attempts without a receipt, in all (across runs)

    bool operator==(const TOutboxEntry&) const = default;
    // The recipient as a user record (login, display name, PC).
    TUserListeRec User() const;
    // Whether the entry is for AUser's workstation and login (letter case ignored; an entry
    // without a login is for any user of the PC).
    bool IsFor(const TUserListeRec& AUser) const;
};

// The messages waiting for delivery, oldest first, and their file "Ausgang.txt" in the program's
// data folder. The file is plain UTF-8 a person can read and mend: one block per message, each
// line "Key=Value", a text's line breaks written as "\n". Every change rewrites it whole (beside
// the old one, then renamed over it), so a crash leaves the old or the new file, never half.
class TOutbox {
public:
    static constexpr const char* FileName = "Ausgang.txt";
    // A message waits this many days; then it leaves the outbox undelivered.
    static constexpr int MaxWaitDays = 14;

    // AAppDataDir ends with "/".
    explicit TOutbox(const QString& AAppDataDir);

    QString Filename() const { return FFilename; }
    // Reads the file; a block that cannot be used is skipped, one that can be mended is mended,
    // the others are kept. A file that held such blocks (or bytes that are not UTF-8) is kept
    // beside as "Ausgang.txt.defekt" before it is ever written again, so nothing typed by hand
    // is lost. False when the file could not be read: it is then never written over.
    bool Load();
    // Writes the file whole; false when it could not be written (the entries stay in memory and
    // Dirty tells that the file is behind them), or when it exists but could not be read.
    bool Save();
    bool Dirty() const { return FDirtyS; }
    // How many blocks the last Load skipped.
    int Skipped() const { return FSkipped; }
    // Takes AEntry out as one that cannot be sent, keeping the file as it was beside first.
    void Refuse(const TOutboxEntry& AEntry);

    const QList<TOutboxEntry>& Entries() const { return FEntries; }
    int Count() const { return static_cast<int>(FEntries.size()); }
    int CountFor(const TUserListeRec& AUser) const;
    // Appends AEntry and saves. False when an entry with its identifier and recipient waits
    // already, or the file could not be written (the entry is then not kept).
    bool Add(const TOutboxEntry& AEntry);
    // Removes the entry with AMsgID for APC and saves; false when there was none.
    bool Remove(const QString& AMsgID, const QString& APC);
    // Sets the attempts of the entry with AMsgID for APC and saves; false when there is none.
    bool SetVersuche(const QString& AMsgID, const QString& APC, int AVersuche);

    // The file's text for AEntries, and back.
    static QString Format(const QList<TOutboxEntry>& AEntries);
    // The entries of AText; ASkipped: how many blocks were skipped; AMendedS: whether a block
    // was mended ("|" in a name or a text, which cannot travel).
    static QList<TOutboxEntry> Parse(const QString& AText, int* ASkipped = nullptr,
                                     bool* AMendedS = nullptr);

private:
    // Keeps the file as it is now beside, as "Ausgang.txt.defekt".
    void KeepAside();

    QString FFilename;
    QList<TOutboxEntry> FEntries;
    bool FDirtyS = false;
    bool FUnreadS = false; // the file exists but could not be read
    int FSkipped = 0;
};

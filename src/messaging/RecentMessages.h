#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <vector>

// The messages received lately, by sender, identifier and text: a sender that heard no receipt
// sends the same message again, also days later from its outbox, and the copy is answered but
// not filed a second time. Each copy keeps the message known for another KeepMs, and the
// memory survives a restart in a file of the data folder. Bounded in number (the oldest are
// forgotten first), so a flood of made-up identifiers costs little memory.
class TRecentMessages {
public:
    // Longer than a message waits in an outbox.
    static constexpr qint64 KeepMs = 15LL * 24 * 60 * 60 * 1000;
    static constexpr int MaxKept = 20000;
    static constexpr const char* FileName = "Empfangen.ids";

    // AFileName: where the memory is kept; empty: in memory only.
    explicit TRecentMessages(const QString& AFileName = {});
    ~TRecentMessages();
    // Names the file before the first message; later the memory stays where it is.
    void SetFileName(const QString& AFileName)
    {
        if (!FLoadedS)
            FFileName = AFileName;
    }

    // True when the message (AUserName, APC, AMsgID, AText) was noted within KeepMs before
    // ANowMs (milliseconds on the wall clock); the copy then keeps it known from ANowMs on. A
    // message without an identifier is never known: two of them are two messages. A copy carries
    // the same text: a peer that reuses an identifier for another text loses nothing.
    // Known and Note change the memory at once and its file only with WriteNoted, so that a
    // receipt need not wait for the file.
    bool Known(const QString& AUserName, const QString& APC, const QString& AMsgID,
               const QString& AText, qint64 ANowMs);
    // Notes the message at ANowMs (nothing without an identifier).
    void Note(const QString& AUserName, const QString& APC, const QString& AMsgID,
              const QString& AText, qint64 ANowMs);
    // Writes what Known and Note changed into the file (no wait for the disk).
    void WriteNoted();
    // Known, and noted when it was not; the file follows at once.
    bool SeenBefore(const QString& AUserName, const QString& APC, const QString& AMsgID,
                    const QString& AText, qint64 ANowMs);
    int Count() const { return static_cast<int>(FKnown.size()); }

private:
    struct TEntry {
        QByteArray Key;
        qint64 At;
    };
    static QByteArray Key(const QString& AUserName, const QString& APC, const QString& AMsgID,
                          const QString& AText);
    void Prepare(qint64 ANowMs);
    void Load(qint64 ANowMs);
    void Keep(const QByteArray& AKey, qint64 AAt);
    void Noted() { FUnwritten.push_back(FOrder.back()); }
    void Compact();

    QString FFileName;
    bool FLoadedS = false;
    std::unique_ptr<QFile> FFile; // opened for appending
    int FLinesInFile = 0;
    std::list<TEntry> FOrder; // oldest first; each key once
    QHash<QByteArray, std::list<TEntry>::iterator> FKnown;
    std::vector<TEntry> FUnwritten; // noted since the last WriteNoted
};

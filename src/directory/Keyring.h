#pragma once

#include "LogWriter.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

// The keys of correspondents, by computer name and login. The first key heard for an identity
// is pinned and kept in a file of the data folder; a later, other key is only offered until
// the user accepts it deliberately. What each identity announces now is kept in memory.
// Keys are their Base64 texts. One keyring serves several threads (messages are opened apart
// from the thread that hears presence): every call holds its lock.
class TKeyring {
public:
    static constexpr const char* FileName = "Schluessel.txt";
    // Beyond this many pinned identities no new one is pinned (a flood of made-up names cannot
    // grow the file without end); their messages still go sealed to the key they announce.
    static constexpr int MaxPinned = 20000;

    // AFileName: the file of pinned keys; empty for none (nothing is kept).
    explicit TKeyring(const QString& AFileName = {});
    // What was asked to be saved is on disk when it goes.
    ~TKeyring();

    enum class TVerdict {
        Unknown,  // nothing pinned, nothing announced
        Pinned,   // announced the pinned key (or, first heard, pinned now)
        Changed,  // announces another key than the pinned one
        Withdrawn // pinned, but announces no key any more
    };
    // A presence of APC and ALogin announcing AKey (empty: none). Pins the first key; APinnedNowS
    // says it was pinned now.
    TVerdict Heard(const QString& APC, const QString& ALogin, const QString& AKey,
                   bool& APinnedNowS);

    // The pinned key; nothing when none is.
    std::optional<QString> Pinned(const QString& APC, const QString& ALogin) const;
    // What the identity announced last: a key, empty for none, nothing when not heard.
    std::optional<QString> Announced(const QString& APC, const QString& ALogin) const;
    // Pins AKey for the identity (the first key of a message, or a key the user accepted);
    // an empty AKey forgets the pin (the user accepted that the identity has no key any more).
    void Pin(const QString& APC, const QString& ALogin, const QString& AKey);
    // The user accepts what the identity announces now; false when it announces nothing new.
    bool Accept(const QString& APC, const QString& ALogin);

    // Has the pinned keys written when they changed since the last save, on a thread of its
    // own: a disk slow to take the file holds up neither the caller nor a message being opened
    // (which needs the keyring's lock). A save that fails is tried again at the next call.
    void SaveIfChanged();
    // Waits until what was asked to be saved is written.
    void Flush();
    int PinnedCount() const
    {
        const QMutexLocker lock(&FLock);
        return static_cast<int>(FPinned.size());
    }

private:
    static QString Key(const QString& APC, const QString& ALogin);
    struct TPin {
        QString PC;
        QString Login;
        QString Key;
    };
    mutable QRecursiveMutex FLock;
    QString FFileName;
    QHash<QString, TPin> FPinned;
    QHash<QString, QString> FAnnounced;
    bool FChangedS = false;
    // Last: it ends (having written what it holds) before what its saves touch goes.
    std::unique_ptr<TLogWriter> FWriter;
};

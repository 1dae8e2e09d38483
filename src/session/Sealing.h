#pragma once

#include "Identity.h"
#include "Keyring.h"
#include "Protocol.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

struct TMessageItem;
struct TReceiptItem;

// Which messages go sealed and what a message that arrives proves about its sender. Between
// two workstations that both announce a key, every message and its receipt are sealed; a
// workstation that announces none is a plain peer and gets the datagrams every peer speaks.
// The first key heard for a login and PC is pinned (TKeyring); a message that claims a pinned
// identity with another key or in plain text is kept, and says that its sender is not verified.
// Messages are opened on the receipt desk's thread while the window's thread seals and hears
// keys: the keyring and the agreed keys hold their locks.
class TSealing {
public:
    // How far the time inside a sealed message may lie from the clock: a recorded datagram
    // played later is filed nowhere (within this window, the memory of received messages
    // takes it for a copy).
    static constexpr qint64 FreshMs = 24LL * 60 * 60 * 1000;

    // AIdentity: the user's key pair; none, and this workstation is a plain peer. ANowMs: the
    // wall clock in milliseconds since 1970.
    TSealing(const QString& ALogin, const QString& APC, std::optional<TIdentity> AIdentity,
             TKeyring& AKeyring, std::function<qint64()> ANowMs = {});

    bool HasKey() const { return FIdentity.has_value(); }
    // The own public key as presence announces it; empty without one.
    QString OwnKey() const;
    QString OwnFingerprint() const;
    static QString FingerprintOf(const QString& AKey) { return Crypto::Seal::FingerprintOf(AKey); }
    TKeyring& Keyring() { return FKeyring; }
    const TKeyring& Keyring() const { return FKeyring; }

    // Where key changes are written for the administrator (the system log).
    void SetTrace(std::function<void(bool AWarning, const QString& ALine)> ATrace)
    {
        FTrace = std::move(ATrace);
    }
    void Trace(bool AWarning, const QString& ALine) const
    {
        if (FTrace)
            FTrace(AWarning, ALine);
    }

    // Whether messages to ALogin on APC go in plain text although this user has a key: the
    // correspondent was heard announcing no key, and none is pinned for him.
    bool IsPlainPeer(const QString& APC, const QString& ALogin) const
    {
        const auto announced = FKeyring.Announced(APC, ALogin);
        return HasKey() && announced && announced->isEmpty() && !FKeyring.Pinned(APC, ALogin);
    }

    // The administrator's demand that no plain message is sent or accepted.
    void SetRequired(bool ARequiredS) { FRequiredS = ARequiredS; }
    bool Required() const { return FRequiredS; }

    // A message to send: its datagram, and the check its receipt must pass.
    struct TOutgoing {
        QString Datagram;
        bool SealedS = false;
        // For a sealed message: whether a receipt proves that the recipient opened it.
        std::function<bool(const QString& ASeal)> ReceiptProof;
        QString Refusal; // not to be sent, and why (for the user)
    };
    // AMessage to ALogin on APC: sealed to the pinned key when the recipient announces it,
    // refused when the recipient announces another key or none any more, plain to a plain peer
    // (refused when the administrator demands sealing).
    TOutgoing Outgoing(const Protocol::TMessage& AMessage, const QString& ALogin,
                       const QString& APC, const QString& AName);

    // What a message that arrived proves.
    enum class TTrust {
        Plain,          // from a plain peer
        Verified,       // sealed with the pinned key
        KeyChanged,     // sealed with another key than the pinned one
        PlainFromKeyed, // in plain text, claiming an identity with a pinned key
        Refused,        // dropped without a receipt: not for this user, not to be opened,
                        // stale, or plain where the administrator demands sealing
    };
    struct TOpened {
        TTrust Trust = TTrust::Refused;
        QString Text;
        QString ReceiptSeal; // what the receipt carries for a sealed message
        QString Why;         // for Refused
    };
    TOpened Open(const TMessageItem& AItem);

    // The words a message of the trust ATrust from AName carries in front of its text, so that
    // what is shown and spoken says that its sender is not verified; empty when it is. The
    // words are those of the program's language when the message arrived; they are stored with
    // the message's text.
    static QString Warning(TTrust ATrust);
    // Whether ALine begins with such words, in German or in the language of the moment.
    static bool StartsWithWarning(const QString& ALine);

private:
    std::optional<QByteArray> Shared(const QString& AKey);

    QString FLogin;
    QString FPC;
    std::optional<TIdentity> FIdentity;
    TKeyring& FKeyring;
    std::function<qint64()> FNowMs;
    std::atomic<bool> FRequiredS = false;
    std::function<void(bool, const QString&)> FTrace;
    QMutex FSharedLock;
    QHash<QString, QByteArray> FShared; // the keys agreed with each peer key
};

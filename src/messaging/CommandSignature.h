#pragma once

#include "CommandKey.h"
#include "Sodium.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <functional>

// Remote commands signed with the administrator's private key. The signature travels in fields
// after the command's own, so a workstation that does not know them still reads "QL1|kick" and
// "QL1|update|30" as before:
//
//   "QL1|" Cmd "|" Arg "|S2|" Target "|" time "|" nonce "|" signature
//
// Target: the computer name of the one workstation the command is for, or "all"; time:
// milliseconds since 1970 (UTC); nonce: 16 random hexadecimal digits; signature: Ed25519 over
// everything before "|" signature, in Base64. Arg is empty for every command but "update".
namespace CommandSignature {

// How far a command's time may lie from the receiver's clock, either way.
constexpr qint64 WindowMs = 60000;
// The target of a command for every workstation that hears it.
inline const QString Everyone = QStringLiteral("all");

// The signed datagram of ACmd with AArg for ATarget.
QString Sign(const QString& ACmd, const QString& AArg, const QString& ATarget,
             const Crypto::Signing::TKeyPair& AKey, qint64 ATimeMs, const QString& ANonce);
// 16 hexadecimal digits from the system's random source.
QString NewNonce();

} // namespace CommandSignature

// The receiving side: whether a command datagram carries a valid signature of the
// administrator's key, is meant for this workstation, was made after it started and within the
// window, and was not seen before. Remembers the signatures of the last two windows (at most
// MaxKept), also across a restart when given a file, so that a captured command cannot be
// played again, whatever the clocks of the administrator's machine and the workstation say.
class TCommandVerifier {
public:
    enum class TResult {
        Valid,
        Unsigned,
        BadSignature,
        OtherTarget, // signed for another workstation
        BeforeStart, // signed before this workstation started
        Stale,
        Replayed,
        NoUsableKey, // the key is meant but cannot be used: nothing is obeyed
    };
    static constexpr int MaxKept = 4096;

    // ANowMs: the wall clock in milliseconds since 1970; the workstation counts as started now.
    explicit TCommandVerifier(std::function<qint64()> ANowMs = {});
    // The file the signatures of obeyed commands are kept in (in the data folder); those it
    // holds from the last two windows count as seen.
    void SetMemoryFile(const QString& AFileName);

    void SetKey(const TCommandKey& AKey) { FKey = AKey; }
    const TCommandKey& Key() const { return FKey; }
    // Whether commands are checked at all (a key is set, usable or not).
    bool Checks() const { return FKey.State != TCommandKey::TState::None; }
    // This workstation's computer name, which a command's target must name (or "all").
    void SetOwnName(const QString& AName) { FOwnName = AName; }
    void SetStartMs(qint64 AMs) { FStartMs = AMs; }
    // Checks the whole datagram text; a valid one is remembered and is Replayed the next time.
    TResult Verify(const QString& AText);

    static QString ResultText(TResult AResult);

private:
    void Forget(qint64 ANowMs);
    void Remember(const QByteArray& ASignature, qint64 AAtMs);
    void WriteMemory() const;

    std::function<qint64()> FNowMs;
    TCommandKey FKey;
    QString FOwnName;
    qint64 FStartMs = 0;
    QString FMemoryFile;
    struct TSeen {
        QByteArray Signature;
        qint64 At;
    };
    std::deque<TSeen> FOrder; // oldest first
    QHash<QByteArray, qint64> FSeen;
};

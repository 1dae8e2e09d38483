#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <functional>

// Remote commands signed with the administrator's shared key. The signature travels in fields
// after the command's own, so a workstation that does not know them still reads "QL1|kick" and
// "QL1|update|30" as before:
//
//   "QL1|" Cmd "|" Arg "|S1|" time "|" nonce "|" tag
//
// time: seconds since 1970 (UTC); nonce: 16 random hexadecimal digits; tag: HMAC-SHA256 with
// the key over everything before "|" tag, as 64 lower-case hexadecimal digits. Arg is empty for
// every command but "update".
namespace CommandSignature {

// How far a command's time may lie from the receiver's clock, either way.
constexpr qint64 WindowSecs = 60;

// The signed datagram of ACmd with AArg.
QString Sign(const QString& ACmd, const QString& AArg, const QByteArray& AKey, qint64 ATimeSecs,
             const QString& ANonce);
// 16 hexadecimal digits from the system's random source.
QString NewNonce();

} // namespace CommandSignature

// The receiving side: whether a command datagram carries a valid, fresh signature that was not
// seen before. Remembers the tags of the last two windows (at most MaxKept) so that a captured
// command cannot be played again.
class TCommandVerifier {
public:
    enum class TResult { Valid, Unsigned, BadTag, Stale, Replayed };
    static constexpr int MaxKept = 4096;

    // ANowSecs: the wall clock in seconds since 1970.
    explicit TCommandVerifier(std::function<qint64()> ANowSecs = {});

    // The administrator's key; empty: commands are not checked for a signature.
    void SetKey(const QByteArray& AKey) { FKey = AKey; }
    bool HasKey() const { return !FKey.isEmpty(); }
    // Checks the whole datagram text; a valid one is remembered and is Replayed the next time.
    TResult Verify(const QString& AText);

    static QString ResultText(TResult AResult);

private:
    std::function<qint64()> FNowSecs;
    QByteArray FKey;
    struct TSeen {
        QByteArray Tag;
        qint64 At;
    };
    std::deque<TSeen> FOrder; // oldest first
    QHash<QByteArray, qint64> FSeen;
};

/*
 * Signs remote commands for the sender and decides for the receiver whether one is obeyed. Verify
 * puts a datagram through its tests in a fixed order, from key and form over signature, target and
 * start time to repetition and age, and the first failed test gives the result. Accepted
 * signatures are kept twice, in FSeen for the lookup and in FOrder by age, and both must change
 * together. Key, own name and memory file are to be set before the first Verify.
 */
#include "CommandSignature.h"

#include "TextFiles.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString Scheme = QStringLiteral("S2");
} // namespace

namespace CommandSignature {

QString Sign(const QString& ACmd, const QString& AArg, const QString& ATarget,
             const Crypto::Signing::TKeyPair& AKey, qint64 ATimeMs, const QString& ANonce)
{
    // An empty AArg still takes its place, as in "QL1|kick||S2|...", because Verify counts the
    // fields. A '|' inside a field would make more than eight of them, and Verify would answer
    // Unsigned.
    const QString text = QStringList{QStringLiteral("QL1"),    ACmd,  AArg, Scheme, ATarget,
                                     QString::number(ATimeMs), ANonce}
                             .join(QLatin1Char('|'));
    return text + QLatin1Char('|') + Crypto::ToBase64(Crypto::Signing::Sign(AKey, text.toUtf8()));
}

QString NewNonce()
{
    // Padded with zeros to the full width: 255 becomes "00000000000000ff".
    const quint64 value = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
}

} // namespace CommandSignature

// FNowMs is declared before FStartMs in the class, so the clock is ready when the start time is
// read from it; the declarations must keep that order.
TCommandVerifier::TCommandVerifier(std::function<qint64()> ANowMs)
    : FNowMs(ANowMs ? std::move(ANowMs) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , FStartMs(FNowMs())
{
}

void TCommandVerifier::SetMemoryFile(const QString& AFileName)
{
    FMemoryFile = AFileName;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // "signature time" per line, oldest first; what cannot be read is passed over.
    while (!file.atEnd() && static_cast<int>(FOrder.size()) < MaxKept) {
        // An Ed25519 signature of 64 bytes is 88 Base64 characters; with a space and a 13-digit
        // time a line has 102, well within 256.
        const QList<QByteArray> parts = file.readLine(256).trimmed().split(' ');
        bool ok = false;
        const qint64 at = parts.value(1).toLongLong(&ok);
        const auto signature =
            Crypto::FromBase64(QString::fromLatin1(parts.value(0)), Crypto::Signing::SignatureSize);
        if (parts.size() == 2 && ok && signature && !FSeen.contains(*signature)) {
            FSeen.insert(*signature, at);
            FOrder.push_back({*signature, at});
        }
    }
    Forget(FNowMs());
}

// Entries carry the time of receipt, while a command may be dated one window ahead. One dated
// 1060000 and received at 1000000 stays in the window until 1120000, and by age its entry goes
// only after that. Stopping below MaxKept leaves room for the one that Remember adds.
void TCommandVerifier::Forget(qint64 ANowMs)
{
    // Signatures older than two windows can no longer pass as fresh: they are forgotten.
    while (!FOrder.empty() && (FOrder.front().At < ANowMs - 2 * CommandSignature::WindowMs ||
                               static_cast<int>(FOrder.size()) >= MaxKept)) {
        FSeen.remove(FOrder.front().Signature);
        FOrder.pop_front();
    }
}

void TCommandVerifier::Remember(const QByteArray& ASignature, qint64 AAtMs)
{
    FSeen.insert(ASignature, AAtMs);
    FOrder.push_back({ASignature, AAtMs});
    WriteMemory();
}

void TCommandVerifier::WriteMemory() const
{
    if (FMemoryFile.isEmpty())
        return;
    QByteArray data;
    for (const TSeen& seen : FOrder)
        data += seen.Signature.toBase64() + ' ' + QByteArray::number(seen.At) + '\n';
    try {
        ReplaceFile(FMemoryFile, data);
    } catch (const ETextFile&) {
        // The memory lasts as long as the program; the start time still guards a restart.
    }
}

TCommandVerifier::TResult TCommandVerifier::Verify(const QString& AText)
{
    if (FKey.State == TCommandKey::TState::Unusable)
        return TResult::NoUsableKey;
    const QStringList fields = AText.split(QLatin1Char('|'));
    // "QL1", Cmd, Arg, "S2", target, time, nonce, signature: exactly these.
    if (fields.size() != 8 || fields.at(3) != Scheme)
        return TResult::Unsigned;
    const auto signature = Crypto::FromBase64(fields.at(7), Crypto::Signing::SignatureSize);
    // Base64 has no '|', so the last one is the separator that Sign put before the signature.
    const QString signedPart = AText.left(AText.lastIndexOf(QLatin1Char('|')));
    if (!signature || FKey.State != TCommandKey::TState::Valid ||
        !Crypto::Signing::Verify(FKey.PublicKey, signedPart.toUtf8(), *signature))
        return TResult::BadSignature;
    // Target and time are read only now: before the signature is proven, anybody could have
    // written them.
    const QString& target = fields.at(4);
    if (target != CommandSignature::Everyone && target.compare(FOwnName, Qt::CaseInsensitive) != 0)
        return TResult::OtherTarget;
    bool ok = false;
    const qint64 at = fields.at(5).toLongLong(&ok);
    const qint64 now = FNowMs();
    if (!ok)
        return TResult::Stale;
    // A command of an earlier run (the "update" that restarted the program among them) is
    // never obeyed again: by its time, and where the administrator's clock runs ahead, by the
    // signatures kept across the restart.
    if (at < FStartMs)
        return TResult::BeforeStart;
    Forget(now);
    if (FSeen.contains(*signature))
        return TResult::Replayed;
    // Both edges count as inside: a difference of exactly 60000 ms passes.
    if (at < now - CommandSignature::WindowMs || at > now + CommandSignature::WindowMs)
        return TResult::Stale;
    // Only an accepted command is remembered, under the time of receipt and not its own.
    Remember(*signature, now);
    return TResult::Valid;
}

QString TCommandVerifier::ResultText(TResult AResult)
{
    switch (AResult) {
    case TResult::Valid:
        return QStringLiteral("signed");
    case TResult::Unsigned:
        return QStringLiteral("unsigned");
    case TResult::BadSignature:
        return QStringLiteral("wrong signature");
    case TResult::OtherTarget:
        return QStringLiteral("other workstation");
    case TResult::BeforeStart:
        return QStringLiteral("before start");
    case TResult::Stale:
        return QStringLiteral("stale");
    case TResult::Replayed:
        return QStringLiteral("replayed");
    case TResult::NoUsableKey:
        return QStringLiteral("unusable key");
    }
    return {};
}

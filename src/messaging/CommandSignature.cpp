#include "CommandSignature.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString Scheme = QStringLiteral("S1");

QByteArray Mac(const QByteArray& AKey, const QString& AText)
{
    return QMessageAuthenticationCode::hash(AText.toUtf8(), AKey, QCryptographicHash::Sha256)
        .toHex();
}

// Compares in time independent of where the first difference lies.
bool SameTag(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= static_cast<unsigned char>(A.at(i) ^ B.at(i));
    return diff == 0;
}

} // namespace

namespace CommandSignature {

QString Sign(const QString& ACmd, const QString& AArg, const QByteArray& AKey, qint64 ATimeSecs,
             const QString& ANonce)
{
    const QString text =
        QStringList{QStringLiteral("QL1"), ACmd, AArg, Scheme, QString::number(ATimeSecs), ANonce}
            .join(QLatin1Char('|'));
    return text + QLatin1Char('|') + QString::fromLatin1(Mac(AKey, text));
}

QString NewNonce()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
}

} // namespace CommandSignature

TCommandVerifier::TCommandVerifier(std::function<qint64()> ANowSecs)
    : FNowSecs(ANowSecs ? std::move(ANowSecs) : [] { return QDateTime::currentSecsSinceEpoch(); })
{
}

TCommandVerifier::TResult TCommandVerifier::Verify(const QString& AText)
{
    const QStringList fields = AText.split(QLatin1Char('|'));
    // "QL1", Cmd, Arg, "S1", time, nonce, tag: exactly these.
    if (fields.size() != 7 || fields.at(3) != Scheme)
        return TResult::Unsigned;
    const QByteArray tag = fields.at(6).toLatin1().toLower();
    const QString signedPart = AText.left(AText.lastIndexOf(QLatin1Char('|')));
    if (FKey.isEmpty() || !SameTag(tag, Mac(FKey, signedPart)))
        return TResult::BadTag;
    bool ok = false;
    const qint64 at = fields.at(4).toLongLong(&ok);
    const qint64 now = FNowSecs();
    if (!ok || at < now - CommandSignature::WindowSecs || at > now + CommandSignature::WindowSecs)
        return TResult::Stale;
    // Tags older than two windows can no longer pass as fresh: they are forgotten.
    while (!FOrder.empty() && (FOrder.front().At < now - 2 * CommandSignature::WindowSecs ||
                               static_cast<int>(FOrder.size()) >= MaxKept)) {
        FSeen.remove(FOrder.front().Tag);
        FOrder.pop_front();
    }
    if (FSeen.contains(tag))
        return TResult::Replayed;
    FSeen.insert(tag, now);
    FOrder.push_back({tag, now});
    return TResult::Valid;
}

QString TCommandVerifier::ResultText(TResult AResult)
{
    switch (AResult) {
    case TResult::Valid:
        return QStringLiteral("signed");
    case TResult::Unsigned:
        return QStringLiteral("unsigned");
    case TResult::BadTag:
        return QStringLiteral("wrong signature");
    case TResult::Stale:
        return QStringLiteral("stale");
    case TResult::Replayed:
        return QStringLiteral("replayed");
    }
    return {};
}

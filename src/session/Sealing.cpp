/*
 * Seals outgoing messages and opens arriving ones with a secret agreed from the own key pair and
 * the peer's public key, and judges the sender by what the keyring holds. Outgoing weighs the
 * pinned key against the announced one, then builds a plain datagram, a sealed one with a check
 * for its receipt, or a refusal. Open goes the other way, from addressee through decryption and
 * pinning to the time stamp, and yields text, trust and the seal for the receipt. Both take their
 * secret from Shared, whose cache is guarded by a mutex because they run on different threads.
 */
#include "Sealing.h"

#include "Sodium.h"
#include "UdpEndpoints.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>

namespace {
// Begins the proof in Outgoing and again in Open; the two must match byte for byte, or no receipt
// passes its check.
const QString ReceiptContext = QStringLiteral("QLS1|Angekommen|");
} // namespace

TSealing::TSealing(const QString& ALogin, const QString& APC, std::optional<TIdentity> AIdentity,
                   TKeyring& AKeyring, std::function<qint64()> ANowMs)
    : FLogin(ALogin)
    , FPC(APC)
    , FIdentity(std::move(AIdentity))
    , FKeyring(AKeyring)
    , FNowMs(ANowMs ? std::move(ANowMs) : [] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

QString TSealing::OwnKey() const
{
    return FIdentity ? Crypto::ToBase64(FIdentity->Keys.PublicKey) : QString();
}

QString TSealing::OwnFingerprint() const
{
    return FIdentity ? FIdentity->Fingerprint : QString();
}

// Empty without an own identity, when AKey does not decode, or when no secret can be agreed.
// Failures are not cached, so such a key is worked through again at the next call. The result is a
// copy and stays valid after the lock is released and the table cleared.
std::optional<QByteArray> TSealing::Shared(const QString& AKey)
{
    const QMutexLocker lock(&FSharedLock);
    if (!FIdentity)
        return std::nullopt;
    if (const auto it = FShared.constFind(AKey); it != FShared.cend())
        return *it;
    const auto peer = Crypto::FromBase64(AKey, Crypto::Seal::PublicKeySize);
    const auto shared = peer ? Crypto::Seal::SharedKey(FIdentity->Keys, *peer) : std::nullopt;
    if (!shared)
        return std::nullopt;
    // Bounded: a flood of made-up keys cannot grow it.
    if (FShared.size() >= 4096)
        FShared.clear();
    // The table is emptied whole at 4096 entries, before this insert; a secret lost that way is
    // simply agreed again when next needed.
    FShared.insert(AKey, *shared);
    return shared;
}

// A refusal leaves Datagram empty and fills Refusal. With K1 pinned: K1 announced or nothing heard
// seals to K1, K2 or an empty announcement refuses. With nothing pinned, an announced K2 is used,
// but this method does not pin it.
TSealing::TOutgoing TSealing::Outgoing(const Protocol::TMessage& AMessage, const QString& ALogin,
                                       const QString& APC, const QString& AName)
{
    TOutgoing out;
    const QString shown = AName.isEmpty() ? APC : AName;
    const auto pinned = FKeyring.Pinned(APC, ALogin);
    // Two different absences: no value means the peer was not heard, an empty string means he
    // announced that he has no key.
    const auto announced = FKeyring.Announced(APC, ALogin);
    QString key;
    if (pinned) {
        // Not heard (yet): the pinned key; heard, only the pinned key.
        if (announced && *announced != *pinned) {
            out.Refusal =
                announced->isEmpty()
                    ? QCoreApplication::translate(
                          "TSealing", "Nicht gesendet: %1 meldet sich ohne Schlüssel, obwohl "
                                      "bisher verschlüsselt wurde. Ob es wirklich %1 ist, "
                                      "lässt sich so nicht prüfen; unter \"Schlüssel prüfen\" "
                                      "kann das bewusst angenommen werden.")
                          .arg(shown)
                    : QCoreApplication::translate(
                          "TSealing", "Nicht gesendet: %1 meldet sich mit einem anderen "
                                      "Schlüssel als bisher. Bitte die Fingerabdrücke unter "
                                      "\"Schlüssel prüfen\" vergleichen und den neuen Schlüssel "
                                      "bewusst annehmen.")
                          .arg(shown);
            return out;
        }
        key = *pinned;
    } else if (announced && !announced->isEmpty()) {
        key = *announced;
    }
    // Also taken when the peer has a key but this user has none, since a secret needs both sides.
    if (key.isEmpty() || !FIdentity) {
        if (FRequiredS) {
            out.Refusal =
                FIdentity
                    ? QCoreApplication::translate("TSealing",
                                                  "Nicht gesendet: %1 verschlüsselt nicht, und der "
                                                  "Administrator erlaubt nur verschlüsselte "
                                                  "Nachrichten.")
                          .arg(shown)
                    : QCoreApplication::translate("TSealing",
                                                  "Nicht gesendet: Dieser Benutzer hat keinen "
                                                  "Schlüssel, und der Administrator erlaubt nur "
                                                  "verschlüsselte Nachrichten.");
            return out;
        }
        // ReceiptProof stays empty here; calling an empty std::function throws, so callers must
        // test it or SealedS first.
        out.Datagram = Protocol::BuildMessage(AMessage);
        return out;
    }
    const auto shared = Shared(key);
    // A key that yields no secret ends in a refusal, even where plain messages are allowed: there
    // is no falling back to plain text.
    if (!shared) {
        out.Refusal = QCoreApplication::translate(
                          "TSealing", "Nicht gesendet: Der Schlüssel von %1 ist unbrauchbar.")
                          .arg(shown);
        return out;
    }
    // The header travels readable in front of the payload and is also bound into the encryption as
    // associated data; Open must pass the same text to decrypt.
    const QString header = Protocol::SealedHeader(AMessage, ALogin, APC, OwnKey());
    // The time goes inside the sealed part, as in "1700000000000|Hallo". Open splits at the first
    // bar, so the text may contain bars itself.
    const QByteArray plain = QByteArray::number(FNowMs()) + '|' + AMessage.Text.toUtf8();
    const QByteArray sealed = Crypto::Seal::Encrypt(*shared, header.toUtf8(), plain);
    out.Datagram = header + QLatin1Char('|') + Z85::Encode(sealed);
    out.SealedS = true;
    // The receipt proves the opening of exactly this datagram: its nonce is in the proof.
    const QByteArray proof = (ReceiptContext + AMessage.MsgID + QLatin1Char('|')).toUtf8() +
                             sealed.left(Crypto::Seal::NonceSize).toBase64();
    // Captured by value: the receipt comes long after this call, when the cache may have been
    // cleared.
    const QByteArray sharedKey = *shared;
    out.ReceiptProof = [sharedKey, proof](const QString& ASeal) {
        const auto mac = Crypto::FromBase64(ASeal, Crypto::Seal::MacSize);
        return mac && Crypto::Seal::MacValid(sharedKey, proof, *mac);
    };
    return out;
}

// Trust starts as Refused, so the early returns only need to set Why.
TSealing::TOpened TSealing::Open(const TMessageItem& AItem)
{
    TOpened opened;
    if (!AItem.Sealed) {
        if (FRequiredS) {
            opened.Why = QStringLiteral("plain");
            return opened;
        }
        opened.Text = AItem.MsgText;
        opened.Trust =
            FKeyring.Pinned(AItem.PCR, AItem.UserNameR) ? TTrust::PlainFromKeyed : TTrust::Plain;
        return opened;
    }
    const Protocol::TSealed& sealed = *AItem.Sealed;
    // The login must match exactly, the computer name in any case.
    if (sealed.ToLogin != FLogin || sealed.ToPC.compare(FPC, Qt::CaseInsensitive) != 0) {
        opened.Why = QStringLiteral("not for this user");
        return opened;
    }
    const auto bytes = Z85::Decode(sealed.Payload);
    if (!FIdentity || !bytes) {
        opened.Why = QStringLiteral("cannot be opened");
        return opened;
    }
    // The key the message names opens it when it is the pinned one (verified), or when none is
    // pinned yet (pinned now, as the first key heard); any other key opens it as a changed key,
    // kept but not verified.
    const auto pinned = FKeyring.Pinned(AItem.PCR, AItem.UserNameR);
    std::optional<QByteArray> plain;
    QByteArray sharedKey;
    // The key is the one the message itself names, so a successful decryption alone does not say
    // it is the known one; the comparison with the pin below does.
    if (const auto shared = Shared(sealed.FromKey)) {
        plain = Crypto::Seal::Decrypt(*shared, sealed.Associated.toUtf8(), *bytes);
        sharedKey = *shared;
    }
    // Only a message that could be decrypted may pin its key. The condition groups as (no pin, or
    // pin equals key) ? Verified : KeyChanged.
    if (plain) {
        opened.Trust = !pinned || *pinned == sealed.FromKey ? TTrust::Verified : TTrust::KeyChanged;
        if (!pinned)
            FKeyring.Pin(AItem.PCR, AItem.UserNameR, sealed.FromKey);
    }
    if (!plain) {
        opened.Trust = TTrust::Refused;
        opened.Why = QStringLiteral("cannot be opened");
        return opened;
    }
    const qsizetype bar = plain->indexOf('|');
    bool ok = false;
    const qint64 at = plain->left(bar).toLongLong(&ok);
    const qint64 now = FNowMs();
    // Exactly 24 hours off, either way, still passes. The window is computed from the own clock,
    // so an extreme number from the sender cannot overflow the sum.
    if (bar < 0 || !ok || at < now - FreshMs || at > now + FreshMs) {
        opened.Trust = TTrust::Refused;
        opened.Why = QStringLiteral("stale");
        return opened;
    }
    opened.Text = QString::fromUtf8(plain->mid(bar + 1));
    // Must mirror the proof in Outgoing: context, message ID, bar, then the Base64 of the nonce
    // that leads the sealed bytes.
    const QByteArray proof = (ReceiptContext + AItem.MsgIDR + QLatin1Char('|')).toUtf8() +
                             bytes->left(Crypto::Seal::NonceSize).toBase64();
    opened.ReceiptSeal = Crypto::ToBase64(Crypto::Seal::Mac(sharedKey, proof));
    return opened;
}

namespace {
// The macro only marks the text for translation and leaves the German literal, which
// StartsWithWarning compares besides the translated one.
const char* const WarningLead = QT_TRANSLATE_NOOP("TSealing", "Achtung, Absender nicht bestätigt");
} // namespace

QString TSealing::Warning(TTrust ATrust)
{
    const QString lead = QCoreApplication::translate("TSealing", WarningLead);
    switch (ATrust) {
    case TTrust::KeyChanged:
        return lead + QCoreApplication::translate("TSealing", ": Schlüssel geändert. ");
    case TTrust::PlainFromKeyed:
        return lead + QCoreApplication::translate("TSealing", ": unverschlüsselt gesendet. ");
    default:
        return {};
    }
}

// Compares the lead alone, which both warnings share, so either kind is recognised.
bool TSealing::StartsWithWarning(const QString& ALine)
{
    return ALine.startsWith(QString::fromUtf8(WarningLead)) ||
           ALine.startsWith(QCoreApplication::translate("TSealing", WarningLead));
}

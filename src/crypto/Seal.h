#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Sealed messages between two workstations that both have a key: X25519 agrees a key per pair
// of workstations, XChaCha20-Poly1305 encrypts and authenticates each message bound to what
// the datagram says in the clear (sender, recipient, identifier), and HMAC-SHA-512-256 under
// the same key authenticates the receipt. Everything from libsodium.
namespace Crypto::Seal {

constexpr int PublicKeySize = 32;
constexpr int SecretKeySize = 32;
constexpr int SharedKeySize = 32;
constexpr int NonceSize = 24;
constexpr int TagSize = 16;
constexpr int MacSize = 32;

struct TKeyPair {
    QByteArray PublicKey;
    QByteArray SecretKey;
};
TKeyPair Generate();
// The pair of a secret key; nothing when it is not SecretKeySize bytes.
std::optional<TKeyPair> FromSecret(const QByteArray& ASecret);

// The key AOwn and the holder of APeerPublic share; the same from either side. Nothing for a
// public key of the wrong size or one that would make every shared key the same.
std::optional<QByteArray> SharedKey(const TKeyPair& AOwn, const QByteArray& APeerPublic);

// APlain encrypted under AKey, bound to AAssociated: a fresh nonce, then the ciphertext with
// its tag.
QByteArray Encrypt(const QByteArray& AKey, const QByteArray& AAssociated, const QByteArray& APlain);
// The plain text, when ASealed was encrypted under AKey bound to exactly AAssociated.
std::optional<QByteArray> Decrypt(const QByteArray& AKey, const QByteArray& AAssociated,
                                  const QByteArray& ASealed);

QByteArray Mac(const QByteArray& AKey, const QByteArray& AMessage);
bool MacValid(const QByteArray& AKey, const QByteArray& AMessage, const QByteArray& AMac);

// What a person reads aloud to compare a public key: five groups of five digits, from a hash
// of the key (about 83 bits).
QString Fingerprint(const QByteArray& APublicKey);
// The same of a key as it travels (Base64); empty when AKey is none.
QString FingerprintOf(const QString& AKey);

} // namespace Crypto::Seal

// Binary data as text that is valid UTF-8 and holds no "|": Z85 (85 printable characters, four
// bytes in five), with one leading digit that says how many bytes of padding the end holds.
// Denser than Base64, so that the longest message the datagrams allow fits sealed.
namespace Z85 {
QString Encode(const QByteArray& ABytes);
std::optional<QByteArray> Decode(const QString& AText);
} // namespace Z85

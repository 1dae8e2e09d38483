#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The cryptography Quillon uses, from libsodium. Keys and signatures travel and are stored as
// Base64 (the standard alphabet, with padding).
namespace Crypto {

// Whether the library could be started; every other function starts it first.
bool Ready();

// ASize bytes from the system's random source.
QByteArray RandomBytes(int ASize);

QString ToBase64(const QByteArray& ABytes);
// The bytes of AText (blanks around it ignored) when it is Base64 of exactly ASize bytes.
std::optional<QByteArray> FromBase64(const QString& AText, int ASize);

// Signatures (Ed25519): a seed of SeedSize bytes is the private key, from which its public
// key follows.
namespace Signing {
constexpr int SeedSize = 32;
constexpr int PublicKeySize = 32;
constexpr int SignatureSize = 64;

struct TKeyPair {
    QByteArray Seed;
    QByteArray PublicKey;
};
// A new key pair from the system's random source.
TKeyPair Generate();
// The pair of a seed; nothing when ASeed is not SeedSize bytes.
std::optional<TKeyPair> FromSeed(const QByteArray& ASeed);
// The signature of AMessage under AKey's seed.
QByteArray Sign(const TKeyPair& AKey, const QByteArray& AMessage);
// Whether ASignature is AMessage's under APublicKey (false for keys or signatures of the
// wrong size, and for weak public keys).
bool Verify(const QByteArray& APublicKey, const QByteArray& AMessage, const QByteArray& ASignature);
} // namespace Signing

// Compares in time independent of where the first difference lies.
bool SameBytes(const QByteArray& A, const QByteArray& B);

} // namespace Crypto

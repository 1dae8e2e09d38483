/*
 * Wraps libsodium for Qt's byte arrays. Each operation that needs the library calls Ready first,
 * and most answer a failed start with an empty result or false. FromBase64 and Signing also check
 * sizes before libsodium sees a pointer, because its functions take fixed-length buffers without a
 * length.
 */
#include "Sodium.h"

#include <sodium.h>

namespace Crypto {

bool Ready()
{
    // sodium_init is safe to call again and from several threads; 1 says it already ran.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray RandomBytes(int ASize)
{
    QByteArray bytes(ASize, Qt::Uninitialized);
    if (Ready())
        randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    return bytes;
}

QString ToBase64(const QByteArray& ABytes)
{
    return QString::fromLatin1(ABytes.toBase64());
}

std::optional<QByteArray> FromBase64(const QString& AText, int ASize)
{
    // Trimming also drops a line end read from a file. A character outside Latin-1 becomes "?",
    // which is not in the alphabet, so decoding stops there. For the single byte 0x41 just "QQ=="
    // passes, neither "QQ" nor "QR==".
    const QByteArray text = AText.trimmed().toLatin1();
    const auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Only the canonical form: the same bytes written again give the same text.
    if (!result || result.decoded.size() != ASize || result.decoded.toBase64() != text)
        return std::nullopt;
    return result.decoded;
}

bool SameBytes(const QByteArray& A, const QByteArray& B)
{
    // Different lengths answer at once; the constant time holds for contents of equal length.
    return A.size() == B.size() &&
           (A.isEmpty() ||
            sodium_memcmp(A.constData(), B.constData(), static_cast<size_t>(A.size())) == 0);
}

namespace Signing {

// The casts below hide buffer sizes from the compiler, so the header's numbers are tied to
// libsodium's here.
static_assert(SeedSize == crypto_sign_SEEDBYTES);
static_assert(PublicKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(SignatureSize == crypto_sign_BYTES);

TKeyPair Generate()
{
    return *FromSeed(RandomBytes(SeedSize));
}

std::optional<TKeyPair> FromSeed(const QByteArray& ASeed)
{
    if (ASeed.size() != SeedSize || !Ready())
        return std::nullopt;
    TKeyPair pair{ASeed, QByteArray(PublicKeySize, Qt::Uninitialized)};
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pair.PublicKey.data()), secret,
                             reinterpret_cast<const unsigned char*>(ASeed.constData()));
    // Unlike a plain memset, this wipe is not optimised away.
    sodium_memzero(secret, sizeof secret);
    return pair;
}

QByteArray Sign(const TKeyPair& AKey, const QByteArray& AMessage)
{
    // Filled because the call demands it. The secret key comes from the seed alone; AKey.PublicKey
    // is not consulted.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    QByteArray signature(SignatureSize, Qt::Uninitialized);
    if (AKey.Seed.size() != SeedSize || !Ready())
        return {};
    crypto_sign_seed_keypair(publicKey, secret,
                             reinterpret_cast<const unsigned char*>(AKey.Seed.constData()));
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(AMessage.constData()),
                         static_cast<unsigned long long>(AMessage.size()), secret);
    sodium_memzero(secret, sizeof secret);
    return signature;
}

bool Verify(const QByteArray& APublicKey, const QByteArray& AMessage, const QByteArray& ASignature)
{
    // Sizes come first: libsodium reads 32 and 64 bytes whatever the arrays hold.
    if (APublicKey.size() != PublicKeySize || ASignature.size() != SignatureSize || !Ready())
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(ASignature.constData()),
               reinterpret_cast<const unsigned char*>(AMessage.constData()),
               static_cast<unsigned long long>(AMessage.size()),
               reinterpret_cast<const unsigned char*>(APublicKey.constData())) == 0;
}

} // namespace Signing

} // namespace Crypto

/*
 * Wraps libsodium to agree keys, seal and authenticate messages and show fingerprints, and turns
 * bytes into Z85 text and back. SharedKey yields the key that Encrypt, Decrypt, Mac and MacValid
 * work with. Encrypt returns nonce, ciphertext and tag in one array, which Decrypt takes apart by
 * the same sizes. Secret, peer and shared keys of a wrong size are answered with an empty value,
 * nullopt or false before the library reads them.
 */
#include "Seal.h"

#include "Sodium.h"

#include <QStringList>

#include <sodium.h>

#include <array>

namespace Crypto::Seal {

// The header states the sizes as plain numbers and needs no sodium.h; the build stops here if one
// differs from the library's.
static_assert(PublicKeySize == crypto_scalarmult_BYTES);
static_assert(SecretKeySize == crypto_scalarmult_SCALARBYTES);
static_assert(NonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(TagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(SharedKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(MacSize == crypto_auth_BYTES && SharedKeySize == crypto_auth_KEYBYTES);

namespace {
const unsigned char* U(const QByteArray& A)
{
    return reinterpret_cast<const unsigned char*>(A.constData());
}
// data() detaches a shared QByteArray, so writing through this pointer leaves other copies alone.
// A const array picks the overload above and is not copied.
unsigned char* U(QByteArray& A)
{
    return reinterpret_cast<unsigned char*>(A.data());
}
} // namespace

TKeyPair Generate()
{
    return *FromSecret(RandomBytes(SecretKeySize));
}

std::optional<TKeyPair> FromSecret(const QByteArray& ASecret)
{
    if (ASecret.size() != SecretKeySize || !Ready())
        return std::nullopt;
    // The public half may start uninitialized because crypto_scalarmult_base fills all 32 bytes.
    TKeyPair pair{QByteArray(PublicKeySize, Qt::Uninitialized), ASecret};
    crypto_scalarmult_base(U(pair.PublicKey), U(ASecret));
    return pair;
}

std::optional<QByteArray> SharedKey(const TKeyPair& AOwn, const QByteArray& APeerPublic)
{
    if (APeerPublic.size() != PublicKeySize || AOwn.SecretKey.size() != SecretKeySize || !Ready())
        return std::nullopt;
    std::array<unsigned char, crypto_scalarmult_BYTES> point{};
    // Fails for a peer key of small order, which would give a point everyone knows.
    if (crypto_scalarmult(point.data(), U(AOwn.SecretKey), U(APeerPublic)) != 0)
        return std::nullopt;
    // Both public keys in a fixed order: the same key from either side, and bound to both.
    const bool ownFirst = AOwn.PublicKey < APeerPublic;
    // Whichever side computes this, the smaller public key in byte order comes first.
    const QByteArray& first = ownFirst ? AOwn.PublicKey : APeerPublic;
    const QByteArray& second = ownFirst ? APeerPublic : AOwn.PublicKey;
    static const QByteArray context("Quillon Siegel 1");
    QByteArray key(SharedKeySize, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, SharedKeySize);
    crypto_generichash_update(&state, U(context), static_cast<size_t>(context.size()));
    // Context, point, first and second key must keep this order on both workstations; any change
    // gives another key, and neither could open the other's messages.
    crypto_generichash_update(&state, point.data(), point.size());
    crypto_generichash_update(&state, U(first), static_cast<size_t>(first.size()));
    crypto_generichash_update(&state, U(second), static_cast<size_t>(second.size()));
    crypto_generichash_final(&state, U(key), SharedKeySize);
    // The raw point is no longer needed once hashed; sodium_memzero is not optimized away as a
    // plain memset could be.
    sodium_memzero(point.data(), point.size());
    return key;
}

QByteArray Encrypt(const QByteArray& AKey, const QByteArray& AAssociated, const QByteArray& APlain)
{
    if (AKey.size() != SharedKeySize || !Ready())
        return {};
    QByteArray sealed = RandomBytes(NonceSize);
    // Growing the array keeps the nonce in front. For 100 bytes of plain text it becomes 24 + 100
    // + 16 = 140.
    sealed.resize(NonceSize + APlain.size() + TagSize);
    unsigned long long length = 0;
    // AAssociated is authenticated but not stored in the result, so the receiver must supply the
    // same bytes itself. The nullptr is a parameter this cipher does not use.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        U(sealed) + NonceSize, &length, U(APlain), static_cast<unsigned long long>(APlain.size()),
        U(AAssociated), static_cast<unsigned long long>(AAssociated.size()), nullptr, U(sealed),
        U(AKey));
    // length counts ciphertext and tag, 116 in the example, without the nonce.
    sealed.resize(NonceSize + static_cast<qsizetype>(length));
    return sealed;
}

std::optional<QByteArray> Decrypt(const QByteArray& AKey, const QByteArray& AAssociated,
                                  const QByteArray& ASealed)
{
    // 40 bytes is the least, the seal of an empty text; the check also keeps the size below from
    // going negative.
    if (AKey.size() != SharedKeySize || ASealed.size() < NonceSize + TagSize || !Ready())
        return std::nullopt;
    QByteArray plain(ASealed.size() - NonceSize - TagSize, Qt::Uninitialized);
    unsigned long long length = 0;
    // Fails when key, nonce, ciphertext, tag or associated data do not match; the buffer is then
    // dropped without being returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            U(plain), &length, nullptr, U(ASealed) + NonceSize,
            static_cast<unsigned long long>(ASealed.size() - NonceSize), U(AAssociated),
            static_cast<unsigned long long>(AAssociated.size()), U(ASealed), U(AKey)) != 0)
        return std::nullopt;
    plain.resize(static_cast<qsizetype>(length));
    return plain;
}

QByteArray Mac(const QByteArray& AKey, const QByteArray& AMessage)
{
    QByteArray mac(MacSize, Qt::Uninitialized);
    if (AKey.size() != SharedKeySize || !Ready())
        return {};
    crypto_auth(U(mac), U(AMessage), static_cast<unsigned long long>(AMessage.size()), U(AKey));
    return mac;
}

bool MacValid(const QByteArray& AKey, const QByteArray& AMessage, const QByteArray& AMac)
{
    // The sizes are checked first because crypto_auth_verify reads 32 bytes from both key and code
    // whatever the arrays hold. It compares in constant time.
    return AKey.size() == SharedKeySize && AMac.size() == MacSize && Ready() &&
           crypto_auth_verify(U(AMac), U(AMessage),
                              static_cast<unsigned long long>(AMessage.size()), U(AKey)) == 0;
}

QString Fingerprint(const QByteArray& APublicKey)
{
    if (!Ready())
        return {};
    static const QByteArray context("Quillon Fingerabdruck 1");
    // Five groups of eight bytes each.
    std::array<unsigned char, 40> hash{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, hash.size());
    crypto_generichash_update(&state, U(context), static_cast<size_t>(context.size()));
    crypto_generichash_update(&state, U(APublicKey), static_cast<size_t>(APublicKey.size()));
    crypto_generichash_final(&state, hash.data(), hash.size());
    // Each group from eight bytes of the hash: the remainder's bias is far below one in 10^13.
    QStringList groups;
    for (int g = 0; g < 5; ++g) {
        quint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | hash[static_cast<size_t>(g * 8 + i)];
        // Leading zeros are kept: a remainder of 42 shows as 00042, so each group has five digits.
        groups << QStringLiteral("%1").arg(value % 100000, 5, 10, QLatin1Char('0'));
    }
    return groups.join(QLatin1Char(' '));
}

QString FingerprintOf(const QString& AKey)
{
    const auto key = FromBase64(AKey, PublicKeySize);
    return key ? Fingerprint(*key) : QString();
}

} // namespace Crypto::Seal

namespace Z85 {

namespace {
// A character's place is its digit value: '0' is 0, 'a' 10, 'A' 36, '.' 62 and '#' 84. Encode and
// Values both rely on this order.
constexpr char Alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                            ".-:+=^!/*?&<>()[]{}@%$#";
// 85 characters and the terminating zero.
static_assert(sizeof Alphabet == 86);

const std::array<int, 128>& Values()
{
    static const std::array<int, 128> values = [] {
        std::array<int, 128> table{};
        // -1 marks characters outside the alphabet, which Decode refuses.
        table.fill(-1);
        for (int i = 0; i < 85; ++i)
            table[static_cast<size_t>(Alphabet[i])] = i;
        return table;
    }();
    return values;
}
} // namespace

QString Encode(const QByteArray& ABytes)
{
    // The outer remainder turns 4 into 0 for whole blocks: 8 bytes need no padding, 5 bytes need 3
    // and give 1 + 2 * 5 = 11 characters. Empty input gives just "0".
    const int padding = static_cast<int>((4 - ABytes.size() % 4) % 4);
    QByteArray bytes = ABytes;
    bytes.append(padding, '\0');
    QString text;
    text.reserve(1 + bytes.size() / 4 * 5);
    text += QLatin1Char(static_cast<char>('0' + padding));
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        quint32 value = 0;
        for (int j = 0; j < 4; ++j)
            value = (value << 8) | static_cast<unsigned char>(bytes.at(i + j));
        char block[5];
        // Filled from the back, as the remainder yields the lowest digit first: the bytes 0, 0, 0,
        // 86 give "00011".
        for (int j = 4; j >= 0; --j) {
            block[j] = Alphabet[value % 85];
            value /= 85;
        }
        text += QLatin1String(block, 5);
    }
    return text;
}

std::optional<QByteArray> Decode(const QString& AText)
{
    // Valid lengths are 1, 6, 11 and so on: the padding digit and blocks of five.
    if (AText.isEmpty() || (AText.size() - 1) % 5 != 0)
        return std::nullopt;
    const int padding = AText.at(0).unicode() - u'0';
    // A lone digit other than 0 would announce padding with no bytes to take it from.
    if (padding < 0 || padding > 3 || (padding > 0 && AText.size() == 1))
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve((AText.size() - 1) / 5 * 4);
    for (qsizetype i = 1; i < AText.size(); i += 5) {
        // 64 bits, because five digits reach 85^5 - 1 = 4437053124, more than 32 bits hold.
        quint64 value = 0;
        for (int j = 0; j < 5; ++j) {
            const char16_t c = AText.at(i + j).unicode();
            // The range is checked before the lookup, since the table has only 128 entries.
            const int digit = c < 128 ? Values()[c] : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 85 + static_cast<quint64>(digit);
        }
        // No four bytes encode to such a value, so "#####" is refused instead of being cut to 32
        // bits.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        for (int j = 3; j >= 0; --j)
            bytes.append(static_cast<char>((value >> (8 * j)) & 0xFF));
    }
    // The padding must be zeros, so that every byte string has one text only.
    for (int i = 0; i < padding; ++i)
        if (bytes.at(bytes.size() - 1 - i) != '\0')
            return std::nullopt;
    bytes.chop(padding);
    return bytes;
}

} // namespace Z85

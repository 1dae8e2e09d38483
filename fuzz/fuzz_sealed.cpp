// A received message datagram opened as the program opens it: a sealed one decoded and tried
// against the keys, a plain one judged by the pinned keys. Nothing from the wire may crash it,
// and what Z85 decodes it encodes back to the same text.
#include "Keyring.h"
#include "Protocol.h"
#include "Sealing.h"
#include "Sodium.h"
#include "UdpEndpoints.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QByteArray data(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    const auto text = Protocol::DecodeDatagram(data);
    if (!text)
        return 0;
    static TKeyring keys;
    static TSealing sealing(
        QStringLiteral("bert"), QStringLiteral("PCB"),
        [] {
            TIdentity identity;
            identity.Keys = *Crypto::Seal::FromSecret(QByteArray(32, '\x42'));
            return identity;
        }(),
        keys, [] { return qint64(1800000000000); });
    static const bool pinned = [] {
        keys.Pin(QStringLiteral("PCA"), QStringLiteral("anna"),
                 Crypto::ToBase64(Crypto::Seal::FromSecret(QByteArray(32, '\x41'))->PublicKey));
        return true;
    }();
    (void)pinned;
    const TMessageItem item = MessageItemFromText(*text);
    if (item.Sealed)
        if (const auto bytes = Z85::Decode(item.Sealed->Payload);
            bytes && Z85::Encode(*bytes) != item.Sealed->Payload)
            std::abort();
    const TSealing::TOpened opened = sealing.Open(item);
    if (opened.Trust == TSealing::TTrust::Refused && !opened.Text.isEmpty())
        std::abort();
    return 0;
}

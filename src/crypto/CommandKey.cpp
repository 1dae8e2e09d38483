/*
 * Turns the administrator's key text into a TCommandKey that is either Valid with the decoded
 * bytes or Unusable with a readable reason; neither function here yields the state None.
 */
#include "CommandKey.h"

#include "Sodium.h"
#include <QCoreApplication>

TCommandKey ParseCommandKey(const QString& AText, const QString& AWhere)
{
    if (const auto key = Crypto::FromBase64(AText, Crypto::Signing::PublicKeySize))
        return TCommandKey{TCommandKey::TState::Valid, *key, {}};
    return UnusableCommandKey(
        QCoreApplication::translate(
            "TCommandKey", "Der Wert \"Befehlspruefschluessel\" in %1 ist kein öffentlicher "
                           "Schlüssel (erwartet: 32 Bytes in Base64, wie quillonctl keygen ihn "
                           "ausgibt).")
            .arg(AWhere));
}

TCommandKey UnusableCommandKey(const QString& AProblem)
{
    // PublicKey stays empty, so only State and Problem carry meaning.
    return TCommandKey{TCommandKey::TState::Unusable, {}, AProblem};
}

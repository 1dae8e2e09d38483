#pragma once

#include "Seal.h"

#include <QString>
#include <optional>

// The user's long-term key pair: made at the first start, kept in the data folder in a file
// only its owner may read, announced in presence, and shown as a fingerprint to compare.
struct TIdentity {
    Crypto::Seal::TKeyPair Keys;
    QString Fingerprint;
    bool Created = false; // made in this start
    QString Problem;      // what happened to a file that could not be used, for the user
};

// The identity of the key file AFileName; a new one (written there, 0600) when the file is
// missing. A file that cannot be used is kept beside as AFileName + ".defekt" and replaced.
// Nothing when no key can be kept (the folder cannot be written).
std::optional<TIdentity> LoadOrCreateIdentity(const QString& AFileName);

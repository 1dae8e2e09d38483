/*
 * Loads the user's key pair from a small text file, or makes and stores a new one. The file holds
 * a header line and the secret key in Base64; the public key is derived again at each load. Read
 * tells separately whether the file exists, so that LoadOrCreateIdentity can distinguish a first
 * start from a file it must set aside before Write.
 */
#include "Identity.h"

#include "Sodium.h"

#include <QFile>

#include <QCoreApplication>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Header("Quillon-Identitaet 1");

std::optional<Crypto::Seal::TKeyPair> Read(const QString& AFileName, bool& AExists)
{
    // AExists is set before the first return, so it is valid for the caller even when nothing
    // could be read.
    QFile file(AFileName);
    AExists = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.readLine(64).trimmed() != Header)
        return std::nullopt;
    const auto secret =
        Crypto::FromBase64(QString::fromLatin1(file.readLine(128)), Crypto::Seal::SecretKeySize);
    return secret ? Crypto::Seal::FromSecret(*secret) : std::nullopt;
}

// Written whole beside the file, readable by its owner alone from the first byte, then renamed.
bool Write(const QString& AFileName, const Crypto::Seal::TKeyPair& AKeys)
{
    const QByteArray target = QFile::encodeName(AFileName);
    const QByteArray temporary = target + ".neu";
    ::unlink(temporary.constData());
    // O_EXCL refuses a name that exists, which is why a leftover temporary file is unlinked first.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray data = Header + '\n' + AKeys.SecretKey.toBase64() + '\n';
    // The umask may take bits from open's mode; fchmod sets exactly 0600. A short write counts as
    // failure, and fsync comes before the rename so that the final name does not stand for
    // unwritten data.
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, data.constData(), static_cast<size_t>(data.size())) ==
                  static_cast<ssize_t>(data.size()) &&
              ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace

std::optional<TIdentity> LoadOrCreateIdentity(const QString& AFileName)
{
    TIdentity identity;
    bool exists = false;
    if (const auto keys = Read(AFileName, exists)) {
        identity.Keys = *keys;
    } else {
        if (exists) {
            const QString aside = AFileName + QStringLiteral(".defekt");
            // QFile::rename does not overwrite, so an older file set aside has to go first; only
            // the latest is kept.
            QFile::remove(aside);
            QFile::rename(AFileName, aside);
            identity.Problem =
                QCoreApplication::translate(
                    "TIdentity", "Der Schlüssel dieses Benutzers (%1) war nicht lesbar und wurde "
                                 "durch einen neuen ersetzt; die alte Datei liegt als %2 daneben. "
                                 "Die Gesprächspartner sehen einen geänderten Schlüssel.")
                    .arg(AFileName, aside);
        }
        identity.Keys = Crypto::Seal::Generate();
        identity.Created = true;
        // A key that could not be stored is not used: the next start could not load it again.
        if (!Write(AFileName, identity.Keys))
            return std::nullopt;
    }
    identity.Fingerprint = Crypto::Seal::Fingerprint(identity.Keys.PublicKey);
    return identity;
}

/*
 * Remembers two keys per identity: the one pinned and the one announced last. The constructor
 * fills the pins from the file; after that announcements arrive through Heard, which compares them
 * with the pin, and Accept turns an announcement into the pin. Changes only raise FChangedS, so
 * nothing reaches the disk until SaveIfChanged is called, and Flush waits for that write.
 */
#include "Keyring.h"

#include "TextFiles.h"

#include <QFile>
#include <QMutexLocker>
#include <QStringList>

TKeyring::TKeyring(const QString& AFileName)
    : FFileName(AFileName)
{
    // Without a file name there is no writer, and SaveIfChanged and Flush then do nothing.
    if (!AFileName.isEmpty())
        FWriter = std::make_unique<TLogWriter>(TLogWriter::TMode::InBackground);
    QFile file(AFileName);
    if (AFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // "PC|login|key" per line; a line that cannot be read is passed over.
    while (!file.atEnd() && FPinned.size() < MaxPinned) {
        const QStringList fields =
            QString::fromUtf8(file.readLine(4096)).trimmed().split(QLatin1Char('|'));
        if (fields.size() != 3 || fields.at(0).isEmpty() || fields.at(2).size() != 44)
            continue;
        // Of two lines for one identity the later one counts.
        FPinned.insert(Key(fields.at(0), fields.at(1)), {fields.at(0), fields.at(1), fields.at(2)});
    }
}

TKeyring::~TKeyring() = default;

// The computer name counts without regard to case, the login with it: "pc7" and "PC7" share an
// entry, "anna" and "Anna" do not. The separator keeps "AB" + "C" apart from "A" + "BC".
QString TKeyring::Key(const QString& APC, const QString& ALogin)
{
    return APC.toUpper() + QChar(u'\x1f') + ALogin;
}

TKeyring::TVerdict TKeyring::Heard(const QString& APC, const QString& ALogin, const QString& AKey,
                                   bool& APinnedNowS)
{
    const QMutexLocker lock(&FLock);
    APinnedNowS = false;
    const QString key = Key(APC, ALogin);
    // Made-up names cannot grow the memory without end: who announces comes again within
    // seconds.
    if (FAnnounced.size() >= 4 * MaxPinned && !FAnnounced.contains(key))
        FAnnounced.clear();
    // Noted whatever the verdict, even an empty key, since Accept takes its key from here.
    FAnnounced.insert(key, AKey);
    const auto pinned = FPinned.constFind(key);
    if (pinned == FPinned.cend()) {
        if (AKey.isEmpty())
            return TVerdict::Unknown;
        if (FPinned.size() < MaxPinned) {
            FPinned.insert(key, {APC, ALogin, AKey});
            FChangedS = true;
            APinnedNowS = true;
        }
        return TVerdict::Pinned;
    }
    if (AKey.isEmpty())
        return TVerdict::Withdrawn;
    return pinned->Key == AKey ? TVerdict::Pinned : TVerdict::Changed;
}

std::optional<QString> TKeyring::Pinned(const QString& APC, const QString& ALogin) const
{
    const QMutexLocker lock(&FLock);
    const auto it = FPinned.constFind(Key(APC, ALogin));
    if (it == FPinned.cend())
        return std::nullopt;
    return it->Key;
}

std::optional<QString> TKeyring::Announced(const QString& APC, const QString& ALogin) const
{
    const QMutexLocker lock(&FLock);
    const auto it = FAnnounced.constFind(Key(APC, ALogin));
    if (it == FAnnounced.cend())
        return std::nullopt;
    return *it;
}

void TKeyring::Pin(const QString& APC, const QString& ALogin, const QString& AKey)
{
    const QMutexLocker lock(&FLock);
    const QString key = Key(APC, ALogin);
    if (AKey.isEmpty())
        FPinned.remove(key);
    else if (FPinned.contains(key) || FPinned.size() < MaxPinned)
        FPinned.insert(key, {APC, ALogin, AKey});
    FChangedS = true;
}

// The calls below take FLock again, which works only because it is recursive. An empty
// announcement equals a missing pin, so it is refused there, but removes an existing pin.
bool TKeyring::Accept(const QString& APC, const QString& ALogin)
{
    const QMutexLocker lock(&FLock);
    const auto announced = Announced(APC, ALogin);
    if (!announced || *announced == Pinned(APC, ALogin).value_or(QString()))
        return false;
    Pin(APC, ALogin, *announced);
    return true;
}

void TKeyring::SaveIfChanged()
{
    QByteArray data;
    {
        const QMutexLocker lock(&FLock);
        if (!FChangedS || !FWriter)
            return;
        for (const TPin& pin : std::as_const(FPinned))
            data += (pin.PC + QLatin1Char('|') + pin.Login + QLatin1Char('|') + pin.Key).toUtf8() +
                    '\n';
        // Cleared under the lock that covered the copy: a pin made during the write raises it
        // again and is saved next time.
        FChangedS = false;
    }
    FWriter->Save(
        FFileName,
        [file = FFileName, data] {
            try {
                ReplaceFile(file, data);
                return true;
            } catch (const ETextFile&) {
                return false;
            }
        },
        [this](bool ASavedS) {
            if (ASavedS)
                return;
            const QMutexLocker lock(&FLock);
            FChangedS = true;
        });
}

void TKeyring::Flush()
{
    if (FWriter)
        FWriter->Flush();
}

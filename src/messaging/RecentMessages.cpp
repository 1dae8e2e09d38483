#include "RecentMessages.h"

#include "PrivateFiles.h"
#include "TextFiles.h"

#include <QCryptographicHash>

TRecentMessages::TRecentMessages(const QString& AFileName)
    : FFileName(AFileName)
{
}

TRecentMessages::~TRecentMessages() = default;

QByteArray TRecentMessages::Key(const QString& AUserName, const QString& APC, const QString& AMsgID,
                                const QString& AText)
{
    // A sender's copies carry its fields exactly as the first did; the text is kept as a
    // digest, so a long message costs no more than a short one.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString* field : {&AUserName, &APC, &AMsgID, &AText}) {
        const QByteArray bytes = field->toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return hash.result().left(16);
}

void TRecentMessages::Prepare(qint64 ANowMs)
{
    if (!FLoadedS)
        Load(ANowMs);
    while (!FOrder.empty() && ANowMs - FOrder.front().At > KeepMs) {
        FKnown.remove(FOrder.front().Key);
        FOrder.pop_front();
    }
}

bool TRecentMessages::Known(const QString& AUserName, const QString& APC, const QString& AMsgID,
                            const QString& AText, qint64 ANowMs)
{
    if (AMsgID.isEmpty())
        return false;
    Prepare(ANowMs);
    const QByteArray key = Key(AUserName, APC, AMsgID, AText);
    if (!FKnown.contains(key))
        return false;
    Keep(key, ANowMs);
    Write(FOrder.back());
    return true;
}

void TRecentMessages::Note(const QString& AUserName, const QString& APC, const QString& AMsgID,
                           const QString& AText, qint64 ANowMs)
{
    if (AMsgID.isEmpty())
        return;
    Prepare(ANowMs);
    Keep(Key(AUserName, APC, AMsgID, AText), ANowMs);
    Write(FOrder.back());
}

bool TRecentMessages::SeenBefore(const QString& AUserName, const QString& APC,
                                 const QString& AMsgID, const QString& AText, qint64 ANowMs)
{
    if (Known(AUserName, APC, AMsgID, AText, ANowMs))
        return true;
    Note(AUserName, APC, AMsgID, AText, ANowMs);
    return false;
}

void TRecentMessages::Keep(const QByteArray& AKey, qint64 AAt)
{
    const auto known = FKnown.find(AKey);
    if (known != FKnown.end()) {
        FOrder.erase(known.value());
        FKnown.erase(known);
    }
    while (static_cast<int>(FOrder.size()) >= MaxKept) {
        FKnown.remove(FOrder.front().Key);
        FOrder.pop_front();
    }
    FOrder.push_back({AKey, AAt});
    FKnown.insert(AKey, std::prev(FOrder.end()));
}

void TRecentMessages::Load(qint64 ANowMs)
{
    FLoadedS = true;
    if (FFileName.isEmpty())
        return;
    QFile file(FFileName);
    if (file.open(QIODevice::ReadOnly)) {
        // One line per sighting, "<digest in hex> <milliseconds>", in the order noted; a line
        // cut short by the end of the program is skipped.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const qint64 at = parts.size() == 2 ? parts.at(1).toLongLong(&ok) : 0;
            const QByteArray key = QByteArray::fromHex(parts.value(0));
            if (!ok || key.size() != 16 || parts.at(0).size() != 32)
                continue;
            if (ANowMs - at <= KeepMs)
                Keep(key, at);
        }
        file.close();
    }
    Compact();
}

void TRecentMessages::Write(const TEntry& AEntry)
{
    if (FFileName.isEmpty())
        return;
    if (FLinesInFile >= 2 * MaxKept)
        Compact();
    if (!FFile) {
        FFile = std::make_unique<QFile>(FFileName);
        if (!FFile->open(QIODevice::WriteOnly | QIODevice::Append)) {
            // Without the file the memory lasts as long as the program.
            FFile.reset();
            return;
        }
        PrivateFiles::SecureFile(FFileName);
    }
    FFile->write(AEntry.Key.toHex() + ' ' + QByteArray::number(AEntry.At) + '\n');
    FFile->flush();
    ++FLinesInFile;
}

void TRecentMessages::Compact()
{
    FFile.reset();
    QByteArray data;
    for (const TEntry& entry : FOrder)
        data += entry.Key.toHex() + ' ' + QByteArray::number(entry.At) + '\n';
    try {
        ReplaceFile(FFileName, data);
        FLinesInFile = static_cast<int>(FOrder.size());
    } catch (const ETextFile&) {
        // The old file stays; the memory lasts as long as the program.
    }
}

#include "RecentMessages.h"

#include "PrivateFiles.h"
#include "TextFiles.h"

#include <QCryptographicHash>
#include <utility>

TRecentMessages::TRecentMessages(const QString& AFileName)
    : FFileName(AFileName)
{
}

TRecentMessages::~TRecentMessages()
{
    WriteNoted();
}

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
    Noted();
    return true;
}

void TRecentMessages::Note(const QString& AUserName, const QString& APC, const QString& AMsgID,
                           const QString& AText, qint64 ANowMs)
{
    if (AMsgID.isEmpty())
        return;
    Prepare(ANowMs);
    Keep(Key(AUserName, APC, AMsgID, AText), ANowMs);
    Noted();
}

bool TRecentMessages::SeenBefore(const QString& AUserName, const QString& APC,
                                 const QString& AMsgID, const QString& AText, qint64 ANowMs)
{
    const bool known = Known(AUserName, APC, AMsgID, AText, ANowMs);
    if (!known)
        Note(AUserName, APC, AMsgID, AText, ANowMs);
    WriteNoted();
    return known;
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

void TRecentMessages::WriteNoted()
{
    if (FUnwritten.empty())
        return;
    const std::vector<TEntry> entries = std::exchange(FUnwritten, {});
    if (FFileName.isEmpty())
        return;
    if (FLinesInFile >= 2 * MaxKept) {
        Compact(); // holds the memory as it is now, these entries included
        return;
    }
    if (!FFile) {
        FFile = std::make_unique<QFile>(FFileName);
        if (!FFile->open(QIODevice::WriteOnly | QIODevice::Append)) {
            // Without the file the memory lasts as long as the program.
            FFile.reset();
            return;
        }
        PrivateFiles::SecureFile(FFileName);
    }
    QByteArray lines;
    for (const TEntry& entry : entries)
        lines += entry.Key.toHex() + ' ' + QByteArray::number(entry.At) + '\n';
    FFile->write(lines);
    FFile->flush();
    FLinesInFile += static_cast<int>(entries.size());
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

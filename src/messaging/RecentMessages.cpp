#include "RecentMessages.h"

#include <QCryptographicHash>

bool TRecentMessages::SeenBefore(const QString& AUserName, const QString& APC,
                                 const QString& AMsgID, const QString& AText, qint64 ANowMs)
{
    // A sender's copies carry its fields exactly as the first did; the text is kept as a
    // digest, so a long message costs no more than a short one.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString* field : {&AUserName, &APC, &AMsgID, &AText}) {
        const QByteArray bytes = field->toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    const QByteArray key = hash.result();
    while (!FOrder.empty() &&
           (ANowMs - FOrder.front().At > KeepMs || static_cast<int>(FOrder.size()) >= MaxKept)) {
        FKnown.remove(FOrder.front().Key);
        FOrder.pop_front();
    }
    if (FKnown.contains(key))
        return true;
    FKnown.insert(key);
    FOrder.push_back({key, ANowMs});
    return false;
}

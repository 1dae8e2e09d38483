#include "LogFileName.h"

#include <QCryptographicHash>

namespace {

// File names are limited to 255 bytes; ".log" and a temporary suffix of the atomic save need room.
constexpr qsizetype MaxBaseBytes = 200;

bool Ordinary(QChar AChar)
{
    const char16_t u = AChar.unicode();
    if (u == '-' || u == '_' || u == '.' || u == ' ')
        return true;
    if (u < 0x80)
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    return AChar.isLetterOrNumber() && !AChar.isSurrogate();
}

// AText escaped; AAtStart: it begins the name (a leading dot is escaped); AUnderscoreS: "_" is
// escaped too.
QString Escape(const QString& AText, bool AAtStart, bool AUnderscoreS)
{
    QString out;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (Ordinary(c) && !(AAtStart && i == 0 && c == QLatin1Char('.')) &&
            !(AUnderscoreS && c == QLatin1Char('_'))) {
            out += c;
            continue;
        }
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate())
            one += AText.at(++i);
        for (const char b : one.toUtf8())
            out += QStringLiteral("%%1")
                       .arg(static_cast<quint8>(b), 2, 16, QLatin1Char('0'))
                       .toUpper();
    }
    return out;
}

// The name of a pair; APCUnderscoreS: "_" in the computer name escaped.
QString BaseName(const QString& AUserName, const QString& APC, bool APCUnderscoreS)
{
    // The digest of an over-long name tells the pairs apart as the name does.
    QString pc = APC;
    if (APCUnderscoreS)
        pc.replace(QLatin1Char('%'), QLatin1String("%25"))
            .replace(QLatin1Char('_'), QLatin1String("%5F"));
    const QString key = AUserName + QLatin1Char('_') + pc;
    QString name =
        Escape(AUserName, true, false) + QLatin1Char('_') + Escape(APC, false, APCUnderscoreS);
    if (name.toUtf8().size() <= MaxBaseBytes)
        return name;
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    while (name.toUtf8().size() > MaxBaseBytes - 17)
        name.chop(1);
    // Never cut inside an escape.
    const qsizetype percent = name.lastIndexOf(QLatin1Char('%'));
    if (percent >= 0 && percent > name.size() - 3)
        name.truncate(percent);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name + QLatin1Char('~') + digest;
}

} // namespace

QString LogFileBaseName(const QString& AUserName, const QString& APC)
{
    return BaseName(AUserName, APC, true);
}

QString LegacyLogFileBaseName(const QString& AUserName, const QString& APC)
{
    return BaseName(AUserName, APC, false);
}

bool IsSafeLogBaseName(const QString& ABaseName)
{
    if (ABaseName.isEmpty() || ABaseName.startsWith(QLatin1Char('.')) ||
        ABaseName.toUtf8().size() > MaxBaseBytes)
        return false;
    for (const QChar c : ABaseName)
        if (!Ordinary(c) && c != QLatin1Char('%') && c != QLatin1Char('~'))
            return false;
    return true;
}

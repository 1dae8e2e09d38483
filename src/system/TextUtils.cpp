/*
 * Small, stateless text helpers: two filters for names and message text received from elsewhere,
 * and a few for trimming, quoting, link names and captions.
 */
#include "TextUtils.h"

QString TrimBlanksAndControls(const QString& AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size() - 1;
    while (first <= last && AText.at(first).unicode() <= 0x20)
        ++first;
    // In a text of blanks only, the first loop has already passed last: three blanks give first 3
    // and last 2, so this loop does not run and mid returns an empty string.
    while (last >= first && AText.at(last).unicode() <= 0x20)
        --last;
    return AText.mid(first, last - first + 1);
}

QString CleanReceivedName(const QString& AName)
{
    QString name;
    name.reserve(AName.size());
    for (const QChar c : AName) {
        // Other_Control also covers U+007F to U+009F, which CleanReceivedText lets through.
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line &&
            category != QChar::Separator_Paragraph)
            name += c;
    }
    // Trimming comes after the filter, because a removed separator at the edge may uncover a
    // blank.
    name = TrimBlanksAndControls(name);
    // A name of nothing but blanks and controls is a name all the same: an empty one would
    // leave the log's first line a field short.
    return name.isEmpty() && !AName.isEmpty() ? QStringLiteral("?") : name;
}

QString CleanReceivedText(const QString& AText)
{
    QString text;
    text.reserve(AText.size());
    for (const QChar c : AText)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\t'))
            text += c;
    return text;
}

QString QuoteIfSpace(const QString& AText)
{
    if (!AText.contains(QLatin1Char(' ')))
        return AText;
    QString quoted = AText;
    // The text a "b" becomes "a ""b""" once the outer quotes are added.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString EnsureLnkExtension(const QString& AFileName)
{
    if (AFileName.isEmpty() || AFileName.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        return AFileName;
    return AFileName + QLatin1String(".lnk");
}

QString StripAmpersands(const QString& AText)
{
    QString result = AText;
    result.remove(QLatin1Char('&'));
    return result;
}

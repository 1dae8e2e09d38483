#include "TextUtils.h"

QString TrimBlanksAndControls(const QString& AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size() - 1;
    while (first <= last && AText.at(first).unicode() <= 0x20)
        ++first;
    while (last >= first && AText.at(last).unicode() <= 0x20)
        --last;
    return AText.mid(first, last - first + 1);
}

QString QuoteIfSpace(const QString& AText)
{
    if (!AText.contains(QLatin1Char(' ')))
        return AText;
    QString quoted = AText;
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

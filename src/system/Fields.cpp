/*
 * Both functions apply the same rule for where a field begins and ends, so ExtractField finds a
 * field for exactly the numbers 1 to FieldCount.
 */
#include "Fields.h"

QString ExtractField(const QString& AText, int ANr, QChar ASeparator)
{
    if (ANr < 1)
        return {};
    const qsizetype len = AText.size();
    qsizetype i = 0;
    int nr = 0;
    while (i < len) {
        while (i < len && AText.at(i) == ASeparator)
            ++i;
        if (i >= len)
            break;
        const qsizetype start = i;
        while (i < len && AText.at(i) != ASeparator)
            ++i;
        // In "||a||b" field 1 is "a" and field 2 is "b"; number 3 gives the empty text.
        if (++nr == ANr)
            return AText.mid(start, i - start);
    }
    return {};
}

int FieldCount(const QString& AText, QChar ASeparator)
{
    int count = 0;
    bool inField = false;
    for (const QChar c : AText) {
        if (c == ASeparator) {
            inField = false;
        } else if (!inField) {
            inField = true;
            ++count;
        }
    }
    return count;
}

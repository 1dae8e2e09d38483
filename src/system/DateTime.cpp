/*
 * Converts between Qt's date and time types, text, and TDateTime, a double that counts days from
 * 30 December 1899 with the time of day as its fraction. DateOf and TimeOfDay split a value with
 * floor, and the formatting functions and QtFromDateTime build on that split. The two text readers
 * change their output only on success.
 */
#include "DateTime.h"

#include <QStringList>
#include <cmath>

namespace {
const QDate& Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}
constexpr double MsPerDay = 86400000.0;

// Accepts plain digits only, without sign or spaces; the digit limits of 2 and 4 used here also
// keep value from overflowing.
bool ReadNumber(const QString& AText, int AMaxDigits, int& AValue)
{
    if (AText.isEmpty() || AText.size() > AMaxDigits)
        return false;
    int value = 0;
    for (const QChar c : AText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    AValue = value;
    return true;
}
QTime TimePart(TDateTime AValue);
} // namespace

TDateTime DateFromQt(const QDate& ADate)
{
    return static_cast<double>(Epoch().daysTo(ADate));
}

TDateTime TimeFromQt(const QTime& ATime)
{
    return ATime.msecsSinceStartOfDay() / MsPerDay;
}

TDateTime DateTimeFromQt(const QDateTime& AValue)
{
    return DateFromQt(AValue.date()) + TimeFromQt(AValue.time());
}

QDate DateOf(TDateTime AValue)
{
    // NaN and infinity cannot be converted to an integer day, so they give an invalid date.
    if (!std::isfinite(AValue))
        return {};
    return Epoch().addDays(static_cast<qint64>(std::floor(AValue)));
}

TDateTime TimeOfDay(TDateTime AValue)
{
    if (!std::isfinite(AValue))
        return 0.0;
    // Counting from the floor keeps the fraction positive: -0.25 is day -1 plus 0.75, 18:00 on 29
    // December 1899.
    return AValue - std::floor(AValue);
}

QDateTime QtFromDateTime(TDateTime AValue)
{
    if (!std::isfinite(AValue))
        return {};
    return QDateTime(DateOf(AValue), TimePart(AValue));
}

namespace {
QTime TimePart(TDateTime AValue)
{
    qint64 ms = std::llround(TimeOfDay(AValue) * MsPerDay);
    // Rounding can reach 24:00, which QTime cannot hold and DateOf would not carry into the next
    // day. A fraction of 0.999999999 rounds to 86400000 and is cut to 23:59:59.999.
    if (ms >= 86400000)
        ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}
} // namespace

QString FormatTime(TDateTime AValue)
{
    return TimePart(AValue).toString(QStringLiteral("HH:mm:ss"));
}

QString FormatDateTimeText(TDateTime AValue)
{
    return DateOf(AValue).toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           TimePart(AValue).toString(QStringLiteral("HH:mm:ss"));
}

bool TryStrToTime(const QString& AText, TDateTime& AValue)
{
    const QStringList parts = AText.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h = 0, m = 0, s = 0;
    if (!ReadNumber(parts.at(0), 2, h) || !ReadNumber(parts.at(1), 2, m))
        return false;
    if (parts.size() == 3 && !ReadNumber(parts.at(2), 2, s))
        return false;
    if (h > 23 || m > 59 || s > 59)
        return false;
    // "7:30" is 27000 s, or 27000000 ms, and gives 0.3125.
    AValue = (h * 3600 + m * 60 + s) * 1000 / MsPerDay;
    return true;
}

bool TryStrToDate(const QString& AText, QDate& AValue)
{
    const QStringList parts = AText.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    int d = 0, m = 0, y = 0;
    if (!ReadNumber(parts.at(0), 2, d) || !ReadNumber(parts.at(1), 2, m) ||
        !ReadNumber(parts.at(2), 4, y))
        return false;
    // The year is taken literally, so "24" means year 24; isValid then rejects days such as 31.04.
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    AValue = date;
    return true;
}

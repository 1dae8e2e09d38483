#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Dates and times are doubles: whole days since 30 December 1899 plus the time of day as a
// fraction, in local time. A pure time of day has day part 0.
using TDateTime = double;

TDateTime DateTimeFromQt(const QDateTime& AValue);
TDateTime DateFromQt(const QDate& ADate);
TDateTime TimeFromQt(const QTime& ATime);
QDateTime QtFromDateTime(TDateTime AValue);
// The time-of-day part of AValue (day part dropped).
TDateTime TimeOfDay(TDateTime AValue);
// The date part of AValue.
QDate DateOf(TDateTime AValue);

// "hh:mm:ss", 24 hours, two digits each.
QString FormatTime(TDateTime AValue);
// "dd.mm.yyyy hh:mm:ss".
QString FormatDateTimeText(TDateTime AValue);

// Reads a time of day: hours, minutes and optional seconds separated by ":", surrounding blanks
// allowed. False for anything else, hours above 23 included.
bool TryStrToTime(const QString& AText, TDateTime& AValue);
// Reads a date written as day, month and year separated by ".".
bool TryStrToDate(const QString& AText, QDate& AValue);

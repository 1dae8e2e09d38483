#pragma once

#include <QString>

// The field splitter of every "|"-separated text: datagrams, the user directory, the first
// line of a log file and the command line. A field is a maximal run of characters other than
// the separator, so runs of separators count as one and separators at either end produce no
// field; there are no empty fields. Fields are numbered from 1.

// The field with number ANr, or the empty text when there is no such field.
QString ExtractField(const QString& AText, int ANr, QChar ASeparator);

// The number of fields in AText.
int FieldCount(const QString& AText, QChar ASeparator);

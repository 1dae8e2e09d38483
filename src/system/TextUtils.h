#pragma once

#include <QString>

// Removes leading and trailing blanks and control characters (every character up to U+0020).
QString TrimBlanksAndControls(const QString& AText);

// The text in double quotes, with embedded quotes doubled, if it contains a blank; else unchanged.
QString QuoteIfSpace(const QString& AText);

// Appends ".lnk" unless the name already ends with it (any letter case); empty stays empty.
QString EnsureLnkExtension(const QString& AFileName);

// The caption without its accelerator marks: every "&" removed.
QString StripAmpersands(const QString& AText);

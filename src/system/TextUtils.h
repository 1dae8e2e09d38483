#pragma once

#include <QString>

// Removes leading and trailing blanks and control characters (every character up to U+0020).
QString TrimBlanksAndControls(const QString& AText);

// A name that came from another workstation (login, display or computer name), fit for a file,
// a list or a caption: control characters and line or paragraph separators removed, then
// blanks and control characters trimmed at both ends as the logs trim them when they are read;
// "?" when nothing is left of a name that was not empty.
QString CleanReceivedName(const QString& AName);

// Message text that came from another workstation: CR, LF and TAB stay, every other C0 control
// character (NUL among them) goes.
QString CleanReceivedText(const QString& AText);

// The text in double quotes, with embedded quotes doubled, if it contains a blank; else unchanged.
QString QuoteIfSpace(const QString& AText);

// Appends ".lnk" unless the name already ends with it (any letter case); empty stays empty.
QString EnsureLnkExtension(const QString& AFileName);

// The caption without its accelerator marks: every "&" removed.
QString StripAmpersands(const QString& AText);

#pragma once

#include <QString>

// The base name (without ".log") under which a conversation is stored, made from the key
// UserName + "_" + PC. Login and computer names arrive from the network, so the name must never
// leave the log folder: letters, digits, "-", "_", ".", blanks and every other printable letter
// stay as they are (existing folders stay valid); every other character, and a leading dot, is
// written as "%" and the two hexadecimal digits of each of its UTF-8 bytes ("/" becomes "%2F").
// A "_" in the computer name is written "%5F" as well, so that the last "_" always separates
// the two and no two pairs share a name (("m_meier", "PC7") and ("m", "meier_PC7") would).
// A name too long for the file system keeps its beginning and ends in "~" and a digest of the
// whole key.
QString LogFileBaseName(const QString& AUserName, const QString& APC);

// The name earlier versions gave a pair ("_" in the computer name not escaped): a log found
// under it takes its new name.
QString LegacyLogFileBaseName(const QString& AUserName, const QString& APC);

// Whether ABaseName is a name LogFileBaseName can produce (no separator, no leading dot, not
// over-long): lines of the inbox file that are not are ignored.
bool IsSafeLogBaseName(const QString& ABaseName);

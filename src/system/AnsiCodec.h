#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page that stands for "ANSI" in files shared with other workstations. The
// default is Windows-1252; ISO-8859-1 can be chosen instead. Characters the code page cannot
// represent are written as "?".
enum class TAnsiCodePage { Windows1252, Iso8859_1 };

void SetAnsiCodePage(TAnsiCodePage ACodePage);
TAnsiCodePage AnsiCodePage();
// Reads a code page name ("Windows-1252", "cp1252", "ISO-8859-1", "latin1"); false if unknown.
bool AnsiCodePageFromName(const QString& AName, TAnsiCodePage& ACodePage);

QString AnsiDecode(const QByteArray& ABytes);
QByteArray AnsiEncode(const QString& AText);
// AText in the ANSI code page when every character of it has its own byte there (read back,
// the bytes give AText again); false, with ABytes undefined, when one has not.
bool AnsiEncodeExact(const QString& AText, QByteArray& ABytes);
// Decoding and encoding in a given code page.
QString DecodeCodePage(const QByteArray& ABytes, TAnsiCodePage ACodePage);
QByteArray EncodeCodePage(const QString& AText, TAnsiCodePage ACodePage);

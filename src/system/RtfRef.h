#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The project's own small RTF reader and writer: plain text out of any RTF a word processor
// writes, and plain text into a simple RTF document.

// The font an RTF document is written in.
struct TRtfFont {
    QString Name = QStringLiteral("Arial");
    int PointSize = 12;
    bool Bold = false;
    bool Italic = false;
};

// The plain text of an RTF document: groups, control words and symbols, "\par" and "\line"
// as CR LF, "\tab", "\'hh" in the document's code page, "\uN" with its fallback skipped, and
// destinations such as the font and colour tables, pictures and document information left out.
// Never fails: malformed input gives whatever text could be read.
QString RtfToPlainText(const QByteArray& ARtf);

// An RTF document holding AText; line breaks of any kind become paragraphs.
QByteArray PlainTextToRtf(const QString& AText,
                          const std::optional<TRtfFont>& AFont = std::nullopt);

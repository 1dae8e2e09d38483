/*
 * Converts between Unicode text and two 8-bit code pages that differ only in the bytes 0x80 to
 * 0x9F. Decoding and encoding take the code page as an argument, and the Ansi functions pass in
 * the process-wide CurrentCodePage. Both encoders go through Encode, which either writes "?" for a
 * character without a byte or gives up there, as its caller asks.
 */
#include "AnsiCodec.h"

#include <array>

namespace {

TAnsiCodePage CurrentCodePage = TAnsiCodePage::Windows1252;

// Windows-1252 at 0x80..0x9F; the five unassigned bytes map to the C1 control of the same
// value, as Windows itself converts them.
constexpr std::array<char16_t, 32> Cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns "?" for whatever the code page cannot hold, so a caller has to tell that apart from a
// real question mark itself.
char EncodeOne(char16_t AChar, TAnsiCodePage ACodePage)
{
    // These ranges have the same value in Unicode and in both code pages.
    if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF))
        return static_cast<char>(AChar);
    if (ACodePage == TAnsiCodePage::Iso8859_1)
        return AChar <= 0xFF ? static_cast<char>(AChar) : '?';
    // The position in the table gives the byte: U+201C stands at index 19, so it becomes 0x80 + 19
    // = 0x93.
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == AChar)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

void SetAnsiCodePage(TAnsiCodePage ACodePage)
{
    CurrentCodePage = ACodePage;
}

TAnsiCodePage AnsiCodePage()
{
    return CurrentCodePage;
}

bool AnsiCodePageFromName(const QString& AName, TAnsiCodePage& ACodePage)
{
    // Case, hyphens and underscores do not count: " ISO_8859-1 " is compared as "iso88591".
    const QString name =
        AName.trimmed().toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name == QLatin1String("windows1252") || name == QLatin1String("cp1252")) {
        ACodePage = TAnsiCodePage::Windows1252;
        return true;
    }
    if (name == QLatin1String("iso88591") || name == QLatin1String("latin1")) {
        ACodePage = TAnsiCodePage::Iso8859_1;
        return true;
    }
    // ACodePage keeps its old value for an unknown name.
    return false;
}

QString DecodeCodePage(const QByteArray& ABytes, TAnsiCodePage ACodePage)
{
    // One byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialized buffer.
    QString text(ABytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char ch : ABytes) {
        // char may be signed, and 0x80 would then be negative and miss the range test below.
        const auto b = static_cast<unsigned char>(ch);
        const bool high = b >= 0x80 && b < 0xA0 && ACodePage == TAnsiCodePage::Windows1252;
        *out++ = QChar(high ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

namespace {

// Encodes AText; with AExactS it stops at the first character the code page cannot hold and
// returns false. Written into a buffer of the final size: logs run to megabytes.
bool Encode(const QString& AText, TAnsiCodePage ACodePage, bool AExactS, QByteArray& ABytes)
{
    // No UTF-16 unit gives more than one byte, so the text's length is an upper bound.
    ABytes.resize(AText.size());
    char* out = ABytes.data();
    const QChar* in = AText.constData();
    const QChar* const end = in + AText.size();
    for (; in != end; ++in) {
        const char16_t c = in->unicode();
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // A character outside the basic plane is one "?", not two.
        if (in->isHighSurrogate() && in + 1 != end && (in + 1)->isLowSurrogate()) {
            if (AExactS)
                return false;
            // Skips the low half; c still holds the high half, for which EncodeOne returns "?".
            ++in;
        }
        const char byte = EncodeOne(c, ACodePage);
        // A real question mark is below 0x80 and was copied above, so "?" here means no byte
        // exists.
        if (AExactS && byte == '?')
            return false;
        *out++ = byte;
    }
    // Each surrogate pair used one byte for two units: "a" and an emoji are three units but two
    // bytes.
    ABytes.truncate(out - ABytes.constData());
    return true;
}

} // namespace

QByteArray EncodeCodePage(const QString& AText, TAnsiCodePage ACodePage)
{
    QByteArray bytes;
    Encode(AText, ACodePage, false, bytes);
    return bytes;
}

bool AnsiEncodeExact(const QString& AText, QByteArray& ABytes)
{
    return Encode(AText, CurrentCodePage, true, ABytes);
}

QString AnsiDecode(const QByteArray& ABytes)
{
    return DecodeCodePage(ABytes, CurrentCodePage);
}

QByteArray AnsiEncode(const QString& AText)
{
    return EncodeCodePage(AText, CurrentCodePage);
}

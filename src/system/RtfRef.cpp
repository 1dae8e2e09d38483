#include "RtfRef.h"

#include "AnsiCodec.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <cctype>
#include <map>
#include <vector>

namespace {

// Destinations whose content is not document text.
const QSet<QByteArray>& SkippedDestinations()
{
    static const QSet<QByteArray> set{
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "object",
        "objdata",
        "datastore",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "xmlnstbl",
        "mmathPr",
        "filetbl",
        "revtbl",
        "pgdsctbl",
        "bkmkstart",
        "bkmkend",
        "field-inst",
        "fldinst",
        "nonshppict",
        "shppict",
        "sp",
        "sn",
        "sv",
        "template",
        "userprops",
        "docvar",
        "pnseclvl",
        "pntext",
        "pntxta",
        "pntxtb",
        "listtext",
        "wgrffmtfilter",
        "passwordhash",
        "blipuid",
        "panose",
        "falt",
        "title",
        "subject",
        "author",
        "operator",
        "keywords",
        "comment",
        "doccomm",
        "company",
        "creatim",
        "revtim",
        "printim",
        "buptim",
    };
    return set;
}

// The code page of a font's character set (\fcharsetN); 0 where the document's code page holds.
int CharsetCodePage(qint64 ACharset)
{
    switch (ACharset) {
    case 77:
        return 10000; // Macintosh
    case 128:
        return 932; // Japanese
    case 129:
        return 949; // Korean
    case 134:
        return 936; // Simplified Chinese
    case 136:
        return 950; // Traditional Chinese
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Central European
    case 255:
        return 437; // OEM
    default:
        return 0; // ANSI, default and symbol: the document's code page
    }
}

// The decoder's name of a code page.
QByteArray CodePageName(int ACodePage)
{
    switch (ACodePage) {
    case 10000:
        return "macintosh";
    case 437:
        return "IBM437";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 950:
        return "Big5";
    default:
        return "windows-" + QByteArray::number(ACodePage);
    }
}

// Text of \'hh bytes in a code page: Windows-1252, or another one the system knows.
class TCodePages {
public:
    QString Decode(int ACodePage, const QByteArray& ABytes)
    {
        if (ACodePage != 1252 && ACodePage > 0) {
            auto it = FDecoders.find(ACodePage);
            if (it == FDecoders.end()) {
                QStringDecoder decoder(CodePageName(ACodePage).constData());
                std::optional<QStringDecoder> known;
                if (decoder.isValid())
                    known.emplace(std::move(decoder));
                it = FDecoders.emplace(ACodePage, std::move(known)).first;
            }
            if (it->second)
                return it->second->decode(ABytes);
        }
        return DecodeCodePage(ABytes, TAnsiCodePage::Windows1252);
    }

private:
    std::map<int, std::optional<QStringDecoder>> FDecoders;
};

struct TGroupState {
    bool Skip = false;
    bool FontTable = false; // inside \fonttbl: \fN and \fcharsetN describe fonts
    int UnicodeSkip = 1;    // \ucN: bytes of fallback after each \uN
    qint64 Font = -1;       // \fN: the current font; -1 before any
};

class TRtfReader {
public:
    explicit TRtfReader(const QByteArray& ARtf)
        : FIn(ARtf)
    {
    }

    QString Read()
    {
        FStack.push_back(TGroupState{});
        while (FPos < FIn.size()) {
            const char c = FIn.at(FPos);
            if (c == '{') {
                ++FPos;
                FlushBytes();
                // Deeply nested groups beyond the limit share the state of the deepest one kept
                // and are only counted, so that every closing brace still matches its group.
                if (FStack.size() < MaxDepth)
                    FStack.push_back(FStack.back());
                else
                    ++FDeeper;
                FDestinationPending = true;
            } else if (c == '}') {
                ++FPos;
                FlushBytes();
                if (FDeeper > 0)
                    --FDeeper;
                else if (FStack.size() > 1)
                    FStack.pop_back();
                FDestinationPending = false;
                FSkipFallback = 0; // a fallback never reaches beyond its group
            } else if (c == '\\') {
                ++FPos;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++FPos; // line breaks in the source are not text
            } else {
                ++FPos;
                Emit(c);
                FDestinationPending = false;
            }
        }
        FlushBytes();
        // The paragraph mark that closes the document is not part of its text.
        if (FOut.endsWith(QLatin1String("\r\n")))
            FOut.chop(2);
        return FOut;
    }

private:
    static constexpr size_t MaxDepth = 4096;

    TGroupState& State() { return FStack.back(); }

    // The code page that \'hh bytes are in: the current font's, else the document's.
    int CurrentCodePage() const
    {
        const qint64 font = FStack.back().Font >= 0 ? FStack.back().Font : FDefaultFont;
        const int codePage = CharsetCodePage(FFontCharsets.value(font, 0));
        return codePage != 0 ? codePage : FDocumentCodePage;
    }

    void Emit(char AByte)
    {
        if (FSkipFallback > 0) {
            --FSkipFallback;
            return;
        }
        if (!State().Skip)
            FBytes.append(AByte);
    }

    void EmitText(const QString& AText)
    {
        FlushBytes();
        if (!State().Skip)
            FOut += AText;
    }

    void FlushBytes()
    {
        if (!FBytes.isEmpty()) {
            FOut += FCodePages.Decode(CurrentCodePage(), FBytes);
            FBytes.clear();
        }
    }

    void ControlWord()
    {
        if (FPos >= FIn.size())
            return;
        const char c = FIn.at(FPos);
        const bool first = FDestinationPending;
        FDestinationPending = false;
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++FPos;
            ControlSymbol(c, first);
            return;
        }
        const qsizetype start = FPos;
        while (FPos < FIn.size() && std::isalpha(static_cast<unsigned char>(FIn.at(FPos))) &&
               FPos - start < 32)
            ++FPos;
        const QByteArray word = FIn.mid(start, FPos - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (FPos < FIn.size() && FIn.at(FPos) == '-') {
            negative = true;
            ++FPos;
        }
        int digits = 0;
        while (FPos < FIn.size() && std::isdigit(static_cast<unsigned char>(FIn.at(FPos)))) {
            if (digits++ < 10)
                param = param * 10 + (FIn.at(FPos) - '0');
            hasParam = true;
            ++FPos;
        }
        if (negative)
            param = -param;
        if (FPos < FIn.size() && FIn.at(FPos) == ' ')
            ++FPos; // the delimiting blank belongs to the control word
        Apply(word, hasParam, param, first);
    }

    void ControlSymbol(char ASymbol, bool AFirst)
    {
        switch (ASymbol) {
        case '\'': {
            if (FPos + 2 <= FIn.size()) {
                bool ok = false;
                const int value = FIn.mid(FPos, 2).toInt(&ok, 16);
                FPos += 2;
                if (ok)
                    Emit(static_cast<char>(value));
            }
            break;
        }
        case '*':
            if (AFirst)
                State().Skip = true; // an optional destination this reader does not know
            break;
        case '\\':
        case '{':
        case '}':
            Emit(ASymbol);
            break;
        case '~':
            EmitText(QString(QChar(0x00A0)));
            break;
        case '_':
            EmitText(QString(QChar(0x2011)));
            break;
        case '-':
            break; // optional hyphen
        case '\r':
        case '\n':
            EmitText(QStringLiteral("\r\n")); // "\" before a line break is a paragraph
            break;
        default:
            break;
        }
    }

    void Apply(const QByteArray& AWord, bool AHasParam, qint64 AParam, bool AFirst)
    {
        if (AFirst && SkippedDestinations().contains(AWord)) {
            State().Skip = true;
            State().FontTable = AWord == "fonttbl";
            return;
        }
        if (State().FontTable) {
            // The font table names each font's character set; nothing in it is text.
            if (AWord == "f" && AHasParam)
                FDefiningFont = AParam;
            else if (AWord == "fcharset" && AHasParam && FFontCharsets.size() < 4096)
                FFontCharsets.insert(FDefiningFont, AParam);
            return;
        }
        if (AWord == "par" || AWord == "line" || AWord == "sect" || AWord == "page") {
            EmitText(QStringLiteral("\r\n"));
            FParEnd = FOut.size();
        } else if (AWord == "cell" || AWord == "nestcell") {
            // Cells are separated by a tab (a paragraph mark that ends the cell's text is not a
            // line of its own); the row's end replaces the last one.
            FlushBytes();
            if (!State().Skip && FParEnd == FOut.size() && FOut.endsWith(QLatin1String("\r\n")))
                FOut.chop(2);
            EmitText(QStringLiteral("\t"));
            FCellTabEnd = FOut.size();
        } else if (AWord == "row" || AWord == "nestrow") {
            FlushBytes();
            if (!State().Skip && FCellTabEnd == FOut.size() && FOut.endsWith(QLatin1Char('\t')))
                FOut.chop(1);
            EmitText(QStringLiteral("\r\n"));
        } else if (AWord == "f" && AHasParam) {
            FlushBytes();
            State().Font = AParam;
        } else if (AWord == "deff" && AHasParam) {
            FDefaultFont = AParam;
        } else if (AWord == "plain") {
            FlushBytes();
            State().Font = -1;
        } else if (AWord == "tab") {
            EmitText(QStringLiteral("\t"));
        } else if (AWord == "emdash") {
            EmitText(QString(QChar(0x2014)));
        } else if (AWord == "endash") {
            EmitText(QString(QChar(0x2013)));
        } else if (AWord == "bullet") {
            EmitText(QString(QChar(0x2022)));
        } else if (AWord == "lquote") {
            EmitText(QString(QChar(0x2018)));
        } else if (AWord == "rquote") {
            EmitText(QString(QChar(0x2019)));
        } else if (AWord == "ldblquote") {
            EmitText(QString(QChar(0x201C)));
        } else if (AWord == "rdblquote") {
            EmitText(QString(QChar(0x201D)));
        } else if (AWord == "ansicpg" && AHasParam) {
            FlushBytes();
            FDocumentCodePage = static_cast<int>(qBound(qint64(0), AParam, qint64(65535)));
        } else if (AWord == "uc" && AHasParam) {
            State().UnicodeSkip = static_cast<int>(qBound<qint64>(qint64(0), AParam, qint64(16)));
        } else if (AWord == "u" && AHasParam) {
            // Negative values are the signed 16-bit form of code units above 0x7FFF.
            const auto unit = static_cast<char16_t>(AParam < 0 ? AParam + 65536 : AParam);
            FlushBytes();
            if (!State().Skip)
                FOut += QChar(unit); // two \u words in a row form a surrogate pair
            FSkipFallback = State().UnicodeSkip;
        } else if (AWord == "bin" && AHasParam) {
            FPos =
                qMin<qint64>(FIn.size(), FPos + qMax<qint64>(0, AParam)); // binary data is skipped
        }
    }

    const QByteArray& FIn;
    qsizetype FPos = 0;
    std::vector<TGroupState> FStack;
    bool FDestinationPending = false;
    int FSkipFallback = 0;
    qint64 FDeeper = 0; // groups opened beyond MaxDepth
    QByteArray FBytes;
    QString FOut;
    qsizetype FCellTabEnd = -1; // where the tab of the last cell end stands in FOut
    qsizetype FParEnd = -1;     // where the line break of the last paragraph mark ends in FOut
    TCodePages FCodePages;
    int FDocumentCodePage = 1252;
    qint64 FDefaultFont = -1;
    qint64 FDefiningFont = -1;
    QHash<qint64, qint64> FFontCharsets; // font number -> \fcharset
};

QByteArray EscapeForRtf(const QString& AText)
{
    QByteArray out;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < AText.size() && AText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += "\\par\r\n";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            continue; // other control characters have no place in a document
        } else {
            const QByteArray ansi = EncodeCodePage(QString(c), TAnsiCodePage::Windows1252);
            if (ansi != "?") {
                out += "\\'" + QByteArray::number(static_cast<unsigned char>(ansi.at(0)), 16)
                                   .rightJustified(2, '0');
            } else {
                // The fallback written as an escape: readers that take "?" for text keep the
                // character after it.
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + "\\'3f";
            }
        }
    }
    return out;
}

} // namespace

QString RtfToPlainText(const QByteArray& ARtf)
{
    return TRtfReader(ARtf).Read();
}

QByteArray PlainTextToRtf(const QString& AText, const std::optional<TRtfFont>& AFont)
{
    const TRtfFont font = AFont.value_or(TRtfFont{});
    QByteArray fontName = EscapeForRtf(font.Name);
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 " +
        fontName + ";}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs" +
        QByteArray::number(qMax(1, font.PointSize) * 2);
    if (font.Bold)
        rtf += "\\b";
    if (font.Italic)
        rtf += "\\i";
    rtf += ' ';
    rtf += EscapeForRtf(AText);
    rtf += "\\par\r\n}\r\n";
    return rtf;
}

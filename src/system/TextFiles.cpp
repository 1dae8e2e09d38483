/*
 * Detects the encoding of a text file, decodes it to a QString, and writes text back in a given
 * encoding or in one picked to suit the text. Reading goes from FileTextType, which looks at marks
 * and byte patterns, to the matching decoder. Writing first turns the whole text into bytes and
 * then passes them to TFileReplacement, which fills a temporary file in the same folder and
 * renames it over the target. Its steps run in the order Write, Flush, Commit, FlushFolder.
 */
#include "TextFiles.h"

#include "AnsiCodec.h"
#include "Utf8.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Bytes examined to guess the type, and also the block size when a whole file is checked as UTF-8.
constexpr qint64 SampleSize = 65536;

QByteArray ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ETextFile(QStringLiteral("Datei konnte nicht gelesen werden: ") + AFileName);
    QByteArray data = file.readAll();
    // readAll returns what it got even when it stops on an error, so only the error state tells a
    // cut-off read from a complete one.
    if (file.error() != QFileDevice::NoError)
        throw ETextFile(QStringLiteral("Datei konnte nicht gelesen werden: ") + AFileName);
    return data;
}

QString DecodeUtf16(const QByteArray& ABytes)
{
    bool bigEndian = false;
    qsizetype start = 0;
    if (ABytes.size() >= 2) {
        const auto b0 = static_cast<quint8>(ABytes.at(0));
        const auto b1 = static_cast<quint8>(ABytes.at(1));
        if (b0 == 0xFF && b1 == 0xFE) {
            start = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            start = 2;
            bigEndian = true;
        }
    }
    // The division drops an odd last byte: 7 bytes with a mark give (7 - 2) / 2 = 2 units.
    const qsizetype units = (ABytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        // After FF FE the bytes 41 00 give lo 0x41 and hi 0, the letter A; after FE FF the same
        // letter is stored as 00 41 and the two offsets swap.
        const auto lo = static_cast<quint8>(ABytes.at(start + 2 * i + (bigEndian ? 1 : 0)));
        const auto hi = static_cast<quint8>(ABytes.at(start + 2 * i + (bigEndian ? 0 : 1)));
        text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return text;
}

bool StartsWith(const QByteArray& AData, std::initializer_list<quint8> ABytes)
{
    if (AData.size() < static_cast<qsizetype>(ABytes.size()))
        return false;
    qsizetype i = 0;
    for (const quint8 b : ABytes)
        if (static_cast<quint8>(AData.at(i++)) != b)
            return false;
    return true;
}

} // namespace

int FileTextType(const QString& AFileName)
{
    QFile file(AFileName);
    if (!QFileInfo(AFileName).isFile() || !file.open(QIODevice::ReadOnly))
        return TextFileType::Unknown;
    const QByteArray sample = file.read(SampleSize);
    if (file.error() != QFileDevice::NoError)
        return TextFileType::Unknown;
    if (sample.isEmpty())
        return TextFileType::Ansi;
    if (sample.startsWith("{\\rt"))
        return TextFileType::Rtf;
    if (StartsWith(sample, {0xEF, 0xBB, 0xBF}))
        return TextFileType::Utf8Bom;
    if (StartsWith(sample, {0xFF, 0xFE}) || StartsWith(sample, {0xFE, 0xFF}))
        return TextFileType::Utf16;

    // Mostly ASCII text in UTF-16 has a zero in every second byte, so its zeros gather on offsets
    // of one parity. Zeros scattered over both parities do not count as UTF-16.
    qsizetype zeros = 0, even = 0, odd = 0;
    bool high = false;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const auto b = static_cast<quint8>(sample.at(i));
        if (b == 0) {
            ++zeros;
            ++((i % 2 == 0) ? even : odd);
        } else if (b >= 0x80) {
            high = true;
        }
    }
    // 100 bytes of such text hold 50 zeros: more than 100 / 10, and all 50 on one parity exceed 7
    // * 50 / 10 = 35. Below 32 bytes the counts are too small to decide on.
    if (sample.size() >= 32 && zeros > sample.size() / 10 &&
        (even > 7 * zeros / 10 || odd > 7 * zeros / 10))
        return TextFileType::Utf16;

    if (high) {
        // The whole file, not only the sample, must be valid UTF-8.
        if (!file.seek(0))
            return TextFileType::Unknown;
        // One validator sees all blocks, because a multi-byte character may begin in one block and
        // end in the next.
        TUtf8Validator validator;
        while (!file.atEnd()) {
            const QByteArray block = file.read(SampleSize);
            if (file.error() != QFileDevice::NoError)
                return TextFileType::Unknown;
            if (block.isEmpty() || !validator.Feed(block))
                break;
        }
        // Finish also rejects a file that ends in the middle of a character.
        if (validator.Finish() && validator.MultiByteSeen())
            return TextFileType::Utf8;
    }
    return TextFileType::Ansi;
}

QString DecodeUtf8AsStored(const QByteArray& ABytes)
{
    // The text's own first character stays, even when it is U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(ABytes);
}

namespace {

// The faithful encoding of AText; for ANSI, AAnsi holds the bytes.
int FaithfulEncoding(const QString& AText, QByteArray& AAnsi)
{
    // The tests run left to right, so AAnsi is filled only when the first two have passed. A
    // result of Ansi therefore means that AAnsi holds the complete bytes.
    if (AText.startsWith(QLatin1String("{\\rt")) || AText.contains(QChar(u'\0')) ||
        !AnsiEncodeExact(AText, AAnsi))
        return TextFileType::Utf8Bom;
    const bool high = std::any_of(AAnsi.cbegin(), AAnsi.cend(),
                                  [](char C) { return static_cast<quint8>(C) >= 0x80; });
    // Text whose ANSI bytes happen to be valid UTF-8 would be detected as UTF-8 on the next read:
    // the two characters stored as C3 A4 would come back as the single U+00E4. The mark prevents
    // that.
    return high && IsValidUtf8(AAnsi) ? TextFileType::Utf8Bom : TextFileType::Ansi;
}

} // namespace

QString ReadTextFile(const QString& AFileName, int& ACode)
{
    ACode = FileTextType(AFileName);
    switch (ACode) {
    case TextFileType::Unknown:
        throw ETextFile(QStringLiteral("FileTextType konnte nicht ermittelt werden."));
    case TextFileType::Utf16:
        return DecodeUtf16(ReadAll(AFileName));
    case TextFileType::Rtf:
        return RtfToPlainText(ReadAll(AFileName));
    case TextFileType::Utf8:
        return DecodeUtf8AsStored(ReadAll(AFileName));
    case TextFileType::Utf8Bom: {
        QByteArray data = ReadAll(AFileName);
        // The file is opened anew after its type was found, so the mark is looked for again before
        // three bytes are cut off.
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        // A marked file that is not valid UTF-8 after all is read as ANSI.
        return IsValidUtf8(data) ? DecodeUtf8AsStored(data) : AnsiDecode(data);
    }
    default:
        return AnsiDecode(ReadAll(AFileName));
    }
}

QString ReadTextFile(const QString& AFileName)
{
    int code = 0;
    return ReadTextFile(AFileName, code);
}

namespace {

// AText's bytes in the encoding ACode.
QByteArray EncodeText(const QString& AText, int ACode,
                      const std::optional<TRtfFont>& AFont = std::nullopt)
{
    switch (ACode) {
    case TextFileType::Utf16: {
        QByteArray data("\xFF\xFE", 2);
        data.reserve(2 + AText.size() * 2);
        for (const QChar c : AText) {
            // Low byte first, to match the mark FF FE: U+20AC becomes AC 20.
            data.append(static_cast<char>(c.unicode() & 0xFF));
            data.append(static_cast<char>(c.unicode() >> 8));
        }
        return data;
    }
    case TextFileType::Rtf:
        return PlainTextToRtf(AText, AFont);
    case TextFileType::Utf8:
        return AText.toUtf8();
    case TextFileType::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + AText.toUtf8();
    default:
        return AnsiEncode(AText);
    }
}

} // namespace

namespace {
// Only builds the error; the caller throws it.
ETextFile WriteFailed(const QString& AFileName)
{
    return ETextFile(QStringLiteral("Datei konnte nicht geschrieben werden: ") + AFileName);
}
} // namespace

TFileReplacement::TFileReplacement(const QString& AFileName)
    : FFileName(AFileName)
    , FTarget(QFile::encodeName(AFileName))
{
    const QFileInfo info(AFileName);
    // A missing target is fine, but a folder or a device is refused: the rename would put a
    // regular file in the place of a device node.
    if (info.exists() && !info.isFile())
        throw WriteFailed(FFileName);
    // The new content keeps the old file's permissions; an existing read-only file is replaced
    // all the same.
    struct stat old {};
    const bool existed = ::stat(FTarget.constData(), &old) == 0;
    // A new file is no more open than its folder: in a folder only its owner may enter, only
    // the owner may read it.
    mode_t fresh = 0666;
    struct stat folder {};
    // A folder with mode 0700 gives a new file 0600, one with 0755 gives 0644.
    if (!existed && ::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) == 0)
        fresh = (folder.st_mode & 0777) & 0666;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Another random name is tried only when the last one was taken, at most 100 times; any other
    // error, such as a missing folder, would just repeat and ends the loop.
    for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
        FTemporary = FTarget + TemporaryInfix;
        for (int i = 0; i < 6; ++i)
            FTemporary += letters[QRandomGenerator::global()->bounded(62)];
        // O_EXCL makes open fail on an existing name, so a temporary file of another writer is
        // never opened or overwritten.
        FFd = ::open(FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     existed ? (old.st_mode & 07777) : fresh);
        if (FFd < 0 && errno != EEXIST)
            break;
    }
    if (FFd < 0)
        throw WriteFailed(FFileName);
    // The umask has cut the mode given to open: with umask 022 an old 0664 would have become 0644.
    // fchmod sets the old bits in full.
    if (existed && ::fchmod(FFd, old.st_mode & 07777) != 0)
        throw WriteFailed(FFileName);
}

// A descriptor that is still open means Commit was not reached, so the temporary file is dropped.
// After Commit FFd is -1 and nothing happens here.
TFileReplacement::~TFileReplacement()
{
    if (FFd >= 0) {
        ::close(FFd);
        ::unlink(FTemporary.constData());
    }
}

void TFileReplacement::Write(const QByteArray& AData)
{
    // write may take fewer bytes than offered; the loop goes on behind those already written. An
    // interrupted call is repeated, and empty data writes nothing.
    for (qsizetype done = 0; done < AData.size();) {
        const ssize_t n =
            ::write(FFd, AData.constData() + done, static_cast<size_t>(AData.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw WriteFailed(FFileName);
        done += n;
    }
}

// Must come before Commit: otherwise the rename could reach the disk ahead of the data, and a
// crash would leave an incomplete file under the real name.
void TFileReplacement::Flush()
{
    if (::fsync(FFd) != 0)
        throw WriteFailed(FFileName);
}

void TFileReplacement::Commit()
{
    // FFd is cleared first, so the destructor neither closes the descriptor a second time nor
    // unlinks the name. From here on this method removes the temporary file itself when a step
    // fails.
    const int fd = std::exchange(FFd, -1);
    // The rename runs only after a successful close, since close can still report a write error.
    // Both names lie in one folder, so the rename swaps the file in a single step.
    if (::close(fd) != 0 || ::rename(FTemporary.constData(), FTarget.constData()) != 0) {
        ::unlink(FTemporary.constData());
        throw WriteFailed(FFileName);
    }
}

void TFileReplacement::FlushFolder()
{
    const int dir = ::open(QFile::encodeName(QFileInfo(FFileName).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so a folder that cannot be opened is passed over
    // and not reported as a failed write.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ReplaceFile(const QString& AFileName, const QByteArray& AData)
{
    TFileReplacement file(AFileName);
    file.Write(AData);
    file.Flush();
    file.Commit();
    file.FlushFolder();
}

bool IsInterruptedReplace(const QString& AName, const QString& AOf)
{
    // For "a.txt" the prefix "a.txt.quillon-" has 14 characters, so "a.txt.quillon-Ab3xY9" with
    // its 20 matches, while a name with five or seven characters after the prefix does not.
    const QString prefix = AOf + QLatin1String(TemporaryInfix);
    if (AName.size() != prefix.size() + 6 || !AName.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < AName.size(); ++i) {
        const char16_t c = AName.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

void WriteTextFile(const QString& AFileName, const QString& AText, int ACode,
                   const std::optional<TRtfFont>& AFont)
{
    // The text is encoded before ReplaceFile touches the disk.
    ReplaceFile(AFileName, EncodeText(AText, ACode, AFont));
}

void WriteFaithfulTextFile(const QString& AFileName, const QString& AText)
{
    QByteArray ansi;
    WriteFaithfulTextFile(AFileName, AText, ansi);
}

void WriteFaithfulTextFile(const QString& AFileName, const QString& AText, QByteArray& ABuffer)
{
    // The text is encoded once: the check for ANSI yields its bytes.
    if (FaithfulEncoding(AText, ABuffer) == TextFileType::Ansi)
        ReplaceFile(AFileName, ABuffer);
    else
        ReplaceFile(AFileName, EncodeText(AText, TextFileType::Utf8Bom));
}

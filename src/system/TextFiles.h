#pragma once

#include "RtfRef.h"

#include <QString>
#include <optional>
#include <stdexcept>

// Encodings of text files, as FileTextType reports them and WriteTextFile writes them.
namespace TextFileType {
constexpr int Unknown = 0; // missing or unreadable
constexpr int Ansi = 1;    // 8-bit in the ANSI code page; also an empty file
constexpr int Utf16 = 2;   // written little-endian with FF FE
constexpr int Rtf = 3;     // an RTF document
constexpr int Utf8 = 4;    // UTF-8 without byte-order mark
constexpr int Utf8Bom = 5; // UTF-8 with EF BB BF
} // namespace TextFileType

// The error the text-file reader and writer raise.
class ETextFile : public std::runtime_error {
public:
    explicit ETextFile(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString())
        , Message(AMessage)
    {
    }
    QString Message;
};

// The encoding of a file from its bytes: byte-order marks, then a UTF-16 heuristic, then a
// validation of the whole file as UTF-8; 0 when the file is missing or unreadable.
int FileTextType(const QString& AFileName);

// The file's text exactly as stored, decoded by its detected type (returned in ACode).
// Raises ETextFile when the type cannot be determined or the file cannot be read.
QString ReadTextFile(const QString& AFileName, int& ACode);
QString ReadTextFile(const QString& AFileName);

// UTF-8 bytes decoded as they stand: a U+FEFF at the start is a character of the text, not a
// byte-order mark to drop (the file's own mark is removed before).
QString DecodeUtf8AsStored(const QByteArray& ABytes);

// Replaces the file's whole content with AText in the encoding ACode (unknown codes are
// written as ANSI; AFont only for RTF). The file is written beside its old version and then
// renamed over it, so it is replaced whole or not at all. A read-only file is replaced too.
// Raises ETextFile on any error (missing folder, invalid path, access denied).
void WriteTextFile(const QString& AFileName, const QString& AText, int ACode,
                   const std::optional<TRtfFont>& AFont = std::nullopt);
// Replaces the file's whole content with AData: written beside it under a name of its own
// (the file's name, TemporaryInfix and six letters or digits), flushed to the disk, renamed
// over it; the file keeps its permissions, and a new one gets its folder's read and write
// bits (a private folder makes a private file), less the umask. Raises ETextFile on any error, and
// leaves nothing beside then.
void ReplaceFile(const QString& AFileName, const QByteArray& AData);
// ReplaceFile in steps, for a file that others append to meanwhile: what is written first is
// flushed without the appenders waiting, what they added since is written under their lock,
// and the rename puts it in place. Destroyed before Commit, it leaves nothing beside the file.
class TFileReplacement {
public:
    // Opens the file beside AFileName; raises ETextFile.
    explicit TFileReplacement(const QString& AFileName);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;
    // Each raises ETextFile.
    void Write(const QByteArray& AData);
    void Flush();  // to the disk
    void Commit(); // closed and renamed over the file
    // The rename reaches the disk with the folder; errors are ignored.
    void FlushFolder();

private:
    QString FFileName;
    QByteArray FTarget;
    QByteArray FTemporary;
    int FFd = -1;
};
// What an interrupted ReplaceFile may leave beside AFileName: the file's name, this, six
// letters or digits.
inline constexpr const char* TemporaryInfix = ".quillon-";
// Whether AName (a file name without folder) is what an interrupted ReplaceFile of a file
// named AOf left behind.
bool IsInterruptedReplace(const QString& AName, const QString& AOf);

// WriteTextFile in the encoding that keeps AText whole for every reader: ANSI (the files stay
// as they always were) where the text fits the code page and is read back as ANSI, otherwise
// UTF-8 with a byte-order mark. Text beyond the code page, NUL characters and a start that
// reads as RTF ("{\rt") or as UTF-8 would not survive ANSI.
void WriteFaithfulTextFile(const QString& AFileName, const QString& AText);
// The same, with the ANSI bytes in ABuffer: a caller that writes megabytes again and again keeps
// its room between calls instead of taking and giving it back each time.
void WriteFaithfulTextFile(const QString& AFileName, const QString& AText, QByteArray& ABuffer);

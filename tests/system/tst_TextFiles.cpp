/*
 * Checks how text files are recognised, read and written in each supported encoding, and how RTF
 * is turned into plain text and back. Most tests put exact bytes into a temporary folder, ask
 * FileTextType for a code and compare what ReadTextFile returns; the writing tests go the other
 * way and compare the bytes on disk. The codes run through the whole file: 0 for no readable text
 * file, 1 ANSI, 2 UTF-16, 3 RTF, 4 UTF-8 without a mark, 5 UTF-8 with one. The ANSI code page is a
 * setting outside the test object, so a test that changes it has to put it back for those that
 * follow.
 */
#include "AnsiCodec.h"
#include "RtfRef.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes each UTF-16 unit low byte first, without a mark: "ü" (U+00FC) becomes FC 00. A character
// beyond U+FFFF is two units in a QString and so gives four bytes.
QByteArray Utf16Le(const QString& AText)
{
    QByteArray out;
    for (const QChar c : AText) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// The same with the high byte first, so "ü" becomes 00 FC.
QByteArray Utf16Be(const QString& AText)
{
    QByteArray out;
    for (const QChar c : AText) {
        out.append(static_cast<char>(c.unicode() >> 8));
        out.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one
// named like it with _data. One temporary folder serves all of them and goes away with the object,
// so tests that share a file name overwrite each other's file.
class TestTextFiles : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    // Each call truncates and refills the same sample.txt, so a returned path shows only the
    // latest bytes. The QFile is closed by its destructor on return, which puts the data on disk
    // before the caller reads it.
    QString Write(const QByteArray& ABytes)
    {
        const QString name = FDir.filePath(QStringLiteral("sample.txt"));
        QFile f(name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(ABytes);
        return name;
    }

private Q_SLOTS:
    void Detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        // 20 letters, which make 40 bytes in UTF-16.
        const QString ascii40 = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("empty") << QByteArray() << 1 << QString();
        QTest::newRow("ascii") << QByteArray("hello\r\nworld") << 1 << "hello\r\nworld";
        // The literal is split before the "e" because a hex escape takes every hex digit that
        // follows: "\x9Fe" would be read as one number too large for a char.
        QTest::newRow("utf-8 without mark") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                          "e")
                                            << 4 << "Grüße";
        // FC and DF followed by a plain letter cannot be UTF-8, so the bytes count as ANSI, where
        // 80 is the euro sign of Windows-1252.
        QTest::newRow("windows-1252") << QByteArray("Gr\xFC\xDF"
                                                    "e \x80")
                                      << 1 << "Grüße €";
        // C0 80 is a two-byte spelling of zero that UTF-8 forbids. The check has to be strict
        // here: a decoder that only looked at the bit patterns would report 4 instead of 1.
        QTest::newRow("over-long zero") << QByteArray("a\xC0\x80") << 1 << "a\u00C0\u20AC";
        // ED A0 80 has the shape of a three-byte sequence but stands for U+D800, a surrogate half,
        // which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("a\xED\xA0\x80") << 1 << "a\u00ED\u00A0\u20AC";
        // C3 announces one more byte and the file ends there, so the text is not valid UTF-8 and
        // C3 reads as "Ã".
        QTest::newRow("cut at the end") << QByteArray("a\xC3") << 1 << "a\u00C3";
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                                       "e")
                                         << 5 << "Grüße";
        // The mark alone decides the type, so it stays 5, but the body fails as UTF-8 and is then
        // read as ANSI. The mark itself is not part of the text in either case.
        QTest::newRow("mark but latin-1 body") << QByteArray("\xEF\xBB\xBFGr\xFC\xDF"
                                                             "e")
                                               << 5 << "Grüße";
        // Both byte orders report the same code 2; the mark tells the reader which one to use and
        // is dropped from the text.
        QTest::newRow("utf-16 le mark")
            << QByteArray("\xFF\xFE").append(Utf16Le(QStringLiteral("Grüße"))) << 2 << "Grüße";
        QTest::newRow("utf-16 be mark")
            << QByteArray("\xFE\xFF").append(Utf16Be(QStringLiteral("Grüße"))) << 2 << "Grüße";
        // Without a mark UTF-16 has to be guessed from the content, which needs enough bytes:
        // these 40 suffice, the 30 of the next row do not. Those are read as ANSI, and every
        // second character of the result is a U+0000.
        QTest::newRow("utf-16 le 40 bytes no mark") << Utf16Le(ascii40) << 2 << ascii40;
        QTest::newRow("utf-16 le 30 bytes too short")
            << Utf16Le(ascii40.left(15)) << 1 << QString::fromLatin1(Utf16Le(ascii40.left(15)));
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi Gr\\'fc\\'dfe\\par}") << 3 << "Grüße";
        // Recognition does not wait for the complete \rtf. As the reader takes \rtx for a control
        // word, no text is left.
        QTest::newRow("rtf prefix only") << QByteArray("{\\rtx") << 3 << "";
    }
    void Detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        QFETCH(QString, text);
        const QString file = Write(bytes);
        QCOMPARE(FileTextType(file), type);
        // Starts at a value that is no file type, so a ReadTextFile that left the parameter
        // untouched would fail the last comparison.
        int code = -1;
        QCOMPARE(ReadTextFile(file, code), text);
        QCOMPARE(code, type);
    }

    void Utf8BeyondTheSample()
    {
        // ASCII for the whole sample, UTF-8 after it: still ANSI, as the sample decides.
        QByteArray bytes(65536, 'a');
        bytes += "Gr\xC3\xBC\xC3\x9F"
                 "e";
        // The umlauts begin at offset 65536, the first byte behind the sample.
        QCOMPARE(FileTextType(Write(bytes)), 1);
        // A high byte in the sample makes the whole file count: a bad byte far behind it spoils it.
        QByteArray mixed("\xC3\xBC");
        // The "ü" in front makes the file a UTF-8 candidate, and 70000 letters push whatever is
        // appended next past the first 65536 bytes.
        mixed += QByteArray(70000, 'b');
        QCOMPARE(FileTextType(Write(mixed)), 4);
        mixed += "\xFF";
        // FF occurs nowhere in UTF-8, so this one byte at offset 70002 turns the answer from 4 to
        // 1.
        QCOMPARE(FileTextType(Write(mixed)), 1);
        // A sequence split by the 65536-byte block boundary is still whole.
        QByteArray split(65535, 'c');
        split.prepend("\xC3\xBC");
        split.insert(65536, "\xE2\x82\xAC");
        QCOMPARE(FileTextType(Write(split)), 4);
    }

    void MissingFile()
    {
        const QString missing = FDir.filePath(QStringLiteral("missing.txt"));
        // FileTextType reports a missing file by its return value, while ReadTextFile throws for
        // the same path.
        QCOMPARE(FileTextType(missing), 0);
        QCOMPARE(FileTextType(FDir.path()), 0); // a folder is not a text file
        try {
            ReadTextFile(missing);
            // Reached only if the call above returns without throwing.
            QFAIL("no error raised");
        } catch (const ETextFile& e) {
            QCOMPARE(e.Message, QStringLiteral("FileTextType konnte nicht ermittelt werden."));
        }
    }

    void WritingEveryCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ansi") << 1
                              << QByteArray("Gr\xFC\xDF"
                                            "e");
        // A code without a meaning is no error: the text is written as with code 1.
        QTest::newRow("unknown code as ansi") << 9
                                              << QByteArray("Gr\xFC\xDF"
                                                            "e");
        // Code 2 writes little-endian with its mark, although reading accepts both orders.
        QTest::newRow("utf-16") << 2
                                << QByteArray("\xFF\xFE").append(Utf16Le(QStringLiteral("Grüße")));
        QTest::newRow("utf-8") << 4
                               << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e");
        QTest::newRow("utf-8 with mark") << 5
                                         << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                                       "e");
    }
    void WritingEveryCode()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, bytes);
        const QString file = FDir.filePath(QStringLiteral("out.txt"));
        WriteTextFile(file, QStringLiteral("Grüße"), code);
        // The raw bytes are compared as well as the text read back, since a writer and a reader
        // with the same mistake would still agree with each other.
        QCOMPARE(ReadBytes(file), bytes);
        QCOMPARE(ReadTextFile(file), QStringLiteral("Grüße"));
    }

    void AnsiReplacesWhatItCannotHold()
    {
        const QString file = FDir.filePath(QStringLiteral("ansi.txt"));
        WriteTextFile(file, QStringLiteral("€ Ж 😀 x"), 1);
        // Windows-1252 has the euro sign at 80 but neither of the other two. The emoji gives a
        // single "?" although it is two units in the QString, so the encoder has to go by
        // characters.
        QCOMPARE(ReadBytes(file), QByteArray("\x80 ? ? x"));
        // WriteTextFile takes no code page, so the setting made here steers the next calls. In ISO
        // 8859-1 there is no euro sign, while "ü" keeps its byte FC.
        SetAnsiCodePage(TAnsiCodePage::Iso8859_1);
        WriteTextFile(file, QStringLiteral("€ü"), 1);
        QCOMPARE(ReadBytes(file), QByteArray("?\xFC"));
        QCOMPARE(ReadTextFile(file), QStringLiteral("?ü"));
        // Has to come before the round trip of all bytes below, which is meant for Windows-1252,
        // and before the later tests.
        SetAnsiCodePage(TAnsiCodePage::Windows1252);
        TAnsiCodePage page{};
        // Names are matched without regard to case, as the upper-case CP and the lower-case iso
        // show; an unknown name returns false.
        QVERIFY(AnsiCodePageFromName(QStringLiteral("CP1252"), page));
        QCOMPARE(page, TAnsiCodePage::Windows1252);
        QVERIFY(AnsiCodePageFromName(QStringLiteral("iso-8859-1"), page));
        QCOMPARE(page, TAnsiCodePage::Iso8859_1);
        QVERIFY(!AnsiCodePageFromName(QStringLiteral("koi8-r"), page));
        // Every byte of Windows-1252 reads back to itself.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        // Windows-1252 leaves five byte values undefined, 81, 8D, 8F, 90 and 9D. They have to
        // decode to something that encodes back to the same byte, not to a replacement character.
        QCOMPARE(AnsiEncode(AnsiDecode(all)), all);
    }

    void WritingErrorsAndReadOnlyFiles()
    {
        try {
            // The writer does not create missing folders; it reports them with ETextFile.
            WriteTextFile(FDir.filePath(QStringLiteral("no/such/folder/x.txt")),
                          QStringLiteral("x"), 1);
            QFAIL("no error raised");
        } catch (const ETextFile&) {
        }
        const QString file = FDir.filePath(QStringLiteral("ro.txt"));
        WriteTextFile(file, QStringLiteral("eins"), 1);
        // The owner may only read the file from here on, yet the second write has to succeed and
        // replace "eins".
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        WriteTextFile(file, QStringLiteral("zwei"), 1);
        QCOMPARE(ReadTextFile(file), QStringLiteral("zwei"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(FDir.path())
                     .entryList({QStringLiteral("ro.txt*")}, QDir::Files | QDir::Hidden)
                     .size(),
                 1);
    }

    void RtfRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Hallo Welt";
        QTest::newRow("lines") << "eins\r\nzwei\r\n\r\nvier";
        // A final break has to survive as text: a reader that took the last \par for the mere end
        // of the document would return "eins".
        QTest::newRow("trailing break") << "eins\r\n";
        // Braces and the backslash are RTF syntax and have to be escaped by the writer, or they
        // would open groups and control words.
        QTest::newRow("specials") << "{Klammern} und \\Backslash\\ und\ttab";
        QTest::newRow("ansi") << "Grüße, 5 € – „so“";
        QTest::newRow("beyond ansi") << "Ж Kyrillisch, 😀 Emoji, 中文";
        QTest::newRow("empty") << "";
    }
    void RtfRoundTrips()
    {
        QFETCH(QString, text);
        QCOMPARE(RtfToPlainText(PlainTextToRtf(text)), text);
        const QString file = FDir.filePath(QStringLiteral("round.rtf"));
        WriteTextFile(file, text, 3, TRtfFont{QStringLiteral("Times New Roman"), 14, true, false});
        QCOMPARE(FileTextType(file), 3);
        QCOMPARE(ReadTextFile(file), text);
        QVERIFY(ReadBytes(file).contains("Times New Roman"));
        // \fs counts half points, so size 14 becomes 28, and the first flag of TRtfFont gives the
        // \b.
        QVERIFY(ReadBytes(file).contains("\\fs28\\b "));
    }

    void RtfFromWordProcessors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("WordPad") << "wordpad.rtf"
                                 << "Grüße aus der Verwaltung!\r\nZweite Zeile mit {Klammern}";
        QTest::newRow("Word") << "word.rtf"
                              << "Grüße aus der Verwaltung!\r\nSiehe Webseite– Ende…";
        QTest::newRow("LibreOffice Writer")
            << "libreoffice-writer.rtf"
            << "Grüße aus der Verwaltung!\r\nZweite Zeile mit {Klammern} und "
               "\\Backslash\\.\r\n\tEingerückt: 5 € "
               "und „Anführungszeichen“ – Strich.\r\nЖ Kyrillisch und 😀 Emoji";
        // A table (cells apart by a tab, rows as lines), a footnote (left out with its mark),
        // Greek and Cyrillic as each program writes them.
        const QString table = QStringLiteral(
            "Personalliste\r\nName\tStadt\r\nJürgen\tDüsseldorf\r\nΕλένη\tΑθήνα\r\n");
        // LibreOffice goes straight from the table to the next paragraph. The two rows below
        // expect an empty line more, which those files hold at that place.
        QTest::newRow("LibreOffice table")
            << "libreoffice-table.rtf" << table + "Привет, Fußnote hier Ende.";
        QTest::newRow("AbiWord table")
            << "abiword-table.rtf" << table + "\r\nПривет, Fußnote hier Ende.";
        QTest::newRow("pandoc table")
            << "pandoc-table.rtf" << table + "\r\nПривет, Fußnote hier Ende.";
        // Cyrillic bytes in a font whose character set is Cyrillic, as WordPad writes them.
        QTest::newRow("WordPad Cyrillic") << "wordpad-cyrillic.rtf"
                                          << "Grüße an Иван!\r\nПривет, sagt Ольга.";
    }
    void RtfFromWordProcessors()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        // QUILLON_TEST_DATA has to be defined as a string literal by the build, as it is joined
        // with "/rtf/" at compile time.
        const QString path = QStringLiteral(QUILLON_TEST_DATA "/rtf/") + file;
        QCOMPARE(FileTextType(path), 3);
        QCOMPARE(ReadTextFile(path), text);
    }

    void RtfOddities()
    {
        QCOMPARE(RtfToPlainText("{\\rtf1 a{\\*\\unknown hidden}b}"), QStringLiteral("ab"));
        // \bin3 announces three raw bytes, here "{}}". Read as syntax they would close the outer
        // group before the "y".
        QCOMPARE(RtfToPlainText("{\\rtf1 x\\bin3 {}}y}"), QStringLiteral("xy"));
        QCOMPARE(RtfToPlainText("{\\rtf1 \\uc2\\u8364 ab c}"), QStringLiteral("€ c"));
        // The number is signed 16-bit: -3913 + 65536 = 61623, which is F0B7.
        QCOMPARE(RtfToPlainText("{\\rtf1 \\u-3913 ?}"), QString(QChar(0xF0B7)));
        QCOMPARE(RtfToPlainText("{\\rtf1 unclosed {group"), QStringLiteral("unclosed group"));
        // Closing braces without a group, an escape without hex digits and a backslash at the very
        // end give no text and no failure.
        QCOMPARE(RtfToPlainText("}}}{\\rtf1 \\'zz\\"), QString());
        QCOMPARE(RtfToPlainText(QByteArray(100000, '{') + "x"), QStringLiteral("x"));
    }

    void RtfGroupsAndFonts_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // The fallback of \uN never reaches beyond the group it stands in.
        QTest::newRow("fallback ends with its group")
            << QByteArray("{\\rtf1\\uc1{\\u945}X}") << "αX";
        QTest::newRow("fallback skipped") << QByteArray("{\\rtf1\\uc1\\u945 ?X}") << "αX";
        // Text hidden in a destination deeper than the reader nests stays hidden.
        QTest::newRow("deep hidden group")
            << QByteArray("{\\rtf1 a{\\*\\x ") + QByteArray(5000, '{') + "hidden" +
                   QByteArray(5000, '}') + "}b}"
            << "ab";
        // The counterpart of the row above: text in groups nested this deep is kept if nothing
        // hides it, and the "b" after them is still found.
        QTest::newRow("deep visible group")
            << QByteArray("{\\rtf1 a") + QByteArray(5000, '{') + "c" + QByteArray(5000, '}') + "b}"
            << "acb";
        // The current font's character set decides what \'hh means.
        QTest::newRow("fcharset") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 "
                                                "Arial;}{\\f1\\fcharset0 Arial;}}\\f0\\'cf\\'f0"
                                                "\\'e8\\'e2\\'e5\\'f2 \\f1\\'fc{\\f0\\'fc}\\'fc}")
                                  << "Привет üьü";
        // \deff1 makes the Greek font the one in force before any \f, so E1 is first "α". \f0
        // turns the same byte into "á", and \plain returns to the default font, not to the last
        // one chosen.
        QTest::newRow("default font")
            << QByteArray("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}"
                          "{\\f1\\fcharset161 B;}}\\'e1\\f0\\'e1\\plain\\'e1}")
            << "αáα";
        // A cell is followed by a tab only if another cell comes after it in the row, so "B" ends
        // with the line break alone. The second row has no \trowd of its own and still counts.
        QTest::newRow("cells and rows")
            << QByteArray("{\\rtf1\\trowd\\cellx1\\cellx2 A\\cell B\\cell\\row C\\cell\\row Ende.}")
            << "A\tB\r\nC\r\nEnde.";
    }
    void RtfGroupsAndFonts()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(RtfToPlainText(rtf), text);
    }

    void RtfWriterFallbackIsAnEscape()
    {
        // Readers that take a "?" after \uN for text keep the character after an escape.
        const QByteArray rtf = PlainTextToRtf(QStringLiteral("Жx"));
        // 1046 is the code of "Ж" and 3f that of "?". The "x" directly behind the escape shows
        // that nothing stands between the fallback and the following text.
        QVERIFY2(rtf.contains("\\u1046\\'3fx"), rtf.constData());
        QCOMPARE(RtfToPlainText(rtf), QStringLiteral("Жx"));
    }
};

QUILLON_TEST(TestTextFiles)
#include "tst_TextFiles.moc"

/*
 * Pins down the datagram format: text fields joined by separators behind the tag QL1. Builders are
 * compared with literal strings, and parsers with such strings or with ExtractField, which sets
 * how fields are counted. DecodeDatagram works a step earlier, on raw bytes, and refuses what is
 * too long, not valid UTF-8 or without the tag. A change that breaks a literal here changes what
 * other workstations receive.
 */
#include "Fields.h"
#include "Protocol.h"
#include "TestRegistry.h"
#include "TextUtils.h"

#include <QTest>

using namespace Protocol;

class TestProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void PresenceLayout()
    {
        TPresence p;
        p.UserName = QStringLiteral("mmeier");
        // The percent signs must arrive as they are, which fails if a name is ever used as part of
        // a format string.
        p.Name = QStringLiteral("Maria 100% %s");
        p.PC = QStringLiteral("PC-SEK-07");
        p.StatusNr = 2;
        p.OnlineS = true;
        p.Onlinezeit = (8 * 3600 + 5 * 60 + 3) / 86400.0;
        p.UsersOnline = 12;
        QCOMPARE(BuildPresence(p),
                 QStringLiteral("QL1|mmeier|Maria 100% %s|PC-SEK-07|2|1|08:05:03|1|12"));
        p.OnlineS = false;
        // Fields are numbered from 1 and the tag is the first, so the online flag is field 6.
        QCOMPARE(ExtractField(BuildPresence(p), 6, QLatin1Char('|')), QStringLiteral("0"));

        // An empty display name shifts every later field one place forward at the receiver.
        p.Name.clear();
        const QString shifted = BuildPresence(p);
        QCOMPARE(ExtractField(shifted, 3, QLatin1Char('|')), QStringLiteral("PC-SEK-07"));
        // Nine fields become eight because the two separators around the empty name count as one.
        QCOMPARE(FieldCount(shifted, QLatin1Char('|')), 8);
    }

    void MessageLayout()
    {
        // A separator inside the text would start a new field, so it becomes a slash. Blanks and
        // tabs go at both ends, while the line break inside stays.
        const QString text = CleanMessageText(QStringLiteral("  a|b\r\nc \t"));
        QCOMPARE(text, QStringLiteral("a/b\r\nc"));
        QCOMPARE(CleanMessageText(QStringLiteral("|||")), QStringLiteral("///"));
        const QString dg = BuildMessage({QStringLiteral("u"), QStringLiteral("N"),
                                         QStringLiteral("PC1"), text, MsgIdFromTick(0x00ABCDEFu)});
        QCOMPARE(dg, QStringLiteral("QL1|u|N|PC1|a/b\r\nc|00ABCDEF"));
        const TMessage m = ParseMessage(dg);
        QCOMPARE(m.UserName, QStringLiteral("u"));
        QCOMPARE(m.Name, QStringLiteral("N"));
        QCOMPARE(m.PC, QStringLiteral("PC1"));
        QCOMPARE(m.Text, QStringLiteral("a/b\r\nc"));
        QCOMPARE(m.MsgID, QStringLiteral("00ABCDEF"));
        // The identifier is the tick in eight capital hex digits, padded with zeros, so both ends
        // of the range have the same length.
        QCOMPARE(MsgIdFromTick(0xFFFFFFFFu), QStringLiteral("FFFFFFFF"));
        QCOMPARE(MsgIdFromTick(0), QStringLiteral("00000000"));

        // A message that ends after the text is still a message, with an empty identifier.
        const TMessage cut = ParseMessage(QStringLiteral("QL1|u|N|PC1|hello"));
        QCOMPARE(cut.Text, QStringLiteral("hello"));
        // QCOMPARE takes a null and an empty QString as equal, so either would pass.
        QCOMPARE(cut.MsgID, QString());
        // An empty field between name and PC name changes nothing.
        QCOMPARE(ParseMessage(QStringLiteral("QL1|u|N||PC1|t|ID")).PC, QStringLiteral("PC1"));
    }

    // Fields are counted as everywhere in the protocol: runs of separators count once, leading
    // ones not at all, and missing fields are empty.
    void MessageFieldsAsCountedEverywhere_data()
    {
        QTest::addColumn<QString>("datagram");
        // Rows with doubled, leading, trailing and missing separators, and with more fields than a
        // message has. The row name spells out the line break to keep the test output on one line.
        for (const char* text : {"QL1|u|N|PC1|t|ID", "|QL1||u|N|||PC1|t|ID|", "QL1|u", "QL1|||", "",
                                 "|", "QL1|u|N|PC1|t|ID|mehr|noch", "QL1|u|N|PC1|t\r\nx|ID"})
            QTest::newRow(QByteArray(text).replace("\r\n", "<CR LF>").constData())
                << QString::fromLatin1(text);
    }
    void MessageFieldsAsCountedEverywhere()
    {
        QFETCH(QString, datagram);
        const QChar sep = QLatin1Char('|');
        const TMessage m = ParseMessage(datagram);
        // Names and text are cleaned after they are cut out, but the identifier is compared
        // unchanged, since a receipt has to give it back exactly.
        QCOMPARE(m.UserName, CleanReceivedName(ExtractField(datagram, 2, sep)));
        QCOMPARE(m.Name, CleanReceivedName(ExtractField(datagram, 3, sep)));
        QCOMPARE(m.PC, CleanReceivedName(ExtractField(datagram, 4, sep)));
        QCOMPARE(m.Text, CleanReceivedText(ExtractField(datagram, 5, sep)));
        QCOMPARE(m.MsgID, ExtractField(datagram, 6, sep));
        // Every row is short, valid UTF-8, so the tag alone decides here whether the datagram is
        // accepted.
        QCOMPARE(DecodeDatagram(datagram.toUtf8()).has_value(),
                 ExtractField(datagram, 1, sep) == QLatin1String("QL1"));
    }

    void MessageLengthAsSent()
    {
        // Each kind of line break counts as CR LF: four letters and three breaks of two make 10.
        QCOMPARE(SentLength(QStringLiteral("a\nb\r\nc\rd")), 10);
        QCOMPARE(FitMessageLength(QString(2050, QLatin1Char('x'))).size(), 2048);
        // A line break that no longer fits whole is left out, as is half of a character.
        QCOMPARE(FitMessageLength(QString(2047, QLatin1Char('x')) + QStringLiteral("\ny")),
                 QString(2047, QLatin1Char('x')));
        // The emoji takes two UTF-16 units and only one is left, so it is dropped whole rather
        // than cut into a lone surrogate.
        QCOMPARE(FitMessageLength(QString(2047, QLatin1Char('x')) + QStringLiteral("😀")),
                 QString(2047, QLatin1Char('x')));
        // The 600 blocks of four units make 2400; 512 whole blocks fill the limit of 2048 exactly.
        QCOMPARE(SentLength(FitMessageLength(QStringLiteral("ab\r\n").repeated(600))), 2048);
    }

    void Receipt_data()
    {
        QTest::addColumn<QString>("datagram");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("built") << BuildReceipt(QStringLiteral("PC2"), QStringLiteral("0000ABCD"))
                               << true;
        // The kind is compared without regard to case, unlike the tag, which must be in capitals.
        QTest::newRow("kind in capitals") << "QL1|ANGEKOMMEN|PC2|0000ABCD" << true;
        QTest::newRow("kind in lower case") << "QL1|angekommen|PC2|0000ABCD" << true;
        QTest::newRow("other kind") << "QL1|Empfangen|PC2|0000ABCD" << false;
        QTest::newRow("no id") << "QL1|Angekommen|PC2" << false;
        QTest::newRow("no pc and id") << "QL1|Angekommen" << false;
        // The doubled separator counts once, so PC2 is still field 3, but nothing follows it and
        // the identifier is missing.
        QTest::newRow("empty fields collapse") << "QL1|Angekommen||PC2|" << false;
    }
    void Receipt()
    {
        QFETCH(QString, datagram);
        QFETCH(bool, accepted);
        const auto receipt = ParseReceipt(datagram);
        QCOMPARE(receipt.has_value(), accepted);
        if (accepted) {
            // QCOMPARE leaves the method when it fails, so the receipt is only read here when
            // there is one.
            QCOMPARE(receipt->AckPC, QStringLiteral("PC2"));
            QCOMPARE(receipt->AckID, QStringLiteral("0000ABCD"));
        }
    }

    void Command()
    {
        QCOMPARE(BuildCommand(QStringLiteral("ruhezustand")), QStringLiteral("QL1|ruhezustand"));
        QCOMPARE(BuildCommand(QStringLiteral("update"), QStringLiteral("30")),
                 QStringLiteral("QL1|update|30"));
        // Fields after the third are ignored, and a command without a third field gives an empty
        // Sek, as the kick below shows.
        const TCommand c = ParseCommand(QStringLiteral("QL1|update|30|extra"));
        QCOMPARE(c.Cmd, QStringLiteral("update"));
        QCOMPARE(c.Sek, QStringLiteral("30"));
        QCOMPARE(ParseCommand(QStringLiteral("QL1|kick")).Sek, QString());
    }

    void Decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("presence") << QByteArray("QL1|a|b|PC|0|1|10:00:00|1|1") << true;
        QTest::newRow("tag only") << QByteArray("QL1") << true;
        // Leading separators do not count, so the tag is still the first field.
        QTest::newRow("leading separator") << QByteArray("|QL1|x") << true;
        QTest::newRow("tag lower case") << QByteArray("ql1|a|b") << false;
        QTest::newRow("tag mixed case") << QByteArray("Ql1|a|b") << false;
        QTest::newRow("other tag") << QByteArray("QL2|a|b") << false;
        QTest::newRow("tag with blank") << QByteArray("QL1 |a") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The literal is split before the e because it is a hex digit and would otherwise be read
        // as part of the escape.
        QTest::newRow("umlauts") << QByteArray("QL1|Gr\xC3\xBC\xC3\x9F"
                                               "e")
                                 << true;
        QTest::newRow("latin-1 byte") << QByteArray("QL1|Gr\xFC\xDF"
                                                    "e")
                                      << false;
        QTest::newRow("over-long zero") << QByteArray("QL1|\xC0\x80") << false;
        QTest::newRow("surrogate") << QByteArray("QL1|\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("QL1|\xF4\x90\x80\x80") << false;
        QTest::newRow("cut sequence") << QByteArray("QL1|\xE2\x82") << false;
        QTest::newRow("four-byte emoji") << QByteArray("QL1|\xF0\x9F\x98\x80") << true;
        // The mark is not skipped, so the datagram is refused although the right tag follows it.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFQL1|x") << false;
        // The limit is in bytes and includes the tag: 4 bytes for QL1 and its separator plus 8188
        // make 8192, the longest datagram accepted.
        QTest::newRow("8192 bytes") << QByteArray("QL1|").append(QByteArray(8188, 'x')) << true;
        QTest::newRow("8193 bytes") << QByteArray("QL1|").append(QByteArray(8189, 'x')) << false;
    }
    void Decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QCOMPARE(DecodeDatagram(bytes).has_value(), accepted);
    }
};

QUILLON_TEST(TestProtocol)
#include "tst_Protocol.moc"

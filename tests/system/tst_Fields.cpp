/*
 * Checks how a text is cut into fields at a separator character, and a few small text helpers.
 * Fields are numbered from 1 and are never empty: a run of separators acts as one, and separators
 * at the ends add nothing. The table test holds the count and the single fields against the same
 * rows, so FieldCount and ExtractField cannot drift apart unnoticed.
 */
#include "Fields.h"
#include "TestRegistry.h"
#include "TextUtils.h"

#include <QTest>

class TestFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ExtractAndCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a|b|c" << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << "" << 0 << QStringList{};
        QTest::newRow("only separators") << "|||" << 0 << QStringList{};
        // Two and three separators in a row still leave three fields, so no position can stand for
        // an empty value.
        QTest::newRow("runs count as one") << "a||b|||c" << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("separators at the ends") << "|a|b|" << 2 << QStringList{"a", "b"};
        QTest::newRow("blanks belong to fields") << " a | b " << 2 << QStringList{" a ", " b "};
        QTest::newRow("line breaks belong to fields")
            << "x\r\ny|z" << 2 << QStringList{"x\r\ny", "z"};
        QTest::newRow("single field") << "QL1" << 1 << QStringList{"QL1"};
        QTest::newRow("non-ASCII") << "Grüße|Äpfel" << 2 << QStringList{"Grüße", "Äpfel"};
    }
    void ExtractAndCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, fields);
        QCOMPARE(FieldCount(text, QLatin1Char('|')), count);
        // The list counts from 0 and the fields from 1, hence i + 1.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(ExtractField(text, i + 1, QLatin1Char('|')), fields.at(i));
        // Beyond the last field, and below the first, there is only the empty text.
        QCOMPARE(ExtractField(text, count + 1, QLatin1Char('|')), QString());
        QCOMPARE(ExtractField(text, 0, QLatin1Char('|')), QString());
        QCOMPARE(ExtractField(text, -1, QLatin1Char('|')), QString());
    }

    void SeparatorIsWholeCharacter()
    {
        // A separator outside Latin-1 is compared as the whole character.
        const QString text = QStringLiteral("a€b€€c");
        // The euro sign needs more than eight bits; cut down to its low byte 0xAC it would no
        // longer match the text. The double sign before c again counts as one separator.
        QCOMPARE(FieldCount(text, QChar(0x20AC)), 3);
        QCOMPARE(ExtractField(text, 3, QChar(0x20AC)), QStringLiteral("c"));
        // A text without the separator is one whole field, not none.
        QCOMPARE(FieldCount(text, QLatin1Char('|')), 1);
    }

    void TextHelpers()
    {
        QCOMPARE(QuoteIfSpace(QStringLiteral("/opt/Program Files/x")),
                 QStringLiteral("\"/opt/Program Files/x\""));
        QCOMPARE(QuoteIfSpace(QStringLiteral("/opt/x")), QStringLiteral("/opt/x"));
        // The blank calls for quotes, and quotes already inside are doubled.
        QCOMPARE(QuoteIfSpace(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
        // An existing extension is recognised without regard to case. Any other extension stays
        // and .lnk is added behind it, while an empty name stays empty.
        QCOMPARE(EnsureLnkExtension(QStringLiteral("Quillon.LNK")), QStringLiteral("Quillon.LNK"));
        QCOMPARE(EnsureLnkExtension(QStringLiteral("Quillon.exe")),
                 QStringLiteral("Quillon.exe.lnk"));
        QCOMPARE(EnsureLnkExtension(QString()), QString());
        // Doubled ampersands go as well instead of leaving one, so the blanks on both sides of
        // them end up next to each other.
        QCOMPARE(StripAmpersands(QStringLiteral("&Datei && S&ende")),
                 QStringLiteral("Datei  Sende"));
        // Trimming takes control characters such as \x01 along with blanks, but leaves the blank
        // between a and b.
        QCOMPARE(TrimBlanksAndControls(QStringLiteral("\t\r\n a b \x01")), QStringLiteral("a b"));
        QCOMPARE(TrimBlanksAndControls(QStringLiteral("  ")), QString());
    }
};

QUILLON_TEST(TestFields)
#include "tst_Fields.moc"

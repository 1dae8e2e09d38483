/*
 * Tests what assistive technology is told about text fields, logs and lists, and how a one-column
 * list answers Home and End. The unit boundaries are first checked as plain arithmetic on strings
 * through TextUnitAt, then on real widgets through Qt's accessibility interfaces. The widget tests
 * depend on InstallAccessibleViews having run, which the setup slot sees to. Offsets count
 * characters, and the end of a unit is the offset just behind it.
 */
#include "AccessibleViews.h"
#include "TestRegistry.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {
// What a screen reader gets for the unit at an offset.
QString At(QWidget* AWidget, int AOffset, QAccessible::TextBoundaryType AType)
{
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(AWidget)->textInterface();
    // The bounds are required by the call but not used: the tests compare the returned text only.
    int start = -1, end = -1;
    return text->textAtOffset(AOffset, AType, &start, &end);
}
} // namespace

class TestAccessibleViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other slots. It has to come before the first query for a
    // widget, because Qt keeps the interface it has created for an object.
    void initTestCase() { InstallAccessibleViews(); }

    void Units_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Held as int for the table column; Units() casts it back to the enum.
        const int line = QAccessible::LineBoundary, word = QAccessible::WordBoundary,
                  character = QAccessible::CharBoundary;
        // In "ab\ncd\n" the breaks are at 2 and 5. A line includes its break, so the first one
        // runs from 0 to 3.
        QTest::newRow("first line") << "ab\ncd\n" << 0 << line << 0 << 3;
        QTest::newRow("on the break") << "ab\ncd\n" << 2 << line << 0 << 3;
        QTest::newRow("second line") << "ab\ncd\n" << 4 << line << 3 << 6;
        // Offset 6 is behind the last break, where an empty line begins, so the answer is not the
        // line "cd".
        QTest::newRow("empty line at the end") << "ab\ncd\n" << 6 << line << 6 << 6;
        // Here the text ends without a break, so its end still belongs to the last line, 3 to 5.
        QTest::newRow("end without a break") << "ab\ncd" << 5 << line << 3 << 5;
        QTest::newRow("empty text") << "" << 0 << line << 0 << 0;
        QTest::newRow("word at its end") << "Hallo Welt" << 10 << word << 6 << 10;
        // Lines and words at the end of the text reach back to the last unit; a character does
        // not, as none follows the caret. The result is empty, 2 to 2.
        QTest::newRow("character at the end") << "10" << 2 << character << 2 << 2;
        // An offset past the end is treated as the end: 9 becomes 2 and yields the whole line.
        QTest::newRow("offset beyond") << "ab" << 9 << line << 0 << 2;
    }
    void Units()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, type);
        QFETCH(int, start);
        QFETCH(int, end);
        const TTextBounds b =
            TextUnitAt(text, offset, static_cast<QAccessible::TextBoundaryType>(type));
        QCOMPARE(b.Start, start);
        QCOMPARE(b.End, end);
    }

    // Home and End in a report list of one column reach its first and last line.
    void HomeAndEndInAReportList()
    {
        // 263 rows, so the last one has index 262.
        TQuietTableWidget list(263, 1);
        for (int i = 0; i < list.rowCount(); ++i)
            list.setItem(i, 0, new QTableWidgetItem(QStringLiteral("Stimme %1").arg(i)));
        list.show();
        list.setFocus();
        // Starts in the middle, so each key has to move the row to pass. Qt's plain table view
        // takes Home and End along the row, which in a single column would leave it at 17.
        list.setCurrentCell(17, 0);
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.currentRow(), 262);
        QTest::keyClick(&list, Qt::Key_Home);
        QCOMPARE(list.currentRow(), 0);
    }

    // A single-line field with the caret at its end reads whole (Qt's own field lost the last
    // character there).
    void SingleLineFieldReadsWhole()
    {
        QLineEdit edit(QStringLiteral("orcaprobe"));
        edit.show();
        edit.setCursorPosition(9);
        // -2 is the accessibility convention for the caret, set to 9 just above. As the word has
        // nine letters, this and the explicit 9 ask for the same place behind the last letter.
        QCOMPARE(At(&edit, -2, QAccessible::LineBoundary), QStringLiteral("orcaprobe"));
        QCOMPARE(At(&edit, 9, QAccessible::LineBoundary), QStringLiteral("orcaprobe"));
        edit.setText(QStringLiteral("10"));
        // Offset 2 is again the length of the text, now a different one, so the answer has to
        // follow the field's current content.
        QCOMPARE(At(&edit, 2, QAccessible::LineBoundary), QStringLiteral("10"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&edit)->text(QAccessible::Value),
                 QStringLiteral("10"));
    }

    // The log reads line by line as it shows: the newest message's first line at the caret.
    void LogReadsLineByLine()
    {
        QPlainTextEdit log;
        log.setReadOnly(true);
        log.resize(600, 300);
        log.setPlainText(QStringLiteral("Nachricht von Bert (07.03.2030 09:01:00):\nGuten Tag\n"
                                        "Nachricht an Bert (07.03.2030 09:00:00):\nHallo Bert\n"));
        log.show();
        // Lines as shown exist only once the view is laid out, so the test waits for the window.
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(&log)->textInterface();
        // QTextDocument separates paragraphs with U+2029, which must reach the screen reader as an
        // ordinary line break.
        QVERIFY(!text->text(0, text->characterCount()).contains(QChar(0x2029)));
        QCOMPARE(At(&log, 0, QAccessible::LineBoundary),
                 QStringLiteral("Nachricht von Bert (07.03.2030 09:01:00):\n"));
        int start = 0, end = 0;
        // The line after the one at offset 0, so the message's second line and not the rest of its
        // first.
        QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("Guten Tag\n"));
        // A paragraph wider than the view reads as the lines it is wrapped into.
        log.setPlainText(QString(40, QLatin1Char('x')) + QStringLiteral(" ") +
                         QString(40, QLatin1Char('y')));
        log.resize(200, 300);
        // Gives the event loop time to wrap the text to the new width.
        QTest::qWait(50);
        const QString first = At(&log, 0, QAccessible::LineBoundary);
        // The paragraph has 40 + 1 + 40 = 81 characters; fewer than that means the wrapped line
        // was read, not the paragraph.
        QVERIFY2(first.size() < 81, qPrintable(first));
        QVERIFY(first.startsWith(QLatin1Char('x')));
        QVERIFY(QAccessible::queryAccessibleInterface(&log)->state().readOnly);
        QVERIFY(QAccessible::queryAccessibleInterface(&log)->state().multiLine);
    }
};

QUILLON_TEST(TestAccessibleViews)
#include "tst_AccessibleViews.moc"

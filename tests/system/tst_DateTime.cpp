/*
 * Checks the conversion between Qt's date types and a TDateTime that counts days as a
 * floating-point number, the parsing of times and dates, and the system clock. The conversion
 * results feed the formatting functions, so a wrong day fraction shows up as wrong text. The clock
 * test changes the TZ variable of the whole process and has to put it back for the tests that
 * follow.
 */
#include "Clock.h"
#include "DateTime.h"
#include "TestRegistry.h"

#include <QTest>

class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Conversions()
    {
        // Day zero is 30 December 1899, so 1 January 1900, two days later, is 2.0.
        QCOMPARE(DateFromQt(QDate(1899, 12, 30)), 0.0);
        QCOMPARE(DateFromQt(QDate(1900, 1, 1)), 2.0);
        const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9));
        const TDateTime value = DateTimeFromQt(when);
        QCOMPARE(FormatDateTimeText(value), QStringLiteral("07.03.2025 14:05:09"));
        QCOMPARE(FormatTime(value), QStringLiteral("14:05:09"));
        // 14:05:09 is 50709 of 86400 seconds, which has no exact binary fraction; the way back
        // must still land on the same millisecond.
        QCOMPARE(QtFromDateTime(value), when);
        QCOMPARE(DateOf(value), QDate(2025, 3, 7));
        QCOMPARE(FormatTime(TimeOfDay(value)), QStringLiteral("14:05:09"));
        QVERIFY(TimeOfDay(value) < 1.0);
    }

    void ParseTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("full") << "14:05:09" << true << "14:05:09";
        // Parts may have a single digit, and missing seconds count as zero.
        QTest::newRow("no seconds") << "7:5" << true << "07:05:00";
        QTest::newRow("blanks") << " 23:59:59 " << true << "23:59:59";
        QTest::newRow("hour 25") << "25:00:00" << false << "";
        QTest::newRow("minute 60") << "12:60" << false << "";
        QTest::newRow("hour only") << "12" << false << "";
        QTest::newRow("letters") << "ab:cd" << false << "";
        QTest::newRow("four parts") << "1:2:3:4" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void ParseTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, formatted);
        // -1 is no time of day, so finding it again after a refused text shows that the parser
        // left the caller's value alone.
        TDateTime value = -1;
        QCOMPARE(TryStrToTime(text, value), ok);
        if (ok)
            QCOMPARE(FormatTime(value), formatted);
        else
            QCOMPARE(value, -1.0);
    }

    void ParseDate()
    {
        QDate date;
        QVERIFY(TryStrToDate(QStringLiteral("07.03.2025"), date));
        QCOMPARE(date, QDate(2025, 3, 7));
        // The form is right, but February has no 31st: the calendar is checked as well.
        QVERIFY(!TryStrToDate(QStringLiteral("31.02.2025"), date));
        QVERIFY(!TryStrToDate(QStringLiteral("07.03"), date));
        QVERIFY(!TryStrToDate(QStringLiteral("(07.03.2025"), date));
    }

    // The system clock's local time agrees with Qt's in zones far apart, and a change of the
    // zone is taken up once the zone is read again.
    void SystemClockLocalTime()
    {
        const QByteArray saved = qgetenv("TZ");
        // qgetenv returns an empty value both for an unset and for an empty variable, so this flag
        // decides between restoring and unsetting.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        TSystemClock clock;
        // Kiritimati is at UTC+14 and Etc/GMT+11, whose sign is reversed, at UTC-11. These two are
        // 25 hours apart, so even their dates differ.
        for (const char* zone : {"Pacific/Kiritimati", "Etc/GMT+11", "Europe/Berlin", "UTC"}) {
            qputenv("TZ", zone);
            TSystemClock::ReloadTimeZone();
            const TDateTime ours = clock.Now();
            const TDateTime qts = DateTimeFromQt(QDateTime::currentDateTime());
            // One second apart at most: the two are read one after the other.
            QVERIFY2(qAbs(ours - qts) * 86400.0 < 1.0,
                     qPrintable(QStringLiteral("%1: %2 against %3")
                                    .arg(QLatin1String(zone), FormatDateTimeText(ours),
                                         FormatDateTimeText(qts))));
        }
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        // The clock has to read the restored zone too, or later tests would run with the last one
        // of the loop.
        TSystemClock::ReloadTimeZone();
    }
};

QUILLON_TEST(TestDateTime)
#include "tst_DateTime.moc"

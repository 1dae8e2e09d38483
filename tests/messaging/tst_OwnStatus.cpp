/*
 * Runs the user's own status against a clock and an idle source that the tests set by hand, so
 * minutes pass without waiting. Choose takes a menu choice, IsAbwesend answers whether automatic
 * away is due, and Evaluate carries it out and reports the result. Automatic away changes the
 * status number and the time but leaves the choice as it was. The last tests cover the texts made
 * from a status.
 */
#include "FakeClock.h"
#include "OwnStatus.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
// Idle source the test sets; nothing while Unknown.
class TFakeIdle final : public TIdleSource {
public:
    // Empty means that the reading failed this time; TOwnStatus then goes on counting from the
    // last reading it has.
    std::optional<quint32> Last;
    // Differs from an empty Last: when this is false, automatic away is off altogether, however
    // long the idle time seems.
    bool Tells = true;
    std::optional<quint32> LastInputTick() override { return Last; }
    bool CanTell() const override { return Tells; }
};
} // namespace

class TestOwnStatus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ChoosingAStatus()
    {
        TFakeClock clock;
        TOwnStatus own(clock, nullptr);
        QCOMPARE(own.Chosen(), TOwnStatus::TChoice::None);
        QVERIFY(own.Choose(TOwnStatus::TChoice::Online));
        QCOMPARE(own.StatusNr(), 0);
        QCOMPARE(FormatTime(own.Onlinezeit), QStringLiteral("10:00:00"));
        clock.Advance(60000);
        // The status already chosen changes nothing, not even the time.
        QVERIFY(!own.Choose(TOwnStatus::TChoice::Online));
        QCOMPARE(FormatTime(own.Onlinezeit), QStringLiteral("10:00:00"));
        QVERIFY(own.Choose(TOwnStatus::TChoice::Busy));
        QCOMPARE(own.StatusNr(), 2);
        QVERIFY(own.IsBusy());
        // The time is taken anew with each real change: 60000 ms after 10:00:00 gives 10:01:00.
        QCOMPARE(FormatTime(own.Onlinezeit), QStringLiteral("10:01:00"));
        QVERIFY(own.Choose(TOwnStatus::TChoice::Away));
        QCOMPARE(own.StatusNr(), 1);
    }

    void AutomaticAwayOnIdleTime()
    {
        TFakeClock clock;
        // The ten minutes below carry the counter past its end to 539999, a smaller number than
        // the last input. Only an unsigned 32-bit difference still gives 600000 ms.
        clock.TickValue = 0xFFFFFFFFu - 60000; // the tick counter wraps while idle
        TFakeIdle idle;
        idle.Last = clock.TickValue;
        TOwnStatus own(clock, &idle);
        own.Choose(TOwnStatus::TChoice::Online);

        clock.Advance(10 * 60000); // exactly ten minutes: not yet
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::NotAway);
        // The limit itself does not count: 600000 ms is still online, 600001 ms is away.
        clock.Advance(1);
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::Away);
        QVERIFY(own.AutoAbwesendAktivS);
        QCOMPARE(own.StatusNr(), 1);
        QCOMPARE(own.Chosen(), TOwnStatus::TChoice::Online); // the menus still show online
        const TDateTime awaySince = own.Onlinezeit;
        clock.Advance(3000);
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::Away);
        QCOMPARE(own.Onlinezeit, awaySince); // staying away keeps the time

        idle.Last = clock.TickValue; // input again
        clock.Advance(1000);
        // Back is reported by one call only; the next Evaluate below returns NotAway. Away
        // differs, as it is returned again for as long as the user stays idle.
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::Back);
        QVERIFY(!own.AutoAbwesendAktivS);
        QCOMPARE(own.StatusNr(), 0);
        // Coming back is a status change as well, so it takes a new time, here four seconds after
        // the one for going away.
        QVERIFY(own.Onlinezeit > awaySince);
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::NotAway);
    }

    void AutomaticAwayOnlyWhileOnlineAndSwitchedOn()
    {
        TFakeClock clock;
        TFakeIdle idle;
        // The last input stays at tick 0 while an hour passes, so idle time cannot be what holds
        // automatic away back in the checks below.
        idle.Last = 0;
        TOwnStatus own(clock, &idle);
        own.Choose(TOwnStatus::TChoice::Busy);
        clock.Advance(3600000);
        QVERIFY(!own.IsAbwesend(true, 10));
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::NotAway);
        QCOMPARE(own.StatusNr(), 2);
        own.Choose(TOwnStatus::TChoice::Online);
        // The first argument is the switch for automatic away, the second the limit in minutes.
        // With the switch off, a long idle time has no effect.
        QVERIFY(!own.IsAbwesend(false, 10));
        QVERIFY(own.IsAbwesend(true, 10));
        // Any menu choice ends automatic away.
        QCOMPARE(own.Evaluate(true, 10), TOwnStatus::TAway::Away);
        own.Choose(TOwnStatus::TChoice::Away);
        QVERIFY(!own.AutoAbwesendAktivS);
    }

    void UnreadableIdleTimeCountsFromTheLastReading()
    {
        TFakeClock clock;
        clock.TickValue = 5000;
        TFakeIdle idle; // never readable
        TOwnStatus own(clock, &idle);
        own.Choose(TOwnStatus::TChoice::Online);
        // Without a single reading, the tick at which the object was made serves as the last
        // input. The limit of one minute is therefore passed 60001 ms later.
        QCOMPARE(own.LastInput(), 5000u); // the start time
        clock.Advance(60001);
        QVERIFY(own.IsAbwesend(true, 1));
        idle.Last = clock.TickValue;
        QVERIFY(!own.IsAbwesend(true, 1));
        // The IsAbwesend call above took in the reading before it goes away here. Without that
        // call there would be no later reading to keep, and LastInput would still give the start
        // time.
        idle.Last.reset();
        clock.Advance(30000);
        QCOMPARE(own.LastInput(), clock.TickValue - 30000); // the last good reading is kept
    }

    void NoAutomaticAwayWhereTheSessionCannotTell()
    {
        TFakeClock clock;
        TFakeIdle idle;
        TOwnStatus own(clock, &idle);
        own.Choose(TOwnStatus::TChoice::Online);
        clock.Advance(10 * 60000);
        // Nothing was ever read, but the source still claims it can tell, so ten minutes since the
        // start count as idle time.
        QVERIFY(own.IsAbwesend(true, 1));
        // Once it is clear that nobody tells the session's idle time, a user typing in other
        // programs must not be set away.
        idle.Tells = false;
        QVERIFY(!own.IsAbwesend(true, 1));
        QCOMPARE(own.Evaluate(true, 1), TOwnStatus::TAway::NotAway);
        QCOMPARE(own.StatusNr(), 0);
    }

    void OnlineListStatusText()
    {
        // A time is a fraction of a day: 08:12:45 is 29565 of 86400 seconds.
        const TDateTime zeit = (8 * 3600 + 12 * 60 + 45) / 86400.0;
        const TOnlineStatusWords words = TOnlineStatusWords::Current();
        QCOMPARE(OnlineStatusText(0, zeit, words), QStringLiteral("(Online seit 08:12:45)"));
        QCOMPARE(OnlineStatusText(1, zeit, words), QStringLiteral("(Abwesend seit 08:12:45)"));
        QCOMPARE(OnlineStatusText(2, zeit, words), QStringLiteral("(Beschäftigt seit 08:12:45)"));
        // A number outside the known ones reads as busy, not as online.
        QCOMPARE(OnlineStatusText(7, zeit, words), QStringLiteral("(Beschäftigt seit 08:12:45)"));
    }

    void CaptionAndHint_data()
    {
        QTest::addColumn<bool>("away");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // Online appears in the caption only; the hint names a status just for busy and away.
        QTest::newRow("online") << false << false << "Anna Berg (Online) - Quillon V1.13"
                                << "Quillon V1.13; Ungelesen: 2";
        QTest::newRow("busy") << false << true << "Anna Berg (Beschäftigt) - Quillon V1.13"
                              << "Quillon V1.13 (Beschäftigt); Ungelesen: 2";
        // Away comes first, also when the caller has busy as well.
        QTest::newRow("away") << true << true << "Anna Berg (Abwesend) - Quillon V1.13"
                              << "Quillon V1.13 (Abwesend); Ungelesen: 2";
    }

    void CaptionAndHint()
    {
        QFETCH(bool, away);
        QFETCH(bool, busy);
        // The last argument is the unread count that ends the hint.
        const TStatusTexts texts = StatusTexts(QStringLiteral("Anna Berg"),
                                               QStringLiteral("Quillon V1.13"), away, busy, 2);
        QTEST(texts.Caption, "caption");
        QTEST(texts.Hint, "hint");
    }
};

QUILLON_TEST(TestOwnStatus)
#include "tst_OwnStatus.moc"

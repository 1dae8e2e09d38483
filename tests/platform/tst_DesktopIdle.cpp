/*
 * Checks how an idle source finds one way of asking the desktop for its idle time and turns the
 * answers into the tick of the last input. The ways are tried in order until one gives a number,
 * and that one is asked from then on. Scripted questions and a fake clock let most steps run
 * without waiting; the last test serves the desktops' D-Bus interfaces on a private bus and needs
 * the event loop. Answers arrive through callbacks, so a reading returns what is known so far and
 * starts the next question.
 */
#include "DesktopIdle.h"
#include "FakeClock.h"
#include "PrivateBus.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <deque>

namespace {

// A way of asking whose answers the test gives by hand.
class TScriptedQuestion final : public TIdleQuestion {
public:
    int Asked = 0;
    std::function<void(std::optional<quint64>)> Pending;
    void Ask(std::function<void(std::optional<quint64>)> AAnswer) override
    {
        ++Asked;
        Pending = std::move(AAnswer);
    }
    // The callback is moved out and the slot cleared before the call, so that a new Ask made from
    // within the answer can store its callback without having it erased. A question must be open:
    // calling an empty std::function throws.
    void Answer(std::optional<quint64> AIdleMs)
    {
        auto answer = std::move(Pending);
        Pending = nullptr;
        answer(AIdleMs);
    }
};

// The source owns both questions, and First and Second merely point at them, so they dangle once
// Source is reset. Clock is declared before Source and is therefore destroyed after it.
struct TTwoWays {
    TFakeClock Clock;
    TScriptedQuestion* First;
    TScriptedQuestion* Second;
    std::unique_ptr<TDesktopIdleSource> Source;
    TTwoWays()
    {
        Clock.TickValue = 5000000;
        std::vector<std::unique_ptr<TIdleQuestion>> ways;
        ways.push_back(std::make_unique<TScriptedQuestion>());
        ways.push_back(std::make_unique<TScriptedQuestion>());
        // The pointers have to be taken before the vector is moved into the source; the move
        // leaves the questions at their addresses.
        First = static_cast<TScriptedQuestion*>(ways[0].get());
        Second = static_cast<TScriptedQuestion*>(ways[1].get());
        Source = std::make_unique<TDesktopIdleSource>(Clock, std::move(ways));
    }
};

} // namespace

class TestDesktopIdle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void TheFirstWayThatAnswersIsKept()
    {
        TTwoWays t;
        // Constructing the source already asks the first way.
        QCOMPARE(t.First->Asked, 1);
        QVERIFY(!t.Source->LastInputTick());
        // Asking again while a question is open asks nobody.
        QCOMPARE(t.First->Asked, 1);
        std::optional<bool> settled;
        t.Source->WhenSettled([&settled](bool ACanTell) { settled = ACanTell; });
        QVERIFY(!settled);
        // A way that cannot tell hands over to the next within the same call, so no event loop is
        // needed here.
        t.First->Answer(std::nullopt);
        QCOMPARE(t.Second->Asked, 1);
        t.Second->Answer(60000);
        QCOMPARE(settled, std::optional<bool>(true));
        QVERIFY(t.Source->CanTell());
        // The answer is the tick of the last input, and every reading asks again.
        QCOMPARE(t.Source->LastInputTick(), std::optional<quint32>(5000000 - 60000));
        // One question while settling and one from the reading above; CanTell itself asks nothing.
        QCOMPARE(t.Second->Asked, 2);
        t.Clock.Advance(3000);
        // This question was asked at tick 5000000 but is answered at 5003000. With 0 ms idle the
        // last input is 5003000, so the clock at the time of asking does not count.
        t.Second->Answer(0);
        QCOMPARE(t.Source->LastInputTick(), std::optional<quint32>(5003000));
        // A kept way that fails once keeps its last answer and is asked again.
        t.Second->Answer(std::nullopt);
        QCOMPARE(t.Source->LastInputTick(), std::optional<quint32>(5003000));
        QCOMPARE(t.First->Asked, 1);
        // Asked once while settling and once by each of the three readings since.
        QCOMPARE(t.Second->Asked, 4);
    }

    void NoWayAnsweringCannotTell()
    {
        TTwoWays t;
        t.First->Answer(std::nullopt);
        // Until every way has failed the source claims it can tell, so a caller that needs
        // certainty uses WhenSettled.
        QVERIFY(t.Source->CanTell()); // not settled yet
        t.Second->Answer(std::nullopt);
        QVERIFY(!t.Source->CanTell());
        QVERIFY(!t.Source->LastInputTick());
        std::optional<bool> settled;
        // Registered after the outcome is known, the callback runs at once, before WhenSettled
        // returns.
        t.Source->WhenSettled([&settled](bool ACanTell) { settled = ACanTell; });
        QCOMPARE(settled, std::optional<bool>(false));
    }

    void AnIdleTimeBeyondTheTickIsCapped()
    {
        TTwoWays t;
        // 2 to the power of 40 ms does not fit a 32-bit tick, and cut to 32 bits it would be 0,
        // which looks like input just now. It is capped at 0x7FFFFFFF, and the unsigned
        // subtraction wraps round to 2152483649.
        t.First->Answer(quint64(1) << 40);
        QCOMPARE(t.Source->LastInputTick(), std::optional<quint32>(5000000u - 0x7FFFFFFFu));
    }

    void AnAnswerAfterTheSourceIsGoneIsDropped()
    {
        TTwoWays t;
        // A copy is needed because resetting the source also destroys the question that holds the
        // original callback.
        auto answer = t.First->Pending;
        t.Source.reset();
        answer(1000); // must not touch the destroyed source
        QVERIFY(true);
    }

    // The desktops' own interfaces, served on a private bus: GNOME's idle monitor is asked
    // first; where it is missing, the screen saver's interface of KDE.
    void TheDesktopsAreAskedOverDBus_data()
    {
        QTest::addColumn<bool>("mutter");
        QTest::addColumn<bool>("screenSaver");
        QTest::addColumn<qint64>("expectedIdle"); // -1: cannot tell
        // Both services are present in this row, so 700000 rather than 42000 shows that the order
        // of the ways decides.
        QTest::newRow("GNOME") << true << true << qint64(700000);
        QTest::newRow("KDE") << false << true << qint64(42000);
        QTest::newRow("neither") << false << false << qint64(-1);
    }
    void TheDesktopsAreAskedOverDBus()
    {
        QFETCH(bool, mutter);
        QFETCH(bool, screenSaver);
        QFETCH(qint64, expectedIdle);
        TPrivateBus bus;
        if (!bus.Running())
            QSKIP("dbus-daemon is not installed");
        QDBusConnection client = bus.Connect();
        // Questions and answers use separate connections, so they travel over the bus as between
        // two programs.
        QDBusConnection service = bus.Connect();
        QVERIFY(client.isConnected() && service.isConnected());
        TFakeDBusObject gnome([](const QDBusMessage& AMessage, const QDBusConnection& ABus) {
            if (AMessage.interface() != QLatin1String("org.gnome.Mutter.IdleMonitor") ||
                AMessage.member() != QLatin1String("GetIdletime"))
                return false;
            // The idle monitor replies with a 64-bit number and the screen saver below with a
            // 32-bit one; the types are kept apart because D-Bus replies are typed.
            ABus.send(AMessage.createReply(QVariant::fromValue<quint64>(700000)));
            return true;
        });
        TFakeDBusObject kde([](const QDBusMessage& AMessage, const QDBusConnection& ABus) {
            if (AMessage.member() != QLatin1String("GetSessionIdleTime"))
                return false;
            ABus.send(AMessage.createReply(QVariant::fromValue<quint32>(42000)));
            return true;
        });
        if (mutter) {
            QVERIFY(service.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
            QVERIFY(service.registerVirtualObject(
                QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &gnome));
        }
        if (screenSaver) {
            QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
            QVERIFY(service.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                  &kde));
        }
        TFakeClock clock;
        clock.TickValue = 9000000;
        std::vector<std::unique_ptr<TIdleQuestion>> ways;
        ways.push_back(MakeMutterIdleQuestion(client));
        ways.push_back(MakeScreenSaverIdleQuestion(client));
        TDesktopIdleSource source(clock, std::move(ways));
        std::optional<bool> settled;
        source.WhenSettled([&settled](bool ACanTell) { settled = ACanTell; });
        // The replies come in through the event loop, so the outcome has to be polled for, even in
        // the row where no service exists.
        QTRY_VERIFY_WITH_TIMEOUT(settled.has_value(), 5000);
        QCOMPARE(*settled, expectedIdle >= 0);
        QCOMPARE(source.CanTell(), expectedIdle >= 0);
        // GNOME gives 9000000 - 700000 = 8300000 and KDE 8958000. The -1 of the last row must not
        // reach the unsigned cast.
        if (expectedIdle >= 0)
            QCOMPARE(source.LastInputTick(),
                     std::optional<quint32>(9000000 - static_cast<quint32>(expectedIdle)));
        // The fake objects are destroyed before the connection, so they are taken off it first.
        // Where a row registered none, there is nothing to remove.
        service.unregisterObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"));
        service.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
};

QUILLON_TEST(TestDesktopIdle)
#include "tst_DesktopIdle.moc"

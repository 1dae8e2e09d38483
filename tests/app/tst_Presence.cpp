/*
 * Tests how the main window announces its own presence, lists the users it hears of, and reacts
 * with sounds and spoken text. Each test builds a fresh fixture, feeds in presence datagrams or
 * triggers menu actions, and reads the outcome from the widgets and from the events the fixture
 * records. Datagrams and start-up work are handled in the event loop, so their effects are awaited
 * with the QTRY macros, while effects due within a call are compared directly. Most sound checks
 * must first wait until the presence part reports its sounds as armed, because peers that arrive
 * earlier are listed silently.
 */
#include "FormFixture.h"
#include "Protocol.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QListWidget>
#include <QTest>

namespace {
// Returns one field of a recorded announcement, counted from 1 as the text is read: in
// "QL1|anna|Anna|PCA|0|1|09:00:00|1|2" field 5 is the status (0 online, 1 away, 2 busy), field 6
// is 0 for a user going offline, and field 7 is the time. A missing "data" value or a number past
// the end gives an empty string, so a comparison fails instead of crashing.
QString Field(const QJsonObject& AEvent, int ANr)
{
    return AEvent.value(QStringLiteral("data")).toString().split(QLatin1Char('|')).value(ANr - 1);
}
} // namespace

class TestPresence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void OwnAnnouncementComesBack()
    {
        TFormFixture f;
        // Waiting for the row comes first: item(0) is null on an empty list, and the macro leaves
        // the test if the row never arrives.
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 1);
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->item(0)->text(),
                 QStringLiteral("tester auf PCT (Online seit 10:00:00)"));
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->currentRow(), 0);
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("tester (Online) - Quillon V1.13"));
        QCOMPARE(Child<QSystemTrayIcon>(*f.Form, "Cti")->toolTip(),
                 QStringLiteral("Quillon V1.13; Ungelesen: 0"));
        // The first broadcast counted nobody yet; the sign-in sound went with it.
        const QJsonObject first = f.Of(QStringLiteral("broadcast")).first();
        QCOMPARE(Field(first, 9), QStringLiteral("0"));
        QCOMPARE(Field(first, 5), QStringLiteral("0"));
        QCOMPARE(f.Sounds(), QStringList{QStringLiteral("sSignin")});
        QCOMPARE(Child<QTimer>(*f.Form, "Timer1Liste")->interval(), 3000);
    }

    void QlsSkipsTheSignInSoundButStillBroadcasts()
    {
        TFormFixture f({QStringLiteral("/QLS")});
        // The broadcast is awaited before the silence is checked; straight after construction the
        // sound list could be empty merely because nothing had run yet.
        QTRY_COMPARE(f.Of(QStringLiteral("broadcast")).size(), 1);
        QVERIFY(f.Sounds().isEmpty());
    }

    void PeersArriveSilentlyUntilSoundsAreArmed()
    {
        TFormFixture f;
        f.Form->Einstellungen().StatusLesenS = true;
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 1);
        f.SendPresence("QL1|anna|Anna|PCA|0|1|09:00:00|1|2");
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        // During start-up the own line stays selected and nothing sounds.
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->item(0)->text(),
                 QStringLiteral("Anna auf PCA (Online seit 09:00:00)"));
        // Anna sorts before tester, so the own line moves from row 0 to row 1 and the selection
        // has to move with it.
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->currentRow(), 1);
        QCOMPARE(f.Sounds(), QStringList{QStringLiteral("sSignin")});

        QTRY_VERIFY_WITH_TIMEOUT(f.Form->Presence().SoundS(), 5000);
        // Selecting Anna makes the later row check meaningful: the update of her line must neither
        // drop the selection nor return it to the own line.
        Child<QListWidget>(*f.Form, "Lb1Liste")->setCurrentRow(0);
        f.SendPresence("QL1|anna|Anna|PCA|2|1|09:00:00|1|2");
        QTRY_COMPARE(f.Sounds().size(), 2);
        QCOMPARE(f.Sounds().last(), QStringLiteral("sBusy"));
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->item(0)->text(),
                 QStringLiteral("Anna auf PCA (Beschäftigt seit 09:00:00)"));
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->currentRow(),
                 0); // the selection stays on Anna
        QCOMPARE(
            f.Of(QStringLiteral("speak-request")).last().value(QStringLiteral("text")).toString(),
            QStringLiteral("Anna Beschäftigt"));

        // Online wins over the other kinds collected in one update.
        f.SendPresence("QL1|bert|Bert|PCB|1|1|09:00:00|1|2");
        // Bert is new and away at the same time (status 1, online flag 1), and the arrival decides
        // the sound.
        QTRY_COMPARE(f.Sounds().size(), 3);
        QCOMPARE(f.Sounds().last(), QStringLiteral("sOnline"));
        f.SendPresence("QL1|anna|Anna|PCA|0|0|09:00:00|1|2");
        QTRY_COMPARE(f.Sounds().size(), 4);
        QCOMPARE(f.Sounds().last(), QStringLiteral("sOffline"));
        // Anna's online flag of 0 removed her line, which leaves Bert and the own user.
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        // The own status busy silences other people's sounds.
        QVERIFY(Trigger(*f.Form, "MenuStatus3Busy"));
        QCOMPARE(f.Sounds().last(), QStringLiteral("sBusy"));
        const int before = f.Sounds().size();
        f.SendPresence("QL1|anna|Anna|PCA|0|1|09:00:00|1|2");
        // Anna's new line proves that the datagram has been handled; only then does an unchanged
        // sound count show that she was muted.
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 3);
        QCOMPARE(f.Sounds().size(), before);
    }

    // A burst read in one turn is shown once, at the turn's end, with every user in order, the
    // selected line kept, and each datagram's sound and announcement as if it came alone.
    void BurstIsShownOnceWithEveryUser()
    {
        TFormFixture f;
        f.Form->Einstellungen().StatusLesenS = true;
        // Sounds have to be armed before the burst, or its 40 sounds would not be played. Zora's
        // own sound falls before the counts taken below.
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->Presence().SoundS(), 5000);
        f.SendPresence("QL1|zora|Zora|PCZ|0|1|09:00:00|1|2");
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 2);
        Child<QListWidget>(*f.Form, "Lb1Liste")->setCurrentRow(1);
        // Zora stands after tester although a capital Z has a lower character code than a small t,
        // so the order ignores case.
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->item(1)->text(),
                 QStringLiteral("Zora auf PCZ (Online seit 09:00:00)"));
        const int listes = f.Of(QStringLiteral("liste")).size();
        const int sounds = f.Sounds().size();
        const int spoken = f.Of(QStringLiteral("speak-request")).size();
        // Sent while the window's thread is busy, so that they wait to be read together.
        for (int i = 0; i < 40; ++i)
            f.SendPresence(QStringLiteral("QL1|u%1|Nutzer %2|PC%1|0|1|09:00:00|1|2")
                               .arg(i)
                               .arg(39 - i, 2, 10, QLatin1Char('0'))
                               .toUtf8());
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 42);
        QStringList lines;
        for (int i = 0; i < Child<QListWidget>(*f.Form, "Lb1Liste")->count(); ++i)
            lines << Child<QListWidget>(*f.Form, "Lb1Liste")->item(i)->text();
        // The names run against the sending order: i = 0 sends "Nutzer 39" from PC0 and i = 39
        // sends "Nutzer 00" from PC39. The two-digit padding makes text order equal number order,
        // so rows 0 to 39 hold the burst, row 40 tester and row 41 Zora.
        QCOMPARE(lines.first(), QStringLiteral("Nutzer 00 auf PC39 (Online seit 09:00:00)"));
        QCOMPARE(lines.at(39), QStringLiteral("Nutzer 39 auf PC0 (Online seit 09:00:00)"));
        QVERIFY(lines.at(40).startsWith(QLatin1String("tester auf PCT")));
        QCOMPARE(lines.last(), QStringLiteral("Zora auf PCZ (Online seit 09:00:00)"));
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->currentRow(), 41); // still Zora
        // Differences are compared because start-up and Zora's arrival have already recorded
        // events of these kinds.
        QCOMPARE(f.Of(QStringLiteral("liste")).size() - listes, 1);
        QCOMPARE(f.Sounds().size() - sounds, 40);
        QCOMPARE(f.Of(QStringLiteral("speak-request")).size() - spoken, 40);
        // The last report holds the whole list.
        QCOMPARE(
            f.Of(QStringLiteral("liste")).last().value(QStringLiteral("lines")).toArray().size(),
            42);
    }

    void StatusChoiceIsAnnouncedAtOnceOnceArmed()
    {
        TFormFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->Presence().SoundS(), 5000);
        const int broadcasts = f.Of(QStringLiteral("broadcast")).size();
        QVERIFY(Trigger(*f.Form, "MenuStatus2Abwesend"));
        // Compared without waiting: once armed, the choice has to send its broadcast inside the
        // trigger call, not at the next timer tick.
        QCOMPARE(f.Of(QStringLiteral("broadcast")).size(), broadcasts + 1);
        QCOMPARE(Field(f.Of(QStringLiteral("broadcast")).last(), 5), QStringLiteral("1"));
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("tester (Abwesend) - Quillon V1.13"));
        QCOMPARE(Child<QSystemTrayIcon>(*f.Form, "Cti")->toolTip(),
                 QStringLiteral("Quillon V1.13 (Abwesend); Ungelesen: 0"));
        // Choosing it again sends nothing.
        QVERIFY(Trigger(*f.Form, "MenuStatus2Abwesend"));
        QCOMPARE(f.Of(QStringLiteral("broadcast")).size(), broadcasts + 1);
        // Away plays nothing; busy plays its sound although busy mutes others.
        QCOMPARE(f.Sounds(), QStringList{QStringLiteral("sSignin")});
        QVERIFY(Trigger(*f.Form, "MenuStatus3Busy"));
        QCOMPARE(f.Sounds().last(), QStringLiteral("sBusy"));
        QCOMPARE(Field(f.Of(QStringLiteral("broadcast")).last(), 5), QStringLiteral("2"));
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("tester (Beschäftigt) - Quillon V1.13"));
        // The list may follow later, so it is awaited. The count of 1 shows that the own line was
        // replaced and no second one added.
        QTRY_VERIFY(Child<QListWidget>(*f.Form, "Lb1Liste")->count() == 1 &&
                    Child<QListWidget>(*f.Form, "Lb1Liste")
                        ->item(0)
                        ->text()
                        .contains(QStringLiteral("Beschäftigt seit")));
    }

    void AutomaticAwayAtTheNextBroadcast()
    {
        TFormFixture f;
        f.Form->Einstellungen().AutoAbwesendS = true;
        f.Form->Einstellungen().AbwesendMin = 10;
        // The last input is set to the present tick, so idle time counts from here. The first
        // broadcast is awaited before the clock moves, which keeps it out of the away check.
        f.Idle->Last = f.Clock->TickValue;
        QTRY_COMPARE(f.Of(QStringLiteral("broadcast")).size(), 1);
        // This makes 600001 ms of idle time, one past the limit of ten minutes. The clock started
        // at 10:00:00, hence the 10:10:00 in field 7.
        f.Clock->Advance(10 * 60000 + 1);
        f.Form->SendBroadcastListe(true);
        QCOMPARE(Field(f.Of(QStringLiteral("broadcast")).last(), 5), QStringLiteral("1"));
        QCOMPARE(Field(f.Of(QStringLiteral("broadcast")).last(), 7), QStringLiteral("10:10:00"));
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("tester (Abwesend) - Quillon V1.13"));
        // New input now, then five seconds: the idle time is far below the limit, so the next
        // broadcast reports online again, with the time of the change, 10:10:05.
        f.Idle->Last = f.Clock->TickValue;
        f.Clock->Advance(5000);
        f.Form->SendBroadcastListe(true);
        QCOMPARE(Field(f.Of(QStringLiteral("broadcast")).last(), 5), QStringLiteral("0"));
        QCOMPARE(Field(f.Of(QStringLiteral("broadcast")).last(), 7), QStringLiteral("10:10:05"));
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("tester (Online) - Quillon V1.13"));
    }

    void FailedSendStretchesOnlyTheNextCycle()
    {
        // The target function captures this flag by reference, so changing it later alters the
        // next send. It is declared before the fixture in order to outlive it.
        bool fail = true;
        TFormFixture f({}, [&fail] {
            // An IPv6 target cannot be reached from the IPv4 sender: the send fails.
            return TBroadcastList{{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"),
                                   fail ? QStringLiteral("::1") : QStringLiteral("127.0.0.1"),
                                   QStringLiteral("x")}};
        });
        QTRY_COMPARE(f.Of(QStringLiteral("broadcast")).size(), 1);
        QVERIFY(f.Of(QStringLiteral("broadcast")).last().value(QStringLiteral("failed")).toBool());
        // A failed send doubles the usual 3000 ms until the next cycle.
        QCOMPARE(Child<QTimer>(*f.Form, "Timer1Liste")->interval(), 6000);
        fail = false;
        // The timer's handler is called directly, which saves waiting out the six seconds. Its
        // successful send restores the interval and leaves the timer running.
        f.Form->Timer1ListeTimer();
        QCOMPARE(Child<QTimer>(*f.Form, "Timer1Liste")->interval(), 3000);
        QVERIFY(Child<QTimer>(*f.Form, "Timer1Liste")->isActive());
    }

    void NoTargetsKeepsTheRhythm()
    {
        TFormFixture f({}, [] { return TBroadcastList{}; });
        QTRY_COMPARE(f.Of(QStringLiteral("broadcast")).size(), 1);
        // An empty target list still records a broadcast, and having nobody to send to does not
        // count as a failure, so the interval is not stretched.
        QVERIFY(!f.Of(QStringLiteral("broadcast")).last().value(QStringLiteral("failed")).toBool());
        QCOMPARE(Child<QTimer>(*f.Form, "Timer1Liste")->interval(), 3000);
    }

    void ClosingAnnouncesOfflineOnce()
    {
        TFormFixture f;
        QTRY_COMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 1);
        f.Form->close();
        f.Form->close();
        // Closing twice and then ending the session are three ways into the same shutdown, and the
        // offline message may go out on just one of them.
        f.Form->EndSession();
        int offline = 0;
        for (const QJsonObject& e : f.Of(QStringLiteral("broadcast")))
            offline += Field(e, 6) == QLatin1String("0") ? 1 : 0;
        QCOMPARE(offline, 1);
        QVERIFY(f.Closed());
        QVERIFY(!Child<QTimer>(*f.Form, "Timer1Liste")->isActive());
        // Datagrams after the close change nothing.
        f.SendPresence("QL1|anna|Anna|PCA|0|1|09:00:00|1|2");
        // That nothing happens cannot be polled for, so a fixed wait gives the datagram time to
        // arrive. The remaining line is the own one.
        QTest::qWait(100);
        QCOMPARE(Child<QListWidget>(*f.Form, "Lb1Liste")->count(), 1);
    }
};

QUILLON_TEST(TestPresence)
#include "tst_Presence.moc"

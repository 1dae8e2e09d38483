#include "SessionFixture.h"
#include "TestRegistry.h"

#include <QTimer>

class TestSessionPresence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first broadcast goes to every target with the own status, and the sign-in is heard
    // only when asked for; a target that cannot be sent to makes the next turn wait longer.
    void BroadcastGoesToEveryTarget()
    {
        TSessionFixture f;
        f.Settings.StatusLesenS = true;
        QSignalSpy broadcasts(&f.Presence, &TPresence::Broadcast);
        f.Presence.Start(true);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sSignin")});
        QCOMPARE(f.Spoken, QStringList{QStringLiteral("Tessa Online")});
        const QByteArray beacon = TSessionFixture::Next(f.PeerListe);
        QCOMPARE(beacon.left(27), QByteArray("QL1|tester|Tessa|PCT|0|1|10"));
        // After the fields every peer reads: this workstation files a copy of a message once.
        QCOMPARE(beacon.split('|').value(9), QByteArray("QLF=dup"));
        QCOMPARE(broadcasts.count(), 1);
        QCOMPARE(broadcasts[0][1].toStringList(), QStringList{QStringLiteral("127.0.0.2")});
        QCOMPARE(broadcasts[0][2].toBool(), false);
        QVERIFY(f.Presence.Timer1Liste()->isActive());
        QCOMPARE(f.Presence.Timer1Liste()->interval(), 3000);

        f.Targets.append({{}, {}, QStringLiteral("not an address"), {}});
        f.Presence.Timer1ListeTimer();
        QCOMPARE(broadcasts.last()[2].toBool(), true);
        QCOMPARE(f.Presence.Timer1Liste()->interval(), 6000);

        TSessionFixture quiet;
        quiet.Presence.Start(false);
        QVERIFY(quiet.Sounds.isEmpty());
    }

    // What others announce: shown at once outside a turn and once per turn inside one; sounds
    // and words only once the first round after start-up is in.
    void ChangesAreShownAndHeard()
    {
        TSessionFixture f;
        f.Settings.StatusLesenS = true;
        QSignalSpy shown(&f.Presence, &TPresence::ListeChanged);
        f.Presence.Start(false);
        f.Presence.Work(TSessionFixture::Bert(0));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(f.Users.FindIndex(QStringLiteral("PCB")) >= 0, true);
        QCOMPARE(f.Resolver.Remembered(QStringLiteral("PCB")),
                 QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(f.Sounds.isEmpty());
        f.Presence.Work(TSessionFixture::Bert(0)); // nothing new
        QCOMPARE(shown.count(), 1);

        f.Presence.Timer1Sounds()->setInterval(1);
        QTRY_VERIFY(f.Presence.SoundS());
        f.Presence.Work(TSessionFixture::Bert(1));
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sAway")});
        QCOMPARE(f.Spoken.size(), 1);
        QVERIFY(f.Spoken[0].contains(QStringLiteral("Bert")));

        f.Presence.Turn(true);
        f.Presence.Work(TSessionFixture::Bert(0, true, QStringLiteral("PCC")));
        f.Presence.Work(TSessionFixture::Bert(0, true, QStringLiteral("PCD")));
        QCOMPARE(shown.count(), 2);
        f.Presence.Turn(false);
        QCOMPARE(shown.count(), 3);
        f.Presence.Turn(true);
        f.Presence.Turn(false); // a turn without a change shows nothing
        QCOMPARE(shown.count(), 3);
    }

    // A user who fell silent leaves with the next beacon even when nothing at all is heard,
    // and the beacon counts only who is left; an announcement that waited unread counts from
    // when it came.
    void SilentUsersLeaveWithTheBeacon()
    {
        TSessionFixture f;
        f.Settings.StatusLesenS = true;
        f.Presence.Start(false);
        f.Presence.Timer1Sounds()->setInterval(1);
        QTRY_VERIFY(f.Presence.SoundS());
        TPresenceItem late = TSessionFixture::Bert(0);
        late.AgeMs = 20000; // read 20 s after it came
        f.Presence.Work(late);
        QVERIFY(f.Users.FindIndex(QStringLiteral("PCB")) >= 0);
        QSignalSpy shown(&f.Presence, &TPresence::ListeChanged);
        f.Sounds.clear();
        f.Spoken.clear();
        TSessionFixture::Next(f.PeerListe);
        f.Clock.Advance(10000); // 30 s after Bert's announcement came
        f.Presence.Timer1ListeTimer();
        QVERIFY(f.Users.FindIndex(QStringLiteral("PCB")) >= 0);
        TSessionFixture::Next(f.PeerListe);
        f.Clock.Advance(1);
        f.Presence.Timer1ListeTimer();
        QCOMPARE(f.Users.FindIndex(QStringLiteral("PCB")), -1);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sOffline")});
        QCOMPARE(f.Spoken, QStringList{QStringLiteral("Bert Offline")});
        QCOMPARE(TSessionFixture::Next(f.PeerListe).split('|').value(8), QByteArray("0"));
    }

    // Suspend says offline and stops everything; resume reopens a little later with a new
    // generation, and sounds wait for the first round again.
    void SuspendAndResume()
    {
        TSessionFixture f;
        f.Presence.Start(false);
        TSessionFixture::Next(f.PeerListe);
        f.Presence.Timer1Sounds()->setInterval(1);
        QTRY_VERIFY(f.Presence.SoundS());
        const qint32 generation = f.Presence.Generation();

        f.Presence.Suspend();
        QVERIFY(f.Presence.StandByS());
        QCOMPARE(f.Presence.Generation(), generation + 1);
        QCOMPARE(TSessionFixture::Next(f.PeerListe).split('|').value(5), QByteArray("0"));
        QVERIFY(!f.Presence.Timer1Liste()->isActive());
        QVERIFY(!f.Presence.Leave()); // already off the network

        QVERIFY(f.Presence.Resume());
        QVERIFY(!f.Presence.Resume());
        QCOMPARE(f.Presence.Generation(), generation + 2);
        QVERIFY(!f.Presence.StandByS());
        QVERIFY(!f.Presence.SoundS());
        QVERIFY(f.Presence.Timer1UdpTimer()->isActive());
        QSignalSpy reopened(&f.Presence, &TPresence::Reopened);
        f.Presence.Timer1UdpTimer()->setInterval(1);
        QTRY_COMPARE(reopened.count(), 1);
        QCOMPARE(TSessionFixture::Next(f.PeerListe).split('|').value(5), QByteArray("1"));

        QVERIFY(f.Presence.Leave());
        QCOMPARE(TSessionFixture::Next(f.PeerListe).split('|').value(5), QByteArray("0"));
    }

    // The user's own choice: the others hear it at once once the first round is in, busy is
    // made heard, and the status already chosen changes nothing.
    void ChoosingTheOwnStatus()
    {
        TSessionFixture f;
        f.Settings.StatusLesenS = true;
        QSignalSpy broadcasts(&f.Presence, &TPresence::Broadcast);
        QVERIFY(f.Presence.ChooseStatus(TOwnStatus::TChoice::Away));
        QCOMPARE(broadcasts.count(), 0); // not before the first round after start-up
        f.Presence.Start(false);
        f.Presence.Timer1Sounds()->setInterval(1);
        QTRY_VERIFY(f.Presence.SoundS());
        TSessionFixture::Next(f.PeerListe);
        f.Spoken.clear();

        QVERIFY(f.Presence.ChooseStatus(TOwnStatus::TChoice::Busy));
        QCOMPARE(TSessionFixture::Next(f.PeerListe).split('|').value(4), QByteArray("2"));
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sBusy")});
        QCOMPARE(f.Spoken, QStringList{QStringLiteral("Tessa Beschäftigt")});
        const int sent = static_cast<int>(broadcasts.count());
        QVERIFY(!f.Presence.ChooseStatus(TOwnStatus::TChoice::Busy));
        QCOMPARE(broadcasts.count(), sent);
        QCOMPARE(f.Sounds.size(), 1);
        QVERIFY(f.Presence.ChooseStatus(TOwnStatus::TChoice::Online));
        QCOMPARE(TSessionFixture::Next(f.PeerListe).split('|').value(4), QByteArray("0"));
        QCOMPARE(f.Sounds.size(), 1); // online plays nothing
    }

    // The unread reminder after start-up comes only while hidden and not busy.
    void ReminderWhileHidden()
    {
        TSessionFixture f;
        f.Logs.AddMessage(TSessionFixture::BertRecord(), true, QStringLiteral("Hallo"),
                          f.Clock.Now());
        QSignalSpy reminders(&f.Presence, &TPresence::Reminder);
        f.Presence.Start(false);
        f.Presence.Timer1Sounds()->setInterval(1);
        QTRY_VERIFY(f.Presence.SoundS());
        QCOMPARE(reminders.count(), 0);

        f.InTray = true;
        f.Presence.Start(false);
        f.Presence.Timer1Sounds()->setInterval(1);
        QTRY_COMPARE(reminders.count(), 1);
        QCOMPARE(reminders[0][0].toString(),
                 QStringLiteral("Es befindet sich 1 ungelesene Nachricht im Nachrichteneingang!"));

        f.Status.Choose(TOwnStatus::TChoice::Busy);
        f.Presence.Start(false);
        f.Presence.Timer1Sounds()->setInterval(1);
        QTest::qWait(50);
        QCOMPARE(reminders.count(), 1);
    }
};

QUILLON_TEST(TestSessionPresence)
#include "tst_Presence.moc"

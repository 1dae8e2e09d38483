/*
 * Checks the notice that tells a user of a Wayland session which keys work and whether automatic
 * away does. TSessionNotice waits for two answers, KeysKnown and IdleKnown, in either order, then
 * emits Notice and has the text spoken. Said() carries what was told into a later object, which
 * stays silent while the same still holds.
 */
#include "SessionFixture.h"
#include "SessionNotice.h"
#include "TestRegistry.h"

#include <QSignalSpy>

class TestSessionNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Told once both answers are in, in the status bar and by the voice; told again only when
    // what holds has changed since, also across starts (the settings keep Said()).
    void ToldOnceForWhatHolds()
    {
        // The fixture outlives the three blocks, so f.Spoken adds up across them. Each block
        // builds a new notice, as a new start would, and only said is carried over.
        TSessionFixture f;
        TDesktopKeys keys;
        keys.Available = true;
        keys.Show = QStringLiteral("Ctrl+Alt+Page Down");
        keys.Unread = QStringLiteral("Ctrl+Alt+Page Up");
        keys.StopSpeech = QStringLiteral("Ctrl+Alt+Insert");
        QString said;
        {
            TSessionNotice notice(f.Announcer);
            QSignalSpy shown(&notice, &TSessionNotice::Notice);
            notice.KeysKnown(keys);
            QCOMPARE(shown.count(), 0); // the idle time is not known yet
            notice.IdleKnown(true);
            // The notice comes through the event loop and not from within IdleKnown, so the test
            // has to wait for it.
            QVERIFY(shown.wait(1000));
            QCOMPARE(shown.count(), 1);
            const QString text = shown.at(0).at(0).toString();
            QVERIFY2(text.contains(QStringLiteral("Statt zweimal Strg stoppt Ctrl+Alt+Insert die "
                                                  "Sprachausgabe")),
                     qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("abwesend")));
            QCOMPARE(f.Spoken, QStringList{text});
            said = notice.Said();
        }
        {
            TSessionNotice notice(f.Announcer);
            // Set before the answers arrive, since they are what it is compared with.
            notice.SetSaid(said);
            QSignalSpy shown(&notice, &TSessionNotice::Notice);
            notice.KeysKnown(keys);
            notice.IdleKnown(true);
            QVERIFY(!shown.wait(200));
            QCOMPARE(f.Spoken.size(), 1);
        }
        {
            // The user assigned another key: told again.
            keys.StopSpeech = QStringLiteral("Pause");
            TSessionNotice notice(f.Announcer);
            notice.SetSaid(said);
            QSignalSpy shown(&notice, &TSessionNotice::Notice);
            // The answers come in the reverse order here, which must make no difference.
            notice.IdleKnown(true);
            notice.KeysKnown(keys);
            QVERIFY(shown.wait(1000));
            QCOMPARE(shown.count(), 1);
            QVERIFY(notice.Said() != said);
        }
    }

    void WhatTheDesktopDoesNotOffer()
    {
        // Nothing is available by default, so the text offers the command line instead of a key.
        TDesktopKeys none;
        const QString text = TSessionNotice::Text(none, false);
        QVERIFY2(text.contains(QStringLiteral("keine globalen Tasten")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("quillon --stop-speech")));
        QVERIFY(text.contains(QStringLiteral("Automatisch abwesend ist aus")));
        TDesktopKeys unassigned;
        // Global keys exist here, but none is assigned to stop speech: the text must say so and
        // still name the key that is assigned.
        unassigned.Available = true;
        unassigned.Show = QStringLiteral("Meta+Q");
        QVERIFY(TSessionNotice::Text(unassigned, true)
                    .startsWith(QStringLiteral("Wayland-Sitzung: Statt zweimal Strg stoppt keine "
                                               "Taste die Sprachausgabe. Meta+Q holt")));
    }
};

QUILLON_TEST(TestSessionNotice)
#include "tst_SessionNotice.moc"

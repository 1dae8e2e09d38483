/*
 * Checks the announcer inside a session with fake voices: the steps of volume and rate, the sounds
 * that are held back, and the text kept for repeating. Each run builds a fresh TSessionFixture, so
 * settings changed by one data row do not reach the next. The outcome is read from the announcer's
 * answers, from the shared Settings and from the fixture's lists of sounds and spoken texts.
 */
#include "SessionFixture.h"
#include "Speech.h"
#include "TestRegistry.h"

class TestAnnouncer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The speech menu's steps move volume and rate within their limits and say what they did;
    // at a limit nothing changes and nothing is said.
    void Steps_data()
    {
        QTest::addColumn<TVoiceStep>("step");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("stepped");
        QTest::addColumn<int>("volumeAfter");
        QTest::addColumn<int>("rateAfter");
        // Volume moves by 5 between 0 and 100, rate by 1 between -10 and 10: 80 becomes 85, and 9
        // becomes 10. Each row gives both values, so a step that touched the wrong one would fail.
        QTest::newRow("louder") << TVoiceStep::Louder << 80 << 0 << true << 85 << 0;
        QTest::newRow("louder at the top") << TVoiceStep::Louder << 100 << 0 << false << 100 << 0;
        QTest::newRow("softer") << TVoiceStep::Softer << 80 << 0 << true << 75 << 0;
        QTest::newRow("softer at the bottom") << TVoiceStep::Softer << 0 << 0 << false << 0 << 0;
        QTest::newRow("faster") << TVoiceStep::Faster << 80 << 9 << true << 80 << 10;
        QTest::newRow("faster at the top") << TVoiceStep::Faster << 80 << 10 << false << 80 << 10;
        QTest::newRow("slower at the bottom")
            << TVoiceStep::Slower << 80 << -10 << false << 80 << -10;
    }
    void Steps()
    {
        QFETCH(TVoiceStep, step);
        QFETCH(int, volume);
        QFETCH(int, rate);
        TSessionFixture f;
        f.Announcer.SetVoiceVolume(volume);
        f.Announcer.SetVoiceRate(rate);
        QTEST(f.Announcer.StepVoice(step, QStringLiteral("Schritt")), "stepped");
        QTEST(f.Settings.VoiceVolume, "volumeAfter");
        QTEST(f.Settings.VoiceRate, "rateAfter");
        QFETCH(bool, stepped);
        // The text passed to StepVoice is spoken after a step that changed something; at a limit
        // the list stays empty.
        QCOMPARE(f.Spoken, stepped ? QStringList{QStringLiteral("Schritt")} : QStringList{});
    }

    // Sounds follow the switches; texts are kept for repeating only when asked, and without a
    // voice nothing is said.
    void SoundsAndWords()
    {
        TSessionFixture f;
        QSignalSpy state(&f.Announcer, &TAnnouncer::VoiceStateChanged);
        f.Announcer.Ton(TSound::sOnline);
        f.Settings.SoundsArr[static_cast<size_t>(TSound::sOffline)] = false;
        f.Announcer.Ton(TSound::sOffline);
        f.Status.Choose(TOwnStatus::TChoice::Busy);
        f.Announcer.Ton(TSound::sAway);
        // Three sounds were asked for and one came through: sOffline has its switch off, and sAway
        // came while the status was Busy.
        QCOMPARE(f.Sounds, QStringList{QStringLiteral("sOnline")});

        QVERIFY(f.Announcer.VoiceInUse());
        f.Announcer.SpeakText(QStringLiteral("eins"), false);
        f.Announcer.SpeakText(QStringLiteral("zwei"), true);
        f.Announcer.SpeakText(QStringLiteral("drei"), false);
        // "zwei" was the one text spoken with true, so it is kept, and "drei" after it does not
        // replace it.
        QCOMPARE(f.Announcer.LetzteMeldung(), QStringLiteral("zwei"));
        // Counts from the spy's creation: sounds, status change and three texts together gave a
        // single signal.
        QCOMPARE(state.count(), 1);
        QCOMPARE(f.Spoken, (QStringList{QStringLiteral("eins"), QStringLiteral("zwei"),
                                        QStringLiteral("drei")}));

        f.Settings.Stimme.clear();
        // Takes over the emptied setting; from here on no voice is in use.
        f.Announcer.SetStimme();
        QVERIFY(!f.Announcer.VoiceInUse());
        f.Announcer.SpeakText(QStringLiteral("vier"), true);
        // "vier" is neither spoken nor kept, although it asked to be: the text to repeat is still
        // "zwei".
        QCOMPARE(f.Spoken.size(), 3);
        QCOMPARE(f.Announcer.LetzteMeldung(), QStringLiteral("zwei"));
    }
};

QUILLON_TEST(TestAnnouncer)
#include "tst_Announcer.moc"

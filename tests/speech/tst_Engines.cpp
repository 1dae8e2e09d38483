/*
 * Tests TEspeakVoices on a fake synthesizer: listing and choosing voices, rate and volume, and
 * above all which starts and ends of speech the engine reports. TEngineFixture records the
 * engine's callbacks and shares a log with the fake, where the calls and the running utterances
 * collect. An utterance runs until FinishNext ends it, so each test decides when that happens.
 * Asynchronous ends are awaited with QTRY_COMPARE, and a short further wait catches a surplus one.
 */
#include "EspeakVoices.h"
#include "SpeechFakes.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {
using TVoices = QList<TVoiceBackend::TVoiceInfo>;

// Log comes before Engine because members are initialized in declaration order and the backend is
// given Log. Sharing it keeps it readable after the engine is destroyed.
struct TEngineFixture {
    std::shared_ptr<TFakeVoiceBackend::TLog> Log = std::make_shared<TFakeVoiceBackend::TLog>();
    std::unique_ptr<TEspeakVoices> Engine;
    QList<int> Ends;
    QList<int> Starts;
    explicit TEngineFixture(
        TVoices AVoices = {{"b", "Bravo"}, {"a", "alpha"}, {"c", "Charlie"}, {"A", "ALPHA"}})
        : Engine(std::make_unique<TEspeakVoices>(std::make_unique<TFakeVoiceBackend>(AVoices, Log),
                                                 nullptr))
    {
        // Both handlers capture this, so the fixture has to stay where it was built.
        Engine->OnEndStream = [this](QObject*, int AStream, const QVariant&) {
            Ends << AStream;
        };
        Engine->OnStartStream = [this](QObject*, int AStream, const QVariant&) {
            Starts << AStream;
        };
    }
    // Ends the oldest utterance still running, as the synthesizer would.
    void FinishNext()
    {
        // The callback is copied because erase destroys the entry, and the entry is gone before
        // the call. Running must not be empty here.
        auto done = Log->Running.front();
        Log->Running.erase(Log->Running.begin());
        if (done)
            done();
    }
};
} // namespace

class TestEngines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void VoiceListAndSelection()
    {
        TEngineFixture f;
        // Sorting ignores case; of the two equal names, alpha comes first, as in the list given.
        QCOMPARE(f.Engine->Tokens(), (QStringList{"alpha", "ALPHA", "Bravo", "Charlie"}));
        QCOMPARE(f.Engine->TokenDescription(),
                 QStringLiteral("Bravo")); // the synthesizer's default
        QCOMPARE(f.Engine->TokenIndex(), 2);
        f.Engine->SetTokenIndex(3);
        QCOMPARE(f.Log->Voice, QStringLiteral("c"));
        // Four voices make 0 to 3 valid. -1 and 4 are ignored and voice c stays.
        f.Engine->SetTokenIndex(-1);
        f.Engine->SetTokenIndex(4);
        QCOMPARE(f.Log->Voice, QStringLiteral("c"));
        const int calls = f.Log->VoicesCalls;
        QCOMPARE(f.Engine->FindDescriptionInTokensIndex(QString()), -1);
        QCOMPARE(f.Log->VoicesCalls, calls); // the empty description enumerates nothing
        // The whole name has to match, without regard to case, so the prefix in the next check
        // finds nothing.
        QCOMPARE(f.Engine->FindDescriptionInTokensIndex(QStringLiteral("CHARLIE")), 3);
        QCOMPARE(f.Engine->FindDescriptionInTokensIndex(QStringLiteral("Charl")), -1);
        QCOMPARE(f.Engine->FindDescriptionInTokensIndex(QStringLiteral("Alpha")),
                 0); // the one sorted first
    }

    void RateAndVolume()
    {
        // Without voices there is nothing to set or speak: the rate stays 0, the index is -1 and
        // Speak returns 0, while a spoken stream has a number above 0.
        TEngineFixture none(TVoices{});
        none.Engine->SetRate(5);
        QCOMPARE(none.Engine->Rate(), 0);
        QCOMPARE(none.Engine->Tokens(), QStringList());
        QCOMPARE(none.Engine->TokenIndex(), -1);
        QCOMPARE(none.Engine->TokenDescription(), QString());
        QCOMPARE(none.Engine->Speak(QStringLiteral("x"), 1), 0);

        TEngineFixture f;
        f.Engine->SetRate(-4);
        f.Engine->SetVolume(55);
        QCOMPARE(f.Engine->Rate(), -4);
        f.Engine->SetTokenIndex(0);
        // The new voice gets the stored rate and volume.
        QCOMPARE(f.Log->Voice, QStringLiteral("a"));
        QCOMPARE(f.Log->Rate, -4);
        QCOMPARE(f.Log->Volume, 55);
        QCOMPARE(f.Engine->Volume(), 55);
    }

    void AsynchronousEnds()
    {
        TEngineFixture f;
        const int first = f.Engine->Speak(QStringLiteral("eins"), TVoiceEngine::SVSFlagsAsync);
        QVERIFY(first > 0);
        QCOMPARE(f.Starts, QList<int>{0}); // the start comes first, with stream number 0
        f.FinishNext();
        QTRY_COMPARE(f.Ends, QList<int>{first});
        QTest::qWait(20);
        QCOMPARE(f.Ends.size(), 1);

        // Two quick utterances: one end, for the second.
        f.Ends.clear();
        f.Engine->Speak(QStringLiteral("zwei"), TVoiceEngine::SVSFlagsAsync);
        const int third = f.Engine->Speak(QStringLiteral("drei"), TVoiceEngine::SVSFlagsAsync);
        f.FinishNext();
        f.FinishNext();
        QTRY_COMPARE(f.Ends, QList<int>{third});
        QTest::qWait(20);
        QCOMPARE(f.Ends.size(), 1);

        // Stop after a speak: one end, with the stop's stream number.
        f.Ends.clear();
        const int spoken = f.Engine->Speak(QStringLiteral("vier"), TVoiceEngine::SVSFlagsAsync);
        f.Engine->Stop();
        // Checked without waiting: Stop reports its end before it returns.
        QCOMPARE(f.Ends.size(), 1);
        QVERIFY(f.Ends.first() > spoken);
        f.FinishNext(); // the cancelled utterance's late end
        QTest::qWait(20);
        QCOMPARE(f.Ends.size(), 1);
    }

    void PurgingSpeakDropsTheOlderEnd()
    {
        TEngineFixture f;
        f.Engine->Speak(QStringLiteral("eins"), TVoiceEngine::SVSFlagsAsync);
        // Counted beforehand, so that only the cancel caused by the purge is measured.
        const int cancels = f.Log->Cancels;
        const int second =
            f.Engine->Speak(QStringLiteral("zwei"),
                            TVoiceEngine::SVSFlagsAsync | TVoiceEngine::SVSFPurgeBeforeSpeak);
        QCOMPARE(f.Log->Cancels, cancels + 1);
        // The first call ends the purged utterance, which must not be reported, and the next one
        // ends the second.
        f.FinishNext();
        f.FinishNext();
        QTRY_COMPARE(f.Ends, QList<int>{second});
    }

    void SynchronousSpeech()
    {
        TEngineFixture f;
        // The synthesizer ends the utterance while the speak waits.
        QTimer::singleShot(50, [&f] { f.FinishNext(); });
        // Without the async flag Speak returns only after the end. It has to process events
        // meanwhile, or the timer that ends the utterance would not fire.
        const int stream = f.Engine->Speak(QStringLiteral("sofort"), 0);
        QCOMPARE(f.Ends, QList<int>{stream});
        QVERIFY(f.Starts.isEmpty());
        f.Ends.clear();
        // Empty text must return at once, since no timer is left to end an utterance.
        QCOMPARE(f.Engine->Speak(QString(), 0), 0);
        QVERIFY(f.Ends.isEmpty());
    }

    void DestructionFiresNothingAndDoesNotWait()
    {
        TEngineFixture f;
        f.Engine->Speak(QStringLiteral("lang"), TVoiceEngine::SVSFlagsAsync);
        // A copy of the end callback, which must do no harm when it runs without its engine.
        auto done = f.Log->Running.front();
        QElapsedTimer timer;
        timer.start();
        f.Engine.reset();
        // The utterance has not ended, so a destructor that waited for it would exceed this limit.
        QVERIFY(timer.elapsed() < 1000);
        done(); // the synthesizer ends after the engine is gone
        QTest::qWait(20);
        QVERIFY(f.Ends.isEmpty());
    }
};

QUILLON_TEST(TestEngines)
#include "tst_Engines.moc"

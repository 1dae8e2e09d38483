/*
 * Checks the speech facade, the sound bank with its wave parser, and the rule that lets a sound
 * play or keeps it silent. The speech tests drive a TSpeech built over two fake engines and fake
 * screen readers, then read the shared logs to see which engine was told what. The sound tests
 * work on wave images in memory and on the folder named by QUILLON_SOUND_DIR. SoundAllowed gets
 * its whole state as arguments, so its test needs no setup beyond an array of switches.
 */
#include "SoundBank.h"
#include "SpeechFakes.h"
#include "TestRegistry.h"

#include <QSet>
#include <QTest>

namespace {
// The logs and the readers' state are shared pointers because the backends move into TSpeech: the
// fixture keeps its own hold on them, so a test can still read what was recorded. They are
// declared before Speech, so they exist when the constructor body hands them on.
struct TSpeechFixture {
    std::shared_ptr<TFakeVoiceBackend::TLog> Log1 = std::make_shared<TFakeVoiceBackend::TLog>();
    std::shared_ptr<TFakeVoiceBackend::TLog> Log2 = std::make_shared<TFakeVoiceBackend::TLog>();
    std::shared_ptr<TFakeScreenReaders> Readers = std::make_shared<TFakeScreenReaders>();
    std::unique_ptr<TSpeech> Speech;
    explicit TSpeechFixture(bool AOnlySapi = false)
    {
        // The first engine gets "k" (Klassisch B) ahead of "j" (Klassisch A) on purpose. The tests
        // expect A first, so an index counts in the engine's offered order and not in the order
        // the backend gave.
        Speech = std::make_unique<TSpeech>(
            AOnlySapi, std::make_unique<TScreenReaders>(Readers),
            std::make_unique<TEspeakVoices>(
                std::make_unique<TFakeVoiceBackend>(
                    QList<TVoiceBackend::TVoiceInfo>{{"k", "Klassisch B"}, {"j", "Klassisch A"}},
                    Log1),
                nullptr),
            std::make_unique<TSpeechDispatcherVoices>(
                std::make_unique<TFakeVoiceBackend>(QList<TVoiceBackend::TVoiceInfo>{{"n", "Neu"}},
                                                    Log2),
                nullptr));
    }
};
} // namespace

// Qt Test runs each private slot as a test. The speech tests build a fixture of their own, so no
// selection, rate or log passes from one to the next.
class TestSpeech : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void VoiceList()
    {
        TSpeechFixture f;
        // The joined list runs screen reader, first engine, second engine. With AOnlySapi set, the
        // screen reader entry is left out and the rest keeps its order.
        QCOMPARE(f.Speech->Tokens(),
                 (QStringList{"ScreenReader (Orca)", "Klassisch A", "Klassisch B", "Neu"}));
        TSpeechFixture only(true);
        QCOMPARE(only.Speech->Tokens(), (QStringList{"Klassisch A", "Klassisch B", "Neu"}));
        QCOMPARE(f.Speech->FindRandomDescription(QStringLiteral("Neu")), QStringLiteral("Neu"));
        QCOMPARE(f.Speech->FindRandomDescription(QStringLiteral("gibt es nicht")),
                 QStringLiteral("ScreenReader (Orca)"));
        // Part of a description is no match: "klassisch" begins two of them, yet the result is the
        // first entry, just as for an unknown name.
        QCOMPARE(f.Speech->FindRandomDescription(QStringLiteral("klassisch")),
                 QStringLiteral("ScreenReader (Orca)"));
    }

    void FindingVoices()
    {
        TSpeechFixture f;
        // The first number names the engine: 0 for the screen reader, 1 and 2 for the voice
        // engines. The second is the index in that engine's own list, or -1 for the screen reader,
        // which has no list.
        QCOMPARE(f.Speech->FindDescriptionInTokensNrIndex(QString()), (TNrIndex{0, -1}));
        QCOMPARE(
            f.Speech->FindDescriptionInTokensNrIndex(QStringLiteral("screenreader (jaws/nvda)")),
            (TNrIndex{0, -1}));
        // Third in Tokens(), but second within engine 1, hence {1, 1}.
        QCOMPARE(f.Speech->FindDescriptionInTokensNrIndex(QStringLiteral("Klassisch B")),
                 (TNrIndex{1, 1}));
        // The lookup ignores case: "neu" finds "Neu".
        QCOMPARE(f.Speech->FindDescriptionInTokensNrIndex(QStringLiteral("neu")), (TNrIndex{2, 0}));
        // A voice that is no longer installed falls back to the screen reader.
        QCOMPARE(f.Speech->FindDescriptionInTokensNrIndex(QStringLiteral("Verschwunden")),
                 (TNrIndex{0, -1}));
    }

    void SelectingAndSpeaking()
    {
        TSpeechFixture f;
        QCOMPARE(f.Speech->TokenNrIndex(), (TNrIndex{-1, -1}));
        f.Speech->Speak(QStringLiteral("still"), true); // nobody selected: silence
        QVERIFY(f.Log1->Spoken.isEmpty());
        // Rate and volume are set while no voice is selected, and must still hold once one is: 3
        // and 40 are read back below.
        f.Speech->SetRate(3);
        f.Speech->SetVolume(40);
        f.Speech->SetTokenNrIndex({1, 0});
        QCOMPARE(f.Speech->TokenNrIndex(), (TNrIndex{1, 0}));
        // Index 0 of engine 1 is Klassisch A, so the backend must get "j", although it listed "k"
        // first.
        QCOMPARE(f.Log1->Voice, QStringLiteral("j"));
        QCOMPARE(f.Speech->Rate(), 3);
        QCOMPARE(f.Speech->Volume(), 40);
        // Setting the rate while one engine is selected sets it on the other too.
        f.Speech->SetRate(-2);
        QCOMPARE(f.Log2->Rate, -2);
        // Counted just before speaking, so cancels from the earlier steps do not matter.
        const int cancels = f.Log1->Cancels;
        f.Speech->Speak(QStringLiteral("Hallo"), true);
        QCOMPARE(f.Log1->Spoken, QStringList{"Hallo"});
        QCOMPARE(f.Log1->Cancels, cancels + 1); // the new message cuts off the old one
        f.Speech->SetTokenNrIndex({2, 0});
        f.Speech->Speak(QStringLiteral("Neu"), false);
        QCOMPARE(f.Log2->Spoken, QStringList{"Neu"});
        QCOMPARE(f.Speech->TokenDescription(), QStringLiteral("Neu"));

        // The pseudo-voice speaks through the running screen reader, speech only.
        f.Readers->NvdaWindow = true;
        // The 7 has no meaning for the screen reader, and the index reads back as -1.
        f.Speech->SetTokenNrIndex({0, 7});
        QCOMPARE(f.Speech->TokenNrIndex(), (TNrIndex{0, -1}));
        QCOMPARE(f.Speech->TokenDescription(), QStringLiteral("ScreenReader (Orca)"));
        f.Speech->Speak(QStringLiteral("Vorleser"), false);
        // Both filters together keep just the calls that name nvda and carry the text, so other
        // recorded calls do not disturb the comparison.
        QCOMPARE(f.Readers->Calls.filter(QStringLiteral("nvda")).filter(QStringLiteral("Vorleser")),
                 QStringList{"nvda say Vorleser"});
        // The screen reader has no rate here: 0 comes back although -2 was set before.
        QCOMPARE(f.Speech->Rate(), 0);
        // There is no engine 5. Such a number ends the selection instead of keeping the old voice
        // or falling back to the screen reader.
        f.Speech->SetTokenNrIndex({5, 0});
        QCOMPARE(f.Speech->TokenNrIndex(), (TNrIndex{-1, -1}));
    }

    void WaveImages()
    {
        const QByteArray empty = TSoundBank::EmptyWave();
        // 12 bytes of RIFF head, 8 + 18 for the format chunk and 8 for the head of an empty data
        // chunk make 46. The RIFF size field holds 0x26 = 38, which is 46 less the first 8 bytes.
        QCOMPARE(empty.size(), 46);
        QCOMPARE(empty.toHex(), QByteArray("524946462600000057415645666d74201200000001000100112b000"
                                           "0112b00000100080000006461746100000000"));
        TSoundBank::TWave wave;
        QVERIFY(TSoundBank::ParseWave(empty, wave));
        QCOMPARE(wave.SampleRate, 11025);
        QCOMPARE(wave.Channels, 1);
        QCOMPARE(wave.BytesPerSample, 1);
        QVERIFY(wave.Samples.isEmpty());
        // A correct head without any chunk. The length 12 must be given, since the text holds zero
        // bytes and would otherwise end at the first one.
        QVERIFY(!TSoundBank::ParseWave(QByteArray("RIFF\x04\0\0\0WAVE", 12), wave));
        QVERIFY(!TSoundBank::ParseWave(QByteArray("junk"), wave));
        QByteArray cut = empty;
        // Byte 42 is the low byte of the little-endian data size, the last field of the image: it
        // now promises 100 bytes where none follow.
        cut[42] = 100; // data size beyond the end
        QVERIFY(!TSoundBank::ParseWave(cut, wave));
        // A missing folder: every sound is the empty image and none has a player.
        TSoundBank bank(QStringLiteral("/no/such/folder/"));
        // The cast relies on the TSound values running from 0 to SoundCount - 1 without gaps.
        for (int i = 0; i < SoundCount; ++i) {
            QCOMPARE(bank.Stream(static_cast<TSound>(i)), empty);
            QVERIFY(!bank.HasPlayer(static_cast<TSound>(i)));
        }
        bank.PlayThroughPlayer(TSound::sIncoming); // silent, no error
    }

    void ShippedSounds()
    {
        // The eleven sounds beside the program are PCM waves with samples, all different.
        TSoundBank bank(QStringLiteral(QUILLON_SOUND_DIR "/"));
        QSet<QByteArray> distinct;
        for (int i = 0; i < SoundCount; ++i) {
            const auto sound = static_cast<TSound>(i);
            TSoundBank::TWave wave;
            QVERIFY2(TSoundBank::ParseWave(bank.Stream(sound), wave),
                     qPrintable(SoundFileName(sound)));
            QVERIFY(!wave.Samples.isEmpty());
            QCOMPARE(wave.BytesPerSample, 2);
            // Bytes divided by 2 give the number of samples: at 22050 Hz, 40000 bytes are 20000
            // samples, less than a second.
            QVERIFY(wave.Samples.size() / 2 < wave.SampleRate); // short: under a second
            QVERIFY(bank.HasPlayer(sound));
            distinct.insert(bank.Stream(sound));
        }
        QCOMPARE(distinct.size(), SoundCount);
    }

    void SoundSwitches()
    {
        std::array<bool, SoundCount> all{};
        all.fill(true);
        // The third argument is the busy state, the fourth the switch for all sounds, and the
        // array holds one switch per sound, indexed by its TSound value.
        QVERIFY(SoundAllowed(TSound::sIncoming, false, false, true, all));
        QVERIFY(!SoundAllowed(TSound::sIncoming, false, false, false, all)); // all off
        std::array<bool, SoundCount> oneOff = all;
        oneOff[static_cast<size_t>(TSound::sTyping)] = false;
        QVERIFY(!SoundAllowed(TSound::sTyping, false, false, true, oneOff));
        QVERIFY(SoundAllowed(TSound::sClick, false, false, true, oneOff));
        // While busy: other people's events are silent, the user's own still sound.
        for (TSound s :
             {TSound::sIncoming, TSound::sOnline, TSound::sOffline, TSound::sAway, TSound::sBusy})
            QVERIFY(!SoundAllowed(s, false, true, true, all));
        for (TSound s : {TSound::sTyping, TSound::sClick, TSound::sDelete, TSound::sRead,
                         TSound::sOutgoing, TSound::sSignin})
            QVERIFY(SoundAllowed(s, false, true, true, all));
        // With a false second argument sBusy was refused above in the same busy state; a true one
        // lets it through.
        QVERIFY(SoundAllowed(TSound::sBusy, true, true, true, all));
    }
};

QUILLON_TEST(TestSpeech)
#include "tst_Speech.moc"

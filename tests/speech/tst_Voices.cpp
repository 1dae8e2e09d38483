// The real voices of this machine: eSpeak NG and Speech Dispatcher. Run once with a PulseAudio
// null sink and once without any audio server; in both, speech ends and nothing hangs.
#include "EspeakBackend.h"
#include "EspeakVoices.h"
#include "LinuxPlatform.h"
#include "OptionenDlgC.h"
#include "Speech.h"
#include "SpeechDispatcherVoices.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

class TestVoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ESpeak()
    {
        TEspeakVoices engine;
        // eSpeak starts on a thread of its own; the voices follow.
        QTRY_VERIFY_WITH_TIMEOUT(engine.Tokens().size() > 10, 20000);
        const int german =
            engine.FindDescriptionInTokensIndex(QStringLiteral("eSpeak NG German (de)"));
        QVERIFY(german >= 0);
        engine.SetTokenIndex(german);
        QCOMPARE(engine.TokenDescription(), QStringLiteral("eSpeak NG German (de)"));
        engine.SetRate(2);
        engine.SetVolume(60);
        QList<int> ends;
        engine.OnEndStream = [&ends](QObject*, int AStream, const QVariant&) {
            ends << AStream;
        };
        const qint64 before = EspeakSamplesSynthesized();
        const int stream = engine.Speak(QStringLiteral("Guten Tag, Sie haben eine neue Nachricht."),
                                        TVoiceEngine::SVSFlagsAsync);
        QVERIFY(stream > 0);
        QTRY_COMPARE_WITH_TIMEOUT(ends, QList<int>{stream}, 20000);
        QVERIFY2(EspeakSamplesSynthesized() - before > 10000,
                 qPrintable(QString::number(EspeakSamplesSynthesized() - before)));
        QTest::qWait(200);
        QCOMPARE(ends.size(), 1);
        // Rate and volume stay with the next voice.
        engine.SetTokenIndex(0);
        QCOMPARE(engine.Rate(), 2);
        QCOMPARE(engine.Volume(), 60);
    }

    void ESpeakEndsPromptly()
    {
        auto engine = std::make_unique<TEspeakVoices>();
        QList<int> ends;
        engine->OnEndStream = [&ends](QObject*, int AStream, const QVariant&) {
            ends << AStream;
        };
        engine->Speak(QString(1000, QLatin1Char('x'))
                          .replace(QLatin1Char('x'), QStringLiteral("Ein langer Satz. ")),
                      TVoiceEngine::SVSFlagsAsync);
        QElapsedTimer timer;
        timer.start();
        engine.reset();
        QVERIFY(timer.elapsed() < 2000); // the text would play for a quarter of an hour
        QTest::qWait(300);
        QVERIFY(ends.isEmpty());
    }

    void SpeechDispatcher()
    {
        TSpeechDispatcherVoices engine;
        QSignalSpy changed(&engine, &TVoiceEngine::VoicesChanged);
        // The server starts in the background; the voices follow (on a loaded machine that
        // has taken more than half a minute).
        QTRY_VERIFY_WITH_TIMEOUT(!engine.Tokens().isEmpty(), 60000);
        QVERIFY(!engine.TokenDescription().isEmpty());
        QList<int> ends;
        engine.OnEndStream = [&ends](QObject*, int AStream, const QVariant&) {
            ends << AStream;
        };
        const int stream = engine.Speak(QStringLiteral("Hallo"), TVoiceEngine::SVSFlagsAsync);
        QVERIFY(stream > 0);
        if (qEnvironmentVariable("PULSE_SERVER").contains(QLatin1String("nonexistent")))
            return; // without audio the server may never finish the message; nothing waits for it
        QTRY_COMPARE_WITH_TIMEOUT(ends, QList<int>{stream}, 30000);
        // Stop after a speak: one end, with the stop's stream number.
        ends.clear();
        const int second =
            engine.Speak(QStringLiteral("Ein etwas längerer Satz, der gleich abgebrochen wird."),
                         TVoiceEngine::SVSFlagsAsync);
        engine.Stop();
        QCOMPARE(ends.size(), 1);
        QVERIFY(ends.first() > second);
        QTest::qWait(1500);
        QCOMPARE(ends.size(), 1);
    }

    void LaterConnectionsOfferTheVoicesAtOnce()
    {
        // Listing the voices holds up the server for seconds: the first connection lists them,
        // every later one offers that list as it is made, and what it is asked to say before
        // its connection is made is said once it is.
        {
            TSpeechDispatcherVoices first;
            QTRY_VERIFY_WITH_TIMEOUT(!first.Tokens().isEmpty(), 30000);
        }
        TSpeechDispatcherVoices engine;
        const QStringList tokens = engine.Tokens();
        QVERIFY(!tokens.isEmpty());
        QSignalSpy changed(&engine, &TVoiceEngine::VoicesChanged);
        engine.SetTokenIndex(static_cast<int>(tokens.size()) - 1);
        QList<int> ends;
        engine.OnEndStream = [&ends](QObject*, int AStream, const QVariant&) {
            ends << AStream;
        };
        const int stream = engine.Speak(QStringLiteral("Hallo"), TVoiceEngine::SVSFlagsAsync);
        QVERIFY(stream > 0);
        QCOMPARE(engine.TokenDescription(), tokens.last());
        if (!qEnvironmentVariable("PULSE_SERVER").contains(QLatin1String("nonexistent")))
            QTRY_COMPARE_WITH_TIMEOUT(ends, QList<int>{stream}, 30000);
        // The same voices once connected: the list is not rebuilt under the user.
        QTest::qWait(200);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(engine.Tokens(), tokens);
    }

    void OptionsDialogPreviewsBesideTheProgramsVoice()
    {
        // The program's facade and the dialog's own one over the same engines, as in the
        // running program: the preview speaks, closing the dialog mid-sentence neither hangs
        // nor takes the program's voice with it.
        TSpeech program(false, std::make_unique<TScreenReaders>(LinuxScreenReaderPlatform()));
        TEinstellungen e;
        e.Name = QStringLiteral("Test");
        e.Stimme = QStringLiteral("eSpeak NG German (de)");
        auto dialog = std::make_unique<TOptionenDlg>(
            nullptr,
            std::make_unique<TSpeech>(
                false, std::make_unique<TScreenReaders>(LinuxScreenReaderPlatform())),
            nullptr, QStringLiteral("test"), TStoredFont{}, ColorWhite);
        dialog->SetEinstellungen(e);
        QVERIFY(dialog->StimmenSl().contains(e.Stimme));
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        const qint64 before = EspeakSamplesSynthesized();
        dialog->Lv1Stimmen()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(EspeakSamplesSynthesized() > before, 10000);
        QCOMPARE(dialog->Speech().TokenDescription(), e.Stimme);
        QElapsedTimer timer;
        timer.start();
        dialog->reject();
        dialog.reset();
        QVERIFY(timer.elapsed() < 1000);

        program.SetTokenNrIndex(program.FindDescriptionInTokensNrIndex(e.Stimme));
        const qint64 again = EspeakSamplesSynthesized();
        program.Speak(QStringLiteral("Noch da."), false);
        QTRY_VERIFY_WITH_TIMEOUT(EspeakSamplesSynthesized() > again, 10000);
    }
};

QUILLON_TEST(TestVoices)
#include "tst_Voices.moc"

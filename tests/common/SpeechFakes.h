/*
 * Lets tests run the speech code without a synthesizer or a screen reader: the fakes answer as the
 * test has set them and write down what they were asked. The voice backend keeps its record in a
 * shared log, so a test can still read it, and end utterances through it, after the backend has
 * been moved into an engine. The screen reader fake holds its switches and call list itself, and
 * the JAWS and NVDA objects it hands out refer back to it. MakeFakeSpeech joins both kinds into a
 * complete TSpeech.
 */
#pragma once

#include "EspeakVoices.h"
#include "ScreenReaderPlatform.h"
#include "Speech.h"
#include "SpeechDispatcherVoices.h"
#include "VoiceBackend.h"

#include <QStringList>
#include <map>
#include <memory>

// A synthesizer the test drives: it lists the given voices, records what it is asked to say and
// ends an utterance when the test says so.
class TFakeVoiceBackend : public TVoiceBackend {
public:
    // Held by the backend and the test together. Setting Hidden and calling Changed or the entries
    // of Running is left to the test; the backend does none of it.
    struct TLog {
        QStringList Spoken;
        int Cancels = 0;
        int Rate = 0;
        int Volume = 0;
        QString Voice;
        std::vector<TDone> Running; // ends of the utterances not yet finished
        int VoicesCalls = 0;
        bool Hidden = false;           // the engine is still starting: no voices yet
        std::function<void()> Changed; // tells the engine that the voices are there
    };
    explicit TFakeVoiceBackend(QList<TVoiceInfo> AVoices,
                               std::shared_ptr<TLog> ALog = std::make_shared<TLog>())
        : FVoices(std::move(AVoices))
        , Log(std::move(ALog))
    {
        // Set directly, not through SelectVoice, so VoicesCalls stays 0 until somebody asks for
        // the list. FVoices is read because AVoices has been moved from.
        if (!FVoices.isEmpty())
            Log->Voice = FVoices.first().Id;
    }
    QList<TVoiceInfo> Voices() override
    {
        // Counts the calls made by SelectVoice too.
        ++Log->VoicesCalls;
        return Log->Hidden ? QList<TVoiceInfo>{} : FVoices;
    }
    void SetVoicesChanged(std::function<void()> AChanged) override
    {
        // Only stored. A test that set Hidden clears it before calling this, so that the list is
        // there when the engine asks again.
        Log->Changed = std::move(AChanged);
    }
    bool SelectVoice(const QString& AId) override
    {
        // Goes through Voices(), so while Hidden is set no id is found; a refusal leaves the
        // chosen voice as it was.
        for (const TVoiceInfo& voice : Voices())
            if (voice.Id == AId) {
                Log->Voice = AId;
                return true;
            }
        return false;
    }
    // Answers from the log even while Hidden makes the list empty.
    QString CurrentVoice() override { return Log->Voice; }
    bool SetRate(int ARate) override
    {
        Log->Rate = ARate;
        return true;
    }
    bool SetVolume(int AVolume) override
    {
        Log->Volume = AVolume;
        return true;
    }
    bool Speak(const QString& AText, TDone ADone) override
    {
        Log->Spoken << AText;
        // Kept, not called: the utterance counts as running until the test calls its end. Two
        // calls to Speak add two entries, in the order of Spoken.
        Log->Running.push_back(std::move(ADone));
        return true;
    }
    // Running keeps its entries, so whether a cancelled utterance still reports its end is up to
    // the test.
    void Cancel() override { ++Log->Cancels; }
    void Pause() override {}
    void Resume() override {}

    QList<TVoiceInfo> FVoices;
    std::shared_ptr<TLog> Log;
};

// JAWS, NVDA and Orca as the test wants them, with every call recorded.
class TFakeScreenReaders : public TScreenReaderPlatform {
public:
    // The switches are read at the moment of each call, so a test may change them between calls.
    bool JawsWindow = false;
    bool JawsObjectCreatable = true;
    bool NvdaWindow = false;
    bool NvdaLibrary = true;
    // NVDA's controller functions report success as 0, so by default these calls succeed.
    int NvdaRunningResult = 0;
    int NvdaCancelResult = 0;
    int NvdaSpeakResult = 0;
    int NvdaBrailleResult = 0;
    bool JawsSaySuccess = true;
    bool JawsBrailleSuccess = true;
    bool OrcaRunning = false;
    QStringList Calls;
    // The component model per thread: count and apartment.
    int ComCount = 0;
    bool ComApartment = false;
    // JAWS objects now alive; back at 0 once those created have been destroyed.
    int JawsObjects = 0;

    bool WindowExists(const QString& AClass, const QString& ATitle) override
    {
        // trimmed() drops the space that an empty title leaves: "window JFWUI2".
        Calls << QStringLiteral("window %1 %2").arg(AClass, ATitle).trimmed();
        // JAWS is matched by window class alone, NVDA by class and title together.
        if (AClass == QLatin1String("JFWUI2"))
            return JawsWindow;
        return NvdaWindow && AClass == QLatin1String("wxWindowClassNR") &&
               ATitle == QLatin1String("NVDA");
    }
    TComResult CoInitialize(bool AApartment) override
    {
        return CountInitialize(ComCount, ComApartment, AApartment);
    }
    // There is no floor at 0, so one call too many shows as a negative count.
    void CoUninitialize() override { --ComCount; }

    // Refers to the fake that made it, which must outlive it: even the destructor writes to the
    // owner.
    class TJaws : public TJawsApi {
    public:
        explicit TJaws(TFakeScreenReaders& AOwner)
            : FOwner(AOwner)
        {
            ++FOwner.JawsObjects;
        }
        ~TJaws() override { --FOwner.JawsObjects; }
        bool SayString(const QString& AText, bool AFlush, bool& ASuccess) override
        {
            // The flag is recorded as 1 or 0, for example "jaws say Hallo 1".
            FOwner.Calls << QStringLiteral("jaws say %1 %2").arg(AText).arg(AFlush);
            // Only ASuccess follows the switch; the return value stays true, so a test can tell a
            // call that went through from one JAWS accepted.
            ASuccess = FOwner.JawsSaySuccess;
            return true;
        }
        bool StopSpeech() override
        {
            FOwner.Calls << QStringLiteral("jaws stop");
            return true;
        }
        bool RunFunction(const QString& ACall, bool& ASuccess) override
        {
            FOwner.Calls << QStringLiteral("jaws run %1").arg(ACall);
            // The switch applies to whatever function is run, not to braille alone.
            ASuccess = FOwner.JawsBrailleSuccess;
            return true;
        }

    private:
        TFakeScreenReaders& FOwner;
    };
    std::unique_ptr<TJawsApi> CreateJawsApi() override
    {
        if (!JawsObjectCreatable)
            return nullptr;
        return std::make_unique<TJaws>(*this);
    }
    std::unique_ptr<TNvdaController> LoadNvdaController(const QString&) override
    {
        if (!NvdaLibrary)
            return nullptr;
        auto controller = std::make_unique<TNvdaController>();
        // The four functions capture this, so the controller must not be called after the fake is
        // gone. They read the results when called, so a change made after loading still takes
        // effect.
        controller->SpeakText = [this](const QString& A) {
            Calls << QStringLiteral("nvda say %1").arg(A);
            return NvdaSpeakResult;
        };
        controller->BrailleMessage = [this](const QString& A) {
            Calls << QStringLiteral("nvda braille %1").arg(A);
            return NvdaBrailleResult;
        };
        controller->CancelSpeech = [this] {
            Calls << QStringLiteral("nvda cancel");
            return NvdaCancelResult;
        };
        controller->TestIfRunning = [this] {
            Calls << QStringLiteral("nvda test");
            return NvdaRunningResult;
        };
        return controller;
    }
    bool ProcessRunning(const QString& AName) override
    {
        return AName == QLatin1String("orca") && OrcaRunning;
    }
    bool Announce(const QString& AText, bool) override
    {
        // Recorded and accepted whether or not OrcaRunning is set; OrcaSaid() finds the entry by
        // this prefix.
        Calls << QStringLiteral("orca %1").arg(AText);
        return true;
    }
    // What Orca was given to say, in order.
    QStringList OrcaSaid() const
    {
        QStringList said;
        // The prefix with its space is five characters long: "orca Hallo" gives "Hallo".
        for (const QString& call : Calls)
            if (call.startsWith(QLatin1String("orca ")))
                said << call.mid(5);
        return said;
    }
};

// A speech facade over two fake engines ("Eins Deutsch", "Eins English"; "Zwei X") and the
// given screen readers, recording into the given logs.
inline std::unique_ptr<TSpeech> MakeFakeSpeech(std::shared_ptr<TFakeVoiceBackend::TLog> AVoice1,
                                               std::shared_ptr<TFakeVoiceBackend::TLog> AVoice2,
                                               std::shared_ptr<TFakeScreenReaders> AReaders)
{
    // Neither log may be null: the backend's constructor writes its first voice there, "de" for
    // this engine and "x" for the other.
    auto engine1 = std::make_unique<TEspeakVoices>(
        std::make_unique<TFakeVoiceBackend>(
            QList<TVoiceBackend::TVoiceInfo>{
                {QStringLiteral("de"), QStringLiteral("Eins Deutsch")},
                {QStringLiteral("en"), QStringLiteral("Eins English")}},
            std::move(AVoice1)),
        nullptr);
    auto engine2 = std::make_unique<TSpeechDispatcherVoices>(
        std::make_unique<TFakeVoiceBackend>(
            QList<TVoiceBackend::TVoiceInfo>{{QStringLiteral("x"), QStringLiteral("Zwei X")}},
            std::move(AVoice2)),
        nullptr);
    // The readers are shared, so the test can go on changing switches and reading Calls through
    // its own pointer.
    return std::make_unique<TSpeech>(false, std::make_unique<TScreenReaders>(std::move(AReaders)),
                                     std::move(engine1), std::move(engine2));
}

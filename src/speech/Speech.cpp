/*
 * Routes speech to one of three outputs chosen by FNrIndex.Nr: 0 is the screen reader, 1 eSpeak, 2
 * Speech Dispatcher. Callers look up a description to get such a pair of number and index, select
 * it with SetTokenNrIndex, and then Speak and Stop follow that choice. Rate and volume are
 * remembered here and applied to both engines, so they outlast a change of voice.
 */
#include "Speech.h"

TSpeech::TSpeech(bool AOnlyUseSapiSpeech, std::unique_ptr<TScreenReaders> AScreenReaders,
                 std::unique_ptr<TVoiceEngine> AEspeak,
                 std::unique_ptr<TVoiceEngine> ASpeechDispatcher)
    : FOnlyUseSapiSpeech(AOnlyUseSapiSpeech)
    , FScreenReaders(std::move(AScreenReaders))
    , FEspeak(AEspeak ? std::move(AEspeak) : std::make_unique<TEspeakVoices>())
    , FSpeechDispatcher(ASpeechDispatcher ? std::move(ASpeechDispatcher)
                                          : std::make_unique<TSpeechDispatcherVoices>())
{
    FScreenReaders->Load();
    // The callback is looked up when the signal arrives, so it may be set or replaced after
    // construction. With the engine as context, the connection ends with the engine.
    for (TVoiceEngine* engine : {FEspeak.get(), FSpeechDispatcher.get()})
        QObject::connect(engine, &TVoiceEngine::VoicesChanged, engine, [this] {
            if (OnVoicesChanged)
                OnVoicesChanged();
        });
}

TSpeech::~TSpeech()
{
    // The stream callbacks are cleared on both engines before either is destroyed, so the teardown
    // cannot call back into an owner through them.
    for (TVoiceEngine* engine : {FEspeak.get(), FSpeechDispatcher.get()}) {
        engine->OnStartStream = nullptr;
        engine->OnEndStream = nullptr;
    }
    FSpeechDispatcher.reset();
    FEspeak.reset();
    FScreenReaders.reset();
}

TVoiceEngine* TSpeech::Engine(int ANr) const
{
    return ANr == 1 ? FEspeak.get() : (ANr == 2 ? FSpeechDispatcher.get() : nullptr);
}

QStringList TSpeech::Tokens()
{
    QStringList tokens;
    // The optional first entry shifts the list, so a position in it is not an engine index. With
    // the entry and three eSpeak voices, the first Speech Dispatcher voice is at position 4 but is
    // selected as {2, 0}.
    if (!FOnlyUseSapiSpeech)
        tokens << ScreenReaderDescription;
    tokens += FEspeak->Tokens();
    tokens += FSpeechDispatcher->Tokens();
    return tokens;
}

QString TSpeech::TokenDescription()
{
    if (FNrIndex.Nr == 0)
        return ScreenReaderDescription;
    TVoiceEngine* engine = Engine(FNrIndex.Nr);
    return engine != nullptr ? engine->TokenDescription() : QString();
}

void TSpeech::SetTokenNrIndex(const TNrIndex& AValue)
{
    FNrIndex = AValue;
    if (FNrIndex.Nr == 0) {
        FNrIndex.Index = -1;
    } else if (TVoiceEngine* engine = Engine(FNrIndex.Nr)) {
        engine->SetTokenIndex(AValue.Index);
        // The index is read back so that FNrIndex holds what the engine reports, which need not be
        // the value asked for.
        FNrIndex.Index = engine->TokenIndex();
    } else {
        FNrIndex = TNrIndex{};
    }
    if (FNrIndex.Nr > 0) {
        // The remembered settings are applied again after a voice is selected; the screen reader
        // takes neither.
        SetRate(FRate);
        SetVolume(FVolume);
    }
}

int TSpeech::Rate() const
{
    const TVoiceEngine* engine = Engine(FNrIndex.Nr);
    // The value comes from the selected engine, not from FRate, and is 0 while the screen reader
    // is selected.
    return engine != nullptr ? engine->Rate() : 0;
}

void TSpeech::SetRate(int ARate)
{
    FRate = ARate;
    FEspeak->SetRate(ARate);
    FSpeechDispatcher->SetRate(ARate);
}

int TSpeech::Volume() const
{
    const TVoiceEngine* engine = Engine(FNrIndex.Nr);
    return engine != nullptr ? engine->Volume() : 0;
}

void TSpeech::SetVolume(int AVolume)
{
    FVolume = AVolume;
    FEspeak->SetVolume(AVolume);
    FSpeechDispatcher->SetVolume(AVolume);
}

void TSpeech::Speak(const QString& AText, bool AStopS)
{
    if (FNrIndex.Nr == 0) {
        FScreenReaders->Speak(AText, AStopS);
        return;
    }
    if (TVoiceEngine* engine = Engine(FNrIndex.Nr)) {
        // An interrupting call stops the engine before the new text is given to it; the flags
        // passed to Speak are the same either way.
        if (AStopS)
            engine->Stop();
        engine->Speak(AText, TVoiceEngine::SVSFlagsAsync);
    }
}

void TSpeech::Stop()
{
    if (FNrIndex.Nr == 0)
        FScreenReaders->Stop();
    else if (TVoiceEngine* engine = Engine(FNrIndex.Nr))
        engine->Stop();
}

TNrIndex TSpeech::FindDescriptionInTokensNrIndex(const QString& ADescription)
{
    // An empty description selects the screen reader, as does one that neither engine knows, so
    // the result does not tell these cases apart. A description known to both engines goes to
    // eSpeak, which is asked first.
    if (ADescription.isEmpty() ||
        ADescription.compare(ScreenReaderDescription, Qt::CaseInsensitive) == 0 ||
        ADescription.compare(LegacyScreenReaderDescription, Qt::CaseInsensitive) == 0)
        return {0, -1};
    int i = FEspeak->FindDescriptionInTokensIndex(ADescription);
    if (i >= 0)
        return {1, i};
    i = FSpeechDispatcher->FindDescriptionInTokensIndex(ADescription);
    if (i >= 0)
        return {2, i};
    return {0, -1};
}

QString TSpeech::FindRandomDescription(const QString& AFindString)
{
    const QStringList tokens = Tokens();
    if (tokens.isEmpty())
        return {};
    // The first match in list order wins, with case respected; an empty search text matches the
    // first entry. Without a match the first entry is the fallback.
    for (const QString& token : tokens)
        if (token.contains(AFindString, Qt::CaseSensitive))
            return token;
    return tokens.first();
}

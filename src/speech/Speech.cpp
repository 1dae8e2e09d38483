#include "Speech.h"

TSpeech::TSpeech(bool AOnlyUseSapiSpeech, std::unique_ptr<TTolkSRD> ATolk,
                 std::unique_ptr<TSapiBase> ASapi5_1, std::unique_ptr<TSapiBase> ASapi5_4)
    : FOnlyUseSapiSpeech(AOnlyUseSapiSpeech)
    , FTolk(std::move(ATolk))
    , FSapi5_1(ASapi5_1 ? std::move(ASapi5_1) : std::make_unique<TSapi5_1>())
    , FSapi5_4(ASapi5_4 ? std::move(ASapi5_4) : std::make_unique<TSapi5_4>())
{
    FTolk->Load();
    for (TSapiBase* engine : {FSapi5_1.get(), FSapi5_4.get()})
        QObject::connect(engine, &TSapiBase::VoicesChanged, engine, [this] {
            if (OnVoicesChanged)
                OnVoicesChanged();
        });
}

TSpeech::~TSpeech()
{
    for (TSapiBase* engine : {FSapi5_1.get(), FSapi5_4.get()}) {
        engine->OnStartStream = nullptr;
        engine->OnEndStream = nullptr;
    }
    FSapi5_4.reset();
    FSapi5_1.reset();
    FTolk.reset();
}

TSapiBase* TSpeech::Engine(int ANr) const
{
    return ANr == 1 ? FSapi5_1.get() : (ANr == 2 ? FSapi5_4.get() : nullptr);
}

QStringList TSpeech::Tokens()
{
    QStringList tokens;
    if (!FOnlyUseSapiSpeech)
        tokens << ScreenReaderDescription;
    tokens += FSapi5_1->Tokens();
    tokens += FSapi5_4->Tokens();
    return tokens;
}

QString TSpeech::TokenDescription()
{
    if (FNrIndex.Nr == 0)
        return ScreenReaderDescription;
    TSapiBase* engine = Engine(FNrIndex.Nr);
    return engine != nullptr ? engine->TokenDescription() : QString();
}

void TSpeech::SetTokenNrIndex(const TNrIndex& AValue)
{
    FNrIndex = AValue;
    if (FNrIndex.Nr == 0) {
        FNrIndex.Index = -1;
    } else if (TSapiBase* engine = Engine(FNrIndex.Nr)) {
        engine->SetTokenIndex(AValue.Index);
        FNrIndex.Index = engine->TokenIndex();
    } else {
        FNrIndex = TNrIndex{};
    }
    if (FNrIndex.Nr > 0) {
        SetRate(FRate);
        SetVolume(FVolume);
    }
}

int TSpeech::Rate() const
{
    const TSapiBase* engine = Engine(FNrIndex.Nr);
    return engine != nullptr ? engine->Rate() : 0;
}

void TSpeech::SetRate(int ARate)
{
    FRate = ARate;
    FSapi5_1->SetRate(ARate);
    FSapi5_4->SetRate(ARate);
}

int TSpeech::Volume() const
{
    const TSapiBase* engine = Engine(FNrIndex.Nr);
    return engine != nullptr ? engine->Volume() : 0;
}

void TSpeech::SetVolume(int AVolume)
{
    FVolume = AVolume;
    FSapi5_1->SetVolume(AVolume);
    FSapi5_4->SetVolume(AVolume);
}

void TSpeech::Speak(const QString& AText, bool AStopS)
{
    if (FNrIndex.Nr == 0) {
        FTolk->Speak(AText, AStopS);
        return;
    }
    if (TSapiBase* engine = Engine(FNrIndex.Nr)) {
        if (AStopS)
            engine->Stop();
        engine->Speak(AText, TSapiBase::SVSFlagsAsync);
    }
}

void TSpeech::Stop()
{
    if (FNrIndex.Nr == 0)
        FTolk->Stop();
    else if (TSapiBase* engine = Engine(FNrIndex.Nr))
        engine->Stop();
}

TNrIndex TSpeech::FindDescriptionInTokensNrIndex(const QString& ADescription)
{
    if (ADescription.isEmpty() ||
        ADescription.compare(ScreenReaderDescription, Qt::CaseInsensitive) == 0 ||
        ADescription.compare(LegacyScreenReaderDescription, Qt::CaseInsensitive) == 0)
        return {0, -1};
    int i = FSapi5_1->FindDescriptionInTokensIndex(ADescription);
    if (i >= 0)
        return {1, i};
    i = FSapi5_4->FindDescriptionInTokensIndex(ADescription);
    if (i >= 0)
        return {2, i};
    return {0, -1};
}

QString TSpeech::FindRandomDescription(const QString& AFindString)
{
    const QStringList tokens = Tokens();
    if (tokens.isEmpty())
        return {};
    for (const QString& token : tokens)
        if (token.contains(AFindString, Qt::CaseSensitive))
            return token;
    return tokens.first();
}

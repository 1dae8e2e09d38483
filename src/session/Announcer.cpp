#include "Announcer.h"

#include "ScreenReaders.h"
#include "SoundBank.h"
#include "Speech.h"

TAnnouncer::TAnnouncer(std::unique_ptr<TSpeech> ASpeech, const QString& ASoundDir,
                       TEinstellungen& ASettings, const TOwnStatus& AStatus, QObject* AParent)
    : QObject(AParent)
    , FSpeech(std::move(ASpeech))
    , FSounds(new TSoundBank(ASoundDir, this))
    , FSettings(ASettings)
    , FStatus(AStatus)
{
    FSpeech->OnVoicesChanged = [this] {
        VoicesChanged();
    };
}

TAnnouncer::~TAnnouncer()
{
    FSpeech->OnVoicesChanged = nullptr;
}

bool TAnnouncer::ChosenVoiceActive()
{
    return FSpeech->TokenDescription().compare(FSettings.Stimme, Qt::CaseInsensitive) == 0;
}

void TAnnouncer::VoicesChanged()
{
    // A voice stored in the settings whose engine starts in the background is chosen once its
    // voices are known.
    if (!FSettings.Stimme.isEmpty() && !ChosenVoiceActive())
        SetStimme();
    // What was to be said before the voice was there (the sign-in at start) is said now.
    if (FPending && !FPending->Until.hasExpired() && ChosenVoiceActive()) {
        const TPending pending = *FPending;
        FPending.reset();
        SpeakText(pending.Text, pending.MerkenS);
    }
}

void TAnnouncer::Ton(TSound ASound, bool ABusyS)
{
    if (!SoundAllowed(ASound, ABusyS, FStatus.IsBusy(), FSettings.SoundsWiedergebenS,
                      FSettings.SoundsArr))
        return;
    Q_EMIT Sounded(ASound);
    switch (ASound) {
    case TSound::sIncoming:
    case TSound::sOnline:
    case TSound::sOffline:
    case TSound::sAway:
    case TSound::sBusy:
        FSounds->PlayThroughPlayer(ASound);
        break;
    default:
        FSounds->PlayStream(ASound);
        break;
    }
}

void TAnnouncer::SpeakText(const QString& AText, bool AMerkenS)
{
    Q_EMIT SpeakRequested(AText, AMerkenS);
    if (FSettings.Stimme.isEmpty() || AText.isEmpty())
        return;
    // The chosen voice's engine may still be starting. Meanwhile the screen reader takes the
    // place of the voice; where none runs, the last text waits a while for the voice.
    FPending.reset();
    if (!ChosenVoiceActive() && FSpeech->TokenNrIndex().Nr == 0 &&
        FSpeech->ScreenReaders().DetectScreenReader().isEmpty())
        FPending = TPending{AText, AMerkenS, QDeadlineTimer(PendingMs)};
    if (FSpeech->TokenNrIndex().Nr < 0)
        return;
    if (AMerkenS) {
        FLetzteMeldung = AText;
        Q_EMIT VoiceStateChanged();
    }
    // A new message always cuts off the one being spoken.
    FSpeech->Speak(AText, true);
    Q_EMIT Spoken(AText);
}

void TAnnouncer::SetStimme()
{
    if (FSettings.Stimme.isEmpty()) {
        FSpeech->SetTokenNrIndex(TNrIndex{});
    } else {
        FSpeech->SetTokenNrIndex(FSpeech->FindDescriptionInTokensNrIndex(FSettings.Stimme));
        FSpeech->SetRate(FSettings.VoiceRate);
        FSpeech->SetVolume(FSettings.VoiceVolume);
    }
    Q_EMIT VoiceStateChanged();
}

void TAnnouncer::SetVoiceRate(int AValue)
{
    FSettings.VoiceRate = qBound(-10, AValue, 10);
    if (!FSettings.Stimme.isEmpty() && FSpeech->TokenNrIndex().Nr >= 0)
        FSpeech->SetRate(FSettings.VoiceRate);
}

void TAnnouncer::SetVoiceVolume(int AValue)
{
    FSettings.VoiceVolume = qBound(0, AValue, 100);
    if (!FSettings.Stimme.isEmpty() && FSpeech->TokenNrIndex().Nr >= 0)
        FSpeech->SetVolume(FSettings.VoiceVolume);
}

bool TAnnouncer::StepVoice(TVoiceStep AStep, const QString& ACaption)
{
    struct TStep {
        bool Volume;
        int Delta;
        int Limit;
    };
    static constexpr TStep steps[4] = {
        {true, 5, 100}, {true, -5, 0}, {false, 1, 10}, {false, -1, -10}};
    const TStep& step = steps[static_cast<int>(AStep)];
    const int current = step.Volume ? FSettings.VoiceVolume : FSettings.VoiceRate;
    if (current == step.Limit)
        return false;
    if (step.Volume)
        SetVoiceVolume(current + step.Delta);
    else
        SetVoiceRate(current + step.Delta);
    FSpeech->Stop();
    SpeakText(ACaption, false);
    return true;
}

void TAnnouncer::Stop()
{
    FPending.reset();
    FSpeech->Stop();
    Q_EMIT Stopped();
}

bool TAnnouncer::VoiceInUse() const
{
    return !FSettings.Stimme.isEmpty() && FSpeech->TokenNrIndex().Nr >= 0;
}

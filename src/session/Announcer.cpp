/*
 * Turns requests for sounds and spoken texts into output, and holds back one text while speech is
 * not ready. Before BringUp there is neither sound bank nor speech facade: Ton drops its sound,
 * and Say parks its text in FPending. BringUp creates both and chooses the voice; from then on
 * VoicesChanged, called by the facade, chooses again and releases the parked text. Settings and
 * busy state are references read at the moment of use, so a change there counts from the next
 * call.
 */
#include "Announcer.h"

#include "ScreenReaders.h"
#include "SoundBank.h"
#include "Speech.h"

TAnnouncer::TAnnouncer(std::function<std::unique_ptr<TSpeech>()> AMakeSpeech,
                       const QString& ASoundDir, TEinstellungen& ASettings,
                       const TOwnStatus& AStatus, QObject* AParent)
    : QObject(AParent)
    , FMakeSpeech(std::move(AMakeSpeech))
    , FSoundDir(ASoundDir)
    , FSettings(ASettings)
    , FStatus(AStatus)
{
}

TAnnouncer::~TAnnouncer()
{
    // The callback captures this announcer. It is cleared before the members are destroyed, so a
    // facade that reports voices while shutting down cannot call into a half-destroyed object.
    if (FSpeech)
        FSpeech->OnVoicesChanged = nullptr;
}

void TAnnouncer::BringUp()
{
    // A second call would build another sound bank and connect its signal again, so the facade's
    // existence serves as the mark of having run.
    if (FSpeech)
        return;
    FSounds = new TSoundBank(FSoundDir, this);
    connect(FSounds, &TSoundBank::Played, this, [this](TSound ASound, const QString& APath) {
        Q_EMIT Played(ASound, APath, FSounds->File(ASound));
    });
    FSpeech = FMakeSpeech();
    // Set before SetStimme, so a change of voices that choosing one sets off is already heard.
    FSpeech->OnVoicesChanged = [this] {
        VoicesChanged();
    };
    SetStimme();
    // What was to be said before (a notice at start) is said now, or waits for the voice.
    if (FPending && !FPending->Until.hasExpired()) {
        // Copied out before the reset, because Say clears and may refill FPending while it still
        // uses the texts. If the voice is still missing, the text waits again with a fresh ten
        // seconds.
        const TPending pending = *FPending;
        FPending.reset();
        Say(pending.Text, pending.MerkenS, pending.Then);
    }
}

bool TAnnouncer::ChosenVoiceActive()
{
    return FSpeech &&
           FSpeech->TokenDescription().compare(FSettings.Stimme, Qt::CaseInsensitive) == 0;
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
        Say(pending.Text, pending.MerkenS, pending.Then);
    }
}

void TAnnouncer::Ton(TSound ASound, bool ABusyS)
{
    if (!FSounds)
        return;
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

void TAnnouncer::SpeakText(const QString& AText, bool AMerkenS, const QString& AThen)
{
    // Reported even when no voice is chosen and nothing will be heard. Parked texts are released
    // through Say instead, so one request is not reported twice.
    Q_EMIT SpeakRequested(AThen.isEmpty() ? AText : AText + QStringLiteral("\r\n") + AThen,
                          AMerkenS);
    Say(AText, AMerkenS, AThen);
}

void TAnnouncer::Say(const QString& AText, bool AMerkenS, const QString& AThen)
{
    // An empty voice name means speech is off: the text is neither spoken, parked nor kept for
    // repeating.
    if (FSettings.Stimme.isEmpty() || AText.isEmpty())
        return;
    if (!FSpeech) {
        // There is one slot, so a newer text replaces the one waiting; after 10000 ms it has
        // expired and is no longer said.
        FPending = TPending{AText, AThen, AMerkenS, QDeadlineTimer(PendingMs)};
        return;
    }
    // The chosen voice's engine may still be starting. Meanwhile the screen reader takes the
    // place of the voice; where none runs, the last text waits a while for the voice.
    FPending.reset();
    // Parking does not end the call. With Nr at 0 the text still becomes the last message and goes
    // to Speak below, and VoicesChanged says it again if the voice arrives in time.
    if (!ChosenVoiceActive() && FSpeech->TokenNrIndex().Nr == 0 &&
        FSpeech->ScreenReaders().DetectScreenReader().isEmpty())
        FPending = TPending{AText, AThen, AMerkenS, QDeadlineTimer(PendingMs)};
    if (FSpeech->TokenNrIndex().Nr < 0)
        return;
    if (AMerkenS) {
        FLetzteMeldung = AText;
        Q_EMIT VoiceStateChanged();
    }
    const QString spoken = AThen.isEmpty() ? AText : AText + QStringLiteral("\r\n") + AThen;
    // A new message always cuts off the one being spoken.
    FSpeech->Speak(spoken, true);
    Q_EMIT Spoken(spoken);
}

void TAnnouncer::SetStimme()
{
    if (!FSpeech)
        return;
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
    // Stored even while no voice is in use; SetStimme applies it once one is chosen. A request for
    // 12 is kept as 10.
    FSettings.VoiceRate = qBound(-10, AValue, 10);
    if (VoiceInUse())
        FSpeech->SetRate(FSettings.VoiceRate);
}

void TAnnouncer::SetVoiceVolume(int AValue)
{
    FSettings.VoiceVolume = qBound(0, AValue, 100);
    if (VoiceInUse())
        FSpeech->SetVolume(FSettings.VoiceVolume);
}

bool TAnnouncer::StepVoice(TVoiceStep AStep, const QString& ACaption)
{
    struct TStep {
        bool Volume;
        int Delta;
        int Limit;
    };
    // Indexed by TVoiceStep, so the rows must stay in the order of its enumerators: louder,
    // softer, faster, slower.
    static constexpr TStep steps[4] = {
        {true, 5, 100}, {true, -5, 0}, {false, 1, 10}, {false, -1, -10}};
    const TStep& step = steps[static_cast<int>(AStep)];
    const int current = step.Volume ? FSettings.VoiceVolume : FSettings.VoiceRate;
    // Equality is enough because the setters clamp. Volume 98 made louder gives 103, stored as
    // 100; the next step louder finds the limit and returns false.
    if (current == step.Limit)
        return false;
    if (step.Volume)
        SetVoiceVolume(current + step.Delta);
    else
        SetVoiceRate(current + step.Delta);
    Silence();
    SpeakText(ACaption, false);
    return true;
}

void TAnnouncer::Stop()
{
    // Dropped before speech is silenced, so a voice that turns up later does not say what the user
    // has just stopped.
    FPending.reset();
    Silence();
    Q_EMIT Stopped();
}

void TAnnouncer::Silence()
{
    if (FSpeech)
        FSpeech->Stop();
}

bool TAnnouncer::VoiceInUse() const
{
    return FSpeech && !FSettings.Stimme.isEmpty() && FSpeech->TokenNrIndex().Nr >= 0;
}

#pragma once

#include "Einstellungen.h"
#include "OwnStatus.h"
#include "SoundTypes.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TSoundBank;
class TSpeech;

// One step of the speech keys.
enum class TVoiceStep { Louder, Softer, Faster, Slower };

// What the program makes heard: the event sounds under the sound switches and the spoken texts
// in the chosen voice (or through the screen reader), with the last spoken message kept for
// "Letzte Meldung wiederholen". Sound and speech come up only when BringUp is called, once the
// program has announced itself: whatever the sound or speech server does then, the others know
// that this workstation is there. Until then sounds are dropped and the last text to be spoken
// waits.

class TAnnouncer : public QObject {
    Q_OBJECT
public:
    // AMakeSpeech makes the speech facade, ASoundDir holds the event sounds; both are used by
    // BringUp. ASettings and AStatus belong to the caller and outlive the announcer.
    TAnnouncer(std::function<std::unique_ptr<TSpeech>()> AMakeSpeech, const QString& ASoundDir,
               TEinstellungen& ASettings, const TOwnStatus& AStatus, QObject* AParent = nullptr);
    ~TAnnouncer() override;

    // Makes the speech facade and loads the sounds, chooses the stored voice and says what
    // waited; once only.
    void BringUp();
    bool IsUp() const { return FSpeech != nullptr; }

    // Plays an event sound subject to the sound switches.
    void Ton(TSound ASound, bool ABusyS = false);
    // The one entry point of spoken events; AMerkenS keeps the text for repeating it. AThen is
    // said right after it, in the same breath, and never repeated.
    void SpeakText(const QString& AText, bool AMerkenS, const QString& AThen = {});
    // Applies the chosen voice, rate and volume.
    void SetStimme();
    // Store the value clamped and pass it on while a voice is in use.
    void SetVoiceRate(int AValue);
    void SetVoiceVolume(int AValue);
    // The speech menu's steps: 1 louder, 2 softer, 3 faster, 4 slower. At the limit nothing
    // changes and false comes back; otherwise ACaption is said in the new setting.
    bool StepVoice(TVoiceStep AStep, const QString& ACaption);
    // Stops what is being said and what waits for the voice.
    void Stop();
    // The same without a report: the program goes away or asleep, or a dialog takes over.
    void Silence();
    // A voice is chosen and found: the speech commands do something.
    bool VoiceInUse() const;
    QString LetzteMeldung() const { return FLetzteMeldung; }

    // Only once brought up.
    TSpeech& Speech() { return *FSpeech; }
    TSoundBank& Sounds() { return *FSounds; }

Q_SIGNALS:
    // A sound passed the switches and is played.
    void Sounded(TSound ASound);
    // Which way it went ("player" or "stream") and the file it was read from (empty: none).
    void Played(TSound ASound, const QString& APath, const QString& AFile);
    void SpeakRequested(const QString& AText, bool AMerkenS);
    void Spoken(const QString& AText);
    void Stopped();
    // Whether the speech commands can act may have changed.
    void VoiceStateChanged();

private:
    // Speaks a text asked for already, or keeps it until the voice is there.
    void Say(const QString& AText, bool AMerkenS, const QString& AThen = {});
    void VoicesChanged();
    bool ChosenVoiceActive();

    std::function<std::unique_ptr<TSpeech>()> FMakeSpeech;
    QString FSoundDir;
    std::unique_ptr<TSpeech> FSpeech;
    TSoundBank* FSounds = nullptr;
    TEinstellungen& FSettings;
    const TOwnStatus& FStatus;
    QString FLetzteMeldung;
    // A text to be spoken while the chosen voice was not there yet; said when it comes.
    struct TPending {
        QString Text;
        QString Then;
        bool MerkenS = false;
        QDeadlineTimer Until;
    };
    static constexpr int PendingMs = 10000;
    std::optional<TPending> FPending;
};

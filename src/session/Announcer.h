#pragma once

#include "Einstellungen.h"
#include "OwnStatus.h"
#include "SoundTypes.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class TSoundBank;
class TSpeech;

// What the program makes heard: the event sounds under the sound switches and the spoken texts
// in the chosen voice (or through the screen reader), with the last spoken message kept for
// "Letzte Meldung wiederholen".
// One step of the speech keys.
enum class TVoiceStep { Louder, Softer, Faster, Slower };

class TAnnouncer : public QObject {
    Q_OBJECT
public:
    // ASoundDir holds the event sounds; ASettings and AStatus belong to the caller and outlive
    // the announcer.
    TAnnouncer(std::unique_ptr<TSpeech> ASpeech, const QString& ASoundDir,
               TEinstellungen& ASettings, const TOwnStatus& AStatus, QObject* AParent = nullptr);
    ~TAnnouncer() override;

    // Plays an event sound subject to the sound switches.
    void Ton(TSound ASound, bool ABusyS = false);
    // The one entry point of spoken events; AMerkenS keeps the text for repeating it.
    void SpeakText(const QString& AText, bool AMerkenS);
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
    // A voice is chosen and found: the speech commands do something.
    bool VoiceInUse() const;
    QString LetzteMeldung() const { return FLetzteMeldung; }

    TSpeech& Speech() { return *FSpeech; }
    TSoundBank& Sounds() { return *FSounds; }

Q_SIGNALS:
    // A sound passed the switches and is played.
    void Sounded(TSound ASound);
    void SpeakRequested(const QString& AText, bool AMerkenS);
    void Spoken(const QString& AText);
    void Stopped();
    // Whether the speech commands can act may have changed.
    void VoiceStateChanged();

private:
    void VoicesChanged();
    bool ChosenVoiceActive();

    std::unique_ptr<TSpeech> FSpeech;
    TSoundBank* FSounds;
    TEinstellungen& FSettings;
    const TOwnStatus& FStatus;
    QString FLetzteMeldung;
    // A text to be spoken while the chosen voice was not there yet; said when it comes.
    struct TPending {
        QString Text;
        bool MerkenS = false;
        QDeadlineTimer Until;
    };
    static constexpr int PendingMs = 10000;
    std::optional<TPending> FPending;
};

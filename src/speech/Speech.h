#pragma once

#include "EspeakVoices.h"
#include "ScreenReaders.h"
#include "SpeechDispatcherVoices.h"
#include "VoiceNames.h"

#include <QStringList>
#include <functional>
#include <memory>

// Which speaker is selected: Nr -1 none, 0 the screen reader, 1 the classic voices, 2 the newer
// voices; Index the voice's position in that engine's list (-1 for none and the screen reader).
struct TNrIndex {
    int Nr = -1;
    int Index = -1;
    bool operator==(const TNrIndex&) const = default;
};

// The speech facade: one voice list over the screen reader (as one pseudo-voice) and both
// engines, speaking through whichever is selected.
class TSpeech {
public:
    // The pseudo-voice that speaks through the running screen reader (on this desktop: Orca).
    static inline const QString ScreenReaderDescription = ScreenReaderVoiceName();
    // Its name in settings written elsewhere or by earlier versions; still chooses it.
    static inline const QString LegacyScreenReaderDescription = LegacyScreenReaderVoiceName();

    // AScreenReaders is the screen-reader dispatcher over this platform's layer; the engines may be
    // given (tests), by default the real ones.
    TSpeech(bool AOnlyUseSapiSpeech, std::unique_ptr<TScreenReaders> AScreenReaders,
            std::unique_ptr<TVoiceEngine> AEspeak = nullptr,
            std::unique_ptr<TVoiceEngine> ASpeechDispatcher = nullptr);
    ~TSpeech();

    // The pseudo-voice (unless only engine voices are wanted), then each engine's sorted voices.
    QStringList Tokens();
    QString TokenDescription();
    TNrIndex TokenNrIndex() const { return FNrIndex; }
    void SetTokenNrIndex(const TNrIndex& AValue);
    int Rate() const;
    void SetRate(int ARate);
    int Volume() const;
    void SetVolume(int AVolume);
    void Speak(const QString& AText, bool AStopS);
    void Stop();
    // The voice for a description: an engine's voice, else the screen reader.
    TNrIndex FindDescriptionInTokensNrIndex(const QString& ADescription);
    // The first voice containing AFindString, else the first of all; empty without voices.
    QString FindRandomDescription(const QString& AFindString);

    // Runs when an engine's voices became known after the start (the caller may then select
    // a stored voice that was missing before).
    std::function<void()> OnVoicesChanged;

    TVoiceEngine& Espeak() { return *FEspeak; }
    TVoiceEngine& SpeechDispatcher() { return *FSpeechDispatcher; }
    TScreenReaders& ScreenReaders() { return *FScreenReaders; }

private:
    TVoiceEngine* Engine(int ANr) const;

    TNrIndex FNrIndex;
    bool FOnlyUseSapiSpeech;
    int FRate = 0;
    int FVolume = 80;
    std::unique_ptr<TScreenReaders> FScreenReaders;
    std::unique_ptr<TVoiceEngine> FEspeak;
    std::unique_ptr<TVoiceEngine> FSpeechDispatcher;
};

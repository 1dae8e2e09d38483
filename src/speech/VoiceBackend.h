#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A speech synthesizer of the platform, as a voice engine uses it. Implementations speak
// asynchronously and report the end of each utterance through the callback given to Speak,
// from any thread. An implementation that finds no synthesizer lists no voices.
class TVoiceBackend {
public:
    struct TVoiceInfo {
        QString Id;          // what SelectVoice takes
        QString Description; // what the user sees
    };
    using TDone = std::function<void()>;

    virtual ~TVoiceBackend() = default;
    // The installed voices; empty when the synthesizer is missing.
    virtual QList<TVoiceInfo> Voices() = 0;
    // Makes AId the current voice; false when it cannot.
    virtual bool SelectVoice(const QString& AId) = 0;
    // The current voice's id; empty when there is none.
    virtual QString CurrentVoice() = 0;
    // Rate -10..10 and volume 0..100 on the synthesizer's own scale (see docs/speech.md).
    virtual bool SetRate(int ARate) = 0;
    virtual bool SetVolume(int AVolume) = 0;
    // Starts speaking AText at once; ADone runs (on any thread) when the utterance has ended,
    // not when it was cancelled. False when nothing could be started.
    virtual bool Speak(const QString& AText, TDone ADone) = 0;
    // Cancels everything being spoken or queued.
    virtual void Cancel() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // AChanged runs (on any thread) when the voices become known later than at construction.
    virtual void SetVoicesChanged(std::function<void()> AChanged) { Q_UNUSED(AChanged); }
};

// eSpeak NG in retrieval mode, its samples played through the audio output.
std::unique_ptr<TVoiceBackend> MakeEspeakBackend();
// Speech Dispatcher, with its begin and end notifications.
std::unique_ptr<TVoiceBackend> MakeSpeechDispatcherBackend();

#pragma once

#include "VoiceBackend.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

// A voice engine: the installed voices as a sorted list of descriptions, the selection of a
// voice by its position in that list, rate (-10..10) and volume (0..100) that survive a change
// of voice, and asynchronous speech that reports its start and end. Every failure of the
// synthesizer ends in silence: no voices, a speak that returns 0.
//
// The end of an asynchronous utterance is handed to the main thread with the generation of
// speech at the time it began; a newer utterance, a purging speak or a stop raises the
// generation, so a stale completion never fires. Destruction fires nothing and does not wait
// for the synthesizer.
class TVoiceEngine : public QObject {
    Q_OBJECT
public:
    // Speak flags.
    static constexpr int SVSFlagsAsync = 1;
    static constexpr int SVSFPurgeBeforeSpeak = 2;

    using TStreamEvent =
        std::function<void(QObject* ASender, int AStreamNumber, const QVariant& AStreamPosition)>;

    explicit TVoiceEngine(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent = nullptr);
    ~TVoiceEngine() override;

    // The installed voices' descriptions, sorted; enumerated afresh on every call.
    QStringList Tokens();
    // The description of the current voice; empty when there is none.
    QString TokenDescription();
    // The position of the current voice in Tokens; -1 when none.
    int TokenIndex();
    // Selects the voice at AIndex of Tokens and applies the stored rate and volume; an index
    // outside the list changes nothing.
    void SetTokenIndex(int AIndex);
    // Position of the first voice whose description equals ADescription ignoring letter case;
    // -1 for the empty description (without enumerating) or when none matches.
    int FindDescriptionInTokensIndex(const QString& ADescription);

    // Without a current voice: 0, and writing changes nothing, the stored value included.
    int Rate() const;
    void SetRate(int ARate);
    int Volume() const;
    void SetVolume(int AVolume);

    // Speaks with the flags above; the stream number, 0 when nothing was spoken.
    int Speak(const QString& AText, int AFlags);
    void Stop();
    void Pause();
    void Resume();

    TStreamEvent OnStartStream;
    TStreamEvent OnEndStream;

Q_SIGNALS:
    // The installed voices became known (a synthesizer that starts in the background).
    void VoicesChanged();

private:
    struct TToken {
        QString Description;
        int Position = 0; // index into FTokenIds
    };
    void Enumerate();
    bool HasVoice();
    void SpeakWaitDone(int AStreamNo, int AGen);

    std::unique_ptr<TVoiceBackend> FBackend;
    QList<TToken> FTokens;
    QStringList FTokenIds;
    int FRate = 0;
    int FVolume = 80;
    int FSpeakGen = 0;
    int FStreamNo = 0;
    bool FShuttingDown = false;
    // Ends handed over from the synthesizer's threads are posted to the mailbox; the engine's
    // destruction clears it under the lock, then deletes it, which drops what was not delivered.
    struct TMailbox {
        std::mutex Lock;
        QObject* Target = nullptr;
    };
    std::shared_ptr<TMailbox> FMailbox;
};

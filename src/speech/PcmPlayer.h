#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// Samples a producer appends from any thread; the player takes them on the audio thread.
class TSampleQueue {
public:
    void Append(const char* AData, qsizetype ASize);
    // No more samples will come.
    void Finish();
    bool Finished() const;
    bool Drained() const;
    qint64 Available() const;
    qint64 Take(char* AData, qint64 AMaxSize);

private:
    mutable std::mutex FLock;
    QByteArray FData;
    bool FFinished = false;
};

// Ends the thread of the process's audio output (TPcmPlayer); true when it has ended within
// AWaitMs or never ran. A thread still held by a sound server that does not answer (which may
// take half a minute) is left running: the process should then end without the audio library's
// own clean-up, which would wait for it.
bool EndAudioOutput(int AWaitMs);

// Plays one queue of samples at a given rate through the default audio output. The audio
// output lives on a thread of its own, shared by every player of the process: the sound server
// is found and spoken to there, so a server that takes its time (or never answers) never holds
// up the caller. Where there is no audio output the queue is only drained, silently. The
// player itself belongs to the caller's thread, and so does ADone.
class TPcmPlayer : public QObject {
    Q_OBJECT
public:
    explicit TPcmPlayer(QObject* AParent = nullptr);
    ~TPcmPlayer() override;

    // Plays AQueue (ABytesPerSample 1: unsigned 8 bit, 2: signed 16 bit); ADone runs once it has
    // been played to its end, not when stopped or replaced by another Play.
    void Play(std::shared_ptr<TSampleQueue> AQueue, int ASampleRate, int AChannels,
              int ABytesPerSample, std::function<void()> ADone);
    void Stop();
    void Suspend();
    void ResumePlay();
    // Between Play and its end or Stop.
    bool Playing() const { return FPlaying; }

private:
    class TOutput;
    struct TMailbox;
    void Ended(int AGeneration);

    TOutput* FOutput;                   // on the audio thread
    std::shared_ptr<TMailbox> FMailbox; // how the output's end reaches this thread
    int FGeneration = 0;
    bool FPlaying = false;
    std::function<void()> FDone;
};

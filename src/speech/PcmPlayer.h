#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

class QAudioSink;
class QTimer;

// Samples a producer appends from any thread; the player takes them on the main thread.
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

// Plays one queue of mono samples at a given rate through the default audio output, on the
// main thread. Where there is no audio output the queue is only drained, silently.
class TPcmPlayer : public QObject {
    Q_OBJECT
public:
    explicit TPcmPlayer(QObject* AParent = nullptr);
    ~TPcmPlayer() override;

    // Plays AQueue (ABytesPerSample 1: unsigned 8 bit, 2: signed 16 bit); ADone runs once it has
    // been played to its end, not when stopped.
    void Play(std::shared_ptr<TSampleQueue> AQueue, int ASampleRate, int AChannels,
              int ABytesPerSample, std::function<void()> ADone);
    void Stop();
    void Suspend();
    void ResumePlay();
    bool Playing() const { return FQueue != nullptr; }
    // Whether an audio output exists at all.
    static bool HasAudioOutput();

private:
    class TDevice;
    void CheckEnd();

    QAudioSink* FSink = nullptr;
    TDevice* FDevice = nullptr;
    std::shared_ptr<TSampleQueue> FQueue;
    std::function<void()> FDone;
    QTimer* FPoll = nullptr;
};

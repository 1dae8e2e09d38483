#include "PcmPlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <atomic>

void TSampleQueue::Append(const char* AData, qsizetype ASize)
{
    std::lock_guard<std::mutex> guard(FLock);
    FData.append(AData, ASize);
}

void TSampleQueue::Finish()
{
    std::lock_guard<std::mutex> guard(FLock);
    FFinished = true;
}

bool TSampleQueue::Finished() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FFinished;
}

bool TSampleQueue::Drained() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FFinished && FData.isEmpty();
}

qint64 TSampleQueue::Available() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FData.size();
}

qint64 TSampleQueue::Take(char* AData, qint64 AMaxSize)
{
    std::lock_guard<std::mutex> guard(FLock);
    const qint64 n = qMin<qint64>(AMaxSize, FData.size());
    if (n > 0) {
        memcpy(AData, FData.constData(), static_cast<size_t>(n));
        FData.remove(0, n);
    }
    return n;
}

namespace {

std::atomic<QThread*> TheAudioThread{nullptr};

// The thread every audio output of the process lives on. The first thing it does is to look
// for the sound server: Qt's audio layer connects to it then, waits for it without a limit of
// its own (a server that takes connections and never answers costs half a minute) and tries
// again every few seconds from the thread that first asked. The thread lives as long as the
// process (EndAudioOutput).
QThread* AudioThread()
{
    static QThread* thread = [] {
        auto* audio = new QThread;
        audio->setObjectName(QStringLiteral("QuillonAudio"));
        audio->start();
        auto* anchor = new QObject;
        anchor->moveToThread(audio);
        QMetaObject::invokeMethod(
            anchor,
            [anchor] {
                QMediaDevices::defaultAudioOutput();
                delete anchor;
            },
            Qt::QueuedConnection);
        qAddPostRoutine([] { EndAudioOutput(1000); });
        TheAudioThread = audio;
        return audio;
    }();
    return thread;
}

// The audio output's view of a queue.
class TQueueDevice : public QIODevice {
public:
    TQueueDevice(std::shared_ptr<TSampleQueue> AQueue, QObject* AParent)
        : QIODevice(AParent)
        , FQueue(std::move(AQueue))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return FQueue->Available() + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* AData, qint64 AMaxSize) override { return FQueue->Take(AData, AMaxSize); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<TSampleQueue> FQueue;
};

} // namespace

bool EndAudioOutput(int AWaitMs)
{
    QThread* audio = TheAudioThread;
    if (audio == nullptr)
        return true;
    audio->quit();
    return audio->wait(AWaitMs);
}

// The player's mailbox: the output posts its ends to Target while the player lives.
struct TPcmPlayer::TMailbox {
    std::mutex Lock;
    QObject* Target = nullptr;
};

// One queue at a time through the default audio output, on the audio thread.
class TPcmPlayer::TOutput : public QObject {
public:
    TOutput(std::shared_ptr<TMailbox> AMailbox, TPcmPlayer* APlayer)
        : FMailbox(std::move(AMailbox))
        , FPlayer(APlayer)
        , FPoll(new QTimer(this))
    {
        FPoll->setInterval(20);
        connect(FPoll, &QTimer::timeout, this, &TOutput::CheckEnd);
    }
    ~TOutput() override { Stop(); }

    void Play(std::shared_ptr<TSampleQueue> AQueue, int ASampleRate, int AChannels,
              int ABytesPerSample, int AGeneration)
    {
        Stop();
        FQueue = std::move(AQueue);
        FGeneration = AGeneration;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull()) {
            QAudioFormat format;
            format.setSampleRate(ASampleRate);
            format.setChannelCount(AChannels);
            format.setSampleFormat(ABytesPerSample == 1 ? QAudioFormat::UInt8
                                                        : QAudioFormat::Int16);
            FDevice = new TQueueDevice(FQueue, this);
            FSink = new QAudioSink(device, format, this);
            FSink->start(FDevice);
        }
        // The end is the moment the producer has finished and everything was played (or,
        // without an audio output, drained).
        FPoll->start();
    }
    void Stop()
    {
        FPoll->stop();
        if (FSink != nullptr) {
            FSink->stop();
            FSink->deleteLater();
            FSink = nullptr;
        }
        if (FDevice != nullptr) {
            FDevice->deleteLater();
            FDevice = nullptr;
        }
        FQueue.reset();
    }
    void Suspend()
    {
        if (FSink != nullptr)
            FSink->suspend();
    }
    void Resume()
    {
        if (FSink != nullptr)
            FSink->resume();
    }

private:
    void CheckEnd()
    {
        if (!FQueue)
            return;
        if (FSink == nullptr) {
            if (!FQueue->Finished())
                return;
            char sink[4096];
            while (FQueue->Take(sink, sizeof(sink)) > 0) {
            }
        } else {
            if (FQueue->Available() > 0 && FSink->state() == QAudio::IdleState)
                Q_EMIT FDevice->readyRead(); // samples arrived after an underrun
            if (!FQueue->Drained() || FSink->state() == QAudio::ActiveState)
                return;
        }
        Stop();
        std::lock_guard<std::mutex> guard(FMailbox->Lock);
        if (FMailbox->Target != nullptr)
            QMetaObject::invokeMethod(
                FMailbox->Target,
                [player = FPlayer, generation = FGeneration] { player->Ended(generation); },
                Qt::QueuedConnection);
    }

    std::shared_ptr<TMailbox> FMailbox;
    TPcmPlayer* FPlayer; // touched only through the mailbox, on the player's thread
    QTimer* FPoll;
    QAudioSink* FSink = nullptr;
    QIODevice* FDevice = nullptr; // the queue's view, a TQueueDevice
    std::shared_ptr<TSampleQueue> FQueue;
    int FGeneration = 0;
};

TPcmPlayer::TPcmPlayer(QObject* AParent)
    : QObject(AParent)
    , FMailbox(std::make_shared<TMailbox>())
{
    // What is posted to the mailbox's target runs on this thread and is dropped with it.
    FMailbox->Target = new QObject(this);
    FOutput = new TOutput(FMailbox, this);
    FOutput->moveToThread(AudioThread());
}

TPcmPlayer::~TPcmPlayer()
{
    {
        std::lock_guard<std::mutex> guard(FMailbox->Lock);
        FMailbox->Target = nullptr;
    }
    // The output stops and goes on its own thread.
    FOutput->deleteLater();
}

void TPcmPlayer::Play(std::shared_ptr<TSampleQueue> AQueue, int ASampleRate, int AChannels,
                      int ABytesPerSample, std::function<void()> ADone)
{
    const int generation = ++FGeneration;
    FPlaying = true;
    FDone = std::move(ADone);
    QMetaObject::invokeMethod(
        FOutput,
        [output = FOutput, queue = std::move(AQueue), ASampleRate, AChannels, ABytesPerSample,
         generation]() mutable {
            output->Play(std::move(queue), ASampleRate, AChannels, ABytesPerSample, generation);
        },
        Qt::QueuedConnection);
}

void TPcmPlayer::Stop()
{
    ++FGeneration;
    FPlaying = false;
    FDone = nullptr;
    QMetaObject::invokeMethod(
        FOutput, [output = FOutput] { output->Stop(); }, Qt::QueuedConnection);
}

void TPcmPlayer::Suspend()
{
    QMetaObject::invokeMethod(
        FOutput, [output = FOutput] { output->Suspend(); }, Qt::QueuedConnection);
}

void TPcmPlayer::ResumePlay()
{
    QMetaObject::invokeMethod(
        FOutput, [output = FOutput] { output->Resume(); }, Qt::QueuedConnection);
}

void TPcmPlayer::Ended(int AGeneration)
{
    if (AGeneration != FGeneration)
        return;
    FPlaying = false;
    auto done = std::move(FDone);
    FDone = nullptr;
    if (done)
        done();
}

#include "PcmPlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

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

// The audio output's view of a queue.
class TPcmPlayer::TDevice : public QIODevice {
public:
    TDevice(std::shared_ptr<TSampleQueue> AQueue, QObject* AParent)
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

TPcmPlayer::TPcmPlayer(QObject* AParent)
    : QObject(AParent)
    , FPoll(new QTimer(this))
{
    FPoll->setInterval(20);
    connect(FPoll, &QTimer::timeout, this, &TPcmPlayer::CheckEnd);
}

TPcmPlayer::~TPcmPlayer()
{
    FDone = nullptr;
    Stop();
}

bool TPcmPlayer::HasAudioOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

void TPcmPlayer::Play(std::shared_ptr<TSampleQueue> AQueue, int ASampleRate, int AChannels,
                      int ABytesPerSample, std::function<void()> ADone)
{
    Stop();
    FQueue = std::move(AQueue);
    FDone = std::move(ADone);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) {
        QAudioFormat format;
        format.setSampleRate(ASampleRate);
        format.setChannelCount(AChannels);
        format.setSampleFormat(ABytesPerSample == 1 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        FDevice = new TDevice(FQueue, this);
        FSink = new QAudioSink(device, format, this);
        FSink->start(FDevice);
    }
    // The end is the moment the producer has finished and everything was played (or, without
    // an audio output, drained).
    FPoll->start();
}

void TPcmPlayer::CheckEnd()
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
    auto done = std::move(FDone);
    FDone = nullptr;
    Stop();
    if (done)
        done();
}

void TPcmPlayer::Stop()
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

void TPcmPlayer::Suspend()
{
    if (FSink != nullptr)
        FSink->suspend();
}

void TPcmPlayer::ResumePlay()
{
    if (FSink != nullptr)
        FSink->resume();
}

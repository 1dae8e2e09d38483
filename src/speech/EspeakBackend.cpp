// eSpeak NG in synchronous retrieval mode on a worker thread of its own; the samples go to the
// audio output through a PCM player on the main thread. eSpeak's state is process-wide, so one
// service serves every engine and applies each utterance's voice, rate and volume itself.
#include "EspeakBackend.h"

#include "PcmPlayer.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::atomic<qint64> SamplesSynthesized{0};

struct TJob {
    QString Voice;
    int Rate = 0;
    int Volume = 80;
    QByteArray Text;
    std::shared_ptr<TSampleQueue> Buffer;
    std::atomic<bool> Cancelled{false};
};

// The one eSpeak instance of the process.
class TEspeakService {
public:
    static TEspeakService& Instance()
    {
        static TEspeakService service;
        return service;
    }

    bool Available() const { return FSampleRate > 0; }
    int SampleRate() const { return FSampleRate; }
    const QList<TVoiceBackend::TVoiceInfo>& Voices() const { return FVoices; }

    void Submit(std::shared_ptr<TJob> AJob)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FQueue.push_back(std::move(AJob));
        FWake.notify_one();
    }

    ~TEspeakService()
    {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FStop = true;
            for (auto& job : FQueue)
                job->Cancelled = true;
            if (FCurrent)
                FCurrent->Cancelled = true;
            FWake.notify_one();
        }
        if (FThread.joinable())
            FThread.join();
        if (FSampleRate > 0)
            espeak_Terminate();
    }

private:
    TEspeakService()
    {
        FSampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (FSampleRate <= 0) {
            FSampleRate = 0;
            return;
        }
        espeak_SetSynthCallback(&TEspeakService::Callback);
        for (const espeak_VOICE** voice = espeak_ListVoices(nullptr);
             voice != nullptr && *voice != nullptr; ++voice) {
            const QString name = QString::fromUtf8((*voice)->name);
            // The languages field starts with a priority byte.
            const QString language = (*voice)->languages != nullptr
                                         ? QString::fromUtf8((*voice)->languages + 1)
                                         : QString();
            FVoices << TVoiceBackend::TVoiceInfo{
                QString::fromUtf8((*voice)->identifier),
                QStringLiteral("eSpeak NG %1 (%2)").arg(name, language)};
        }
        FThread = std::thread([this] { Run(); });
    }

    static int Callback(short* AWave, int ACount, espeak_EVENT* AEvents)
    {
        auto* job = AEvents != nullptr ? static_cast<TJob*>(AEvents->user_data) : nullptr;
        if (job == nullptr)
            return 0;
        if (job->Cancelled)
            return 1; // abandon the rest of this text
        if (AWave != nullptr && ACount > 0) {
            SamplesSynthesized += ACount;
            job->Buffer->Append(reinterpret_cast<const char*>(AWave),
                                static_cast<qsizetype>(ACount) * 2);
        }
        return 0;
    }

    void Run()
    {
        for (;;) {
            std::shared_ptr<TJob> job;
            {
                std::unique_lock<std::mutex> guard(FLock);
                FWake.wait(guard, [this] { return FStop || !FQueue.empty(); });
                if (FStop)
                    return;
                job = FQueue.front();
                FQueue.pop_front();
                FCurrent = job;
            }
            if (!job->Cancelled) {
                espeak_SetVoiceByName(job->Voice.toUtf8().constData());
                // Rate -10..10 scales eSpeak's 175 words per minute by 3^(rate/10), as the
                // classic voices do; volume 0..100 is eSpeak's amplitude, 100 being normal.
                const int wpm = qBound(
                    80, static_cast<int>(std::lround(175.0 * std::pow(3.0, job->Rate / 10.0))),
                    450);
                espeak_SetParameter(espeakRATE, wpm, 0);
                espeak_SetParameter(espeakVOLUME, qBound(0, job->Volume, 100), 0);
                espeak_Synth(job->Text.constData(), static_cast<size_t>(job->Text.size()) + 1, 0,
                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, job.get());
            }
            job->Buffer->Finish();
            std::lock_guard<std::mutex> guard(FLock);
            FCurrent.reset();
        }
    }

    int FSampleRate = 0;
    QList<TVoiceBackend::TVoiceInfo> FVoices;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TJob>> FQueue;
    std::shared_ptr<TJob> FCurrent;
    bool FStop = false;
    std::thread FThread;
};

class TEspeakBackend final : public TVoiceBackend {
public:
    TEspeakBackend()
        : FPlayer(std::make_unique<TPcmPlayer>())
    {
        TEspeakService& service = TEspeakService::Instance();
        if (!service.Available())
            return;
        // Until a voice is chosen, the one of the user's language is current (else English).
        const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
        for (const TVoiceInfo& voice : service.Voices()) {
            if (voice.Id.section(QLatin1Char('/'), -1) == language) {
                FVoice = voice.Id;
                break;
            }
            if (voice.Id.endsWith(QLatin1String("/en")))
                FVoice = voice.Id;
        }
        if (FVoice.isEmpty() && !service.Voices().isEmpty())
            FVoice = service.Voices().first().Id;
    }
    ~TEspeakBackend() override { Cancel(); }

    QList<TVoiceInfo> Voices() override { return TEspeakService::Instance().Voices(); }
    bool SelectVoice(const QString& AId) override
    {
        for (const TVoiceInfo& voice : Voices()) {
            if (voice.Id == AId) {
                FVoice = AId;
                return true;
            }
        }
        return false;
    }
    QString CurrentVoice() override { return FVoice; }
    bool SetRate(int ARate) override
    {
        FRate = ARate;
        return true;
    }
    bool SetVolume(int AVolume) override
    {
        FVolume = AVolume;
        return true;
    }
    bool Speak(const QString& AText, TDone ADone) override
    {
        if (FVoice.isEmpty() || !TEspeakService::Instance().Available())
            return false;
        Cancel();
        auto job = std::make_shared<TJob>();
        job->Voice = FVoice;
        job->Rate = FRate;
        job->Volume = FVolume;
        job->Text = AText.toUtf8();
        job->Buffer = std::make_shared<TSampleQueue>();
        FJob = job;
        FPlayer->Play(job->Buffer, TEspeakService::Instance().SampleRate(), 1, 2, [ADone] {
            if (ADone)
                ADone();
        });
        TEspeakService::Instance().Submit(job);
        return true;
    }
    void Cancel() override
    {
        if (FJob) {
            FJob->Cancelled = true;
            FJob.reset();
        }
        FPlayer->Stop();
    }
    void Pause() override { FPlayer->Suspend(); }
    void Resume() override { FPlayer->ResumePlay(); }

private:
    std::unique_ptr<TPcmPlayer> FPlayer;
    std::shared_ptr<TJob> FJob;
    QString FVoice;
    int FRate = 0;
    int FVolume = 80;
};

} // namespace

std::unique_ptr<TVoiceBackend> MakeEspeakBackend()
{
    return std::make_unique<TEspeakBackend>();
}

qint64 EspeakSamplesSynthesized()
{
    return SamplesSynthesized;
}

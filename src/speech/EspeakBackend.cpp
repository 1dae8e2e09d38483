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
#include <map>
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

// The one eSpeak instance of the process. eSpeak connects to the sound server while it starts,
// even in retrieval mode, and a sound server that does not answer keeps it waiting for ever:
// it is started on the service's own thread, and its voices are announced once known. The
// instance lives as long as the process; nothing ever waits for its thread.
class TEspeakService {
public:
    static TEspeakService& Instance()
    {
        static auto* service = new TEspeakService;
        return *service;
    }

    bool Available() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FSampleRate > 0;
    }
    int SampleRate() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FSampleRate;
    }
    QList<TVoiceBackend::TVoiceInfo> Voices() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FVoices;
    }

    // AReady runs on the service's thread when the voices become known; never when they are
    // known already. The number given back ends the subscription.
    int Subscribe(std::function<void()> AReady)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FSubscribers.emplace(++FLastSubscriber, std::move(AReady));
        return FLastSubscriber;
    }
    void Unsubscribe(int AId)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FSubscribers.erase(AId);
    }

    void Submit(std::shared_ptr<TJob> AJob)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FQueue.push_back(std::move(AJob));
        FWake.notify_one();
    }

private:
    TEspeakService()
    {
        std::thread([this] { Run(); }).detach();
    }

    void Start()
    {
        const int sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        QList<TVoiceBackend::TVoiceInfo> voices;
        if (sampleRate > 0) {
            espeak_SetSynthCallback(&TEspeakService::Callback);
            for (const espeak_VOICE** voice = espeak_ListVoices(nullptr);
                 voice != nullptr && *voice != nullptr; ++voice) {
                const QString name = QString::fromUtf8((*voice)->name);
                // The languages field starts with a priority byte.
                const QString language = (*voice)->languages != nullptr
                                             ? QString::fromUtf8((*voice)->languages + 1)
                                             : QString();
                voices << TVoiceBackend::TVoiceInfo{
                    QString::fromUtf8((*voice)->identifier),
                    QStringLiteral("eSpeak NG %1 (%2)").arg(name, language)};
            }
        }
        std::vector<std::function<void()>> subscribers;
        {
            std::lock_guard<std::mutex> guard(FLock);
            FSampleRate = qMax(0, sampleRate);
            FVoices = voices;
            for (const auto& [id, ready] : FSubscribers)
                subscribers.push_back(ready);
        }
        if (sampleRate > 0)
            for (const auto& ready : subscribers)
                ready();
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
        Start();
        if (!Available())
            return;
        for (;;) {
            std::shared_ptr<TJob> job;
            {
                std::unique_lock<std::mutex> guard(FLock);
                FWake.wait(guard, [this] { return !FQueue.empty(); });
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

    mutable std::mutex FLock;
    int FSampleRate = 0;
    QList<TVoiceBackend::TVoiceInfo> FVoices;
    std::map<int, std::function<void()>> FSubscribers;
    int FLastSubscriber = 0;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TJob>> FQueue;
    std::shared_ptr<TJob> FCurrent;
};

class TEspeakBackend final : public TVoiceBackend {
public:
    TEspeakBackend()
        : FPlayer(std::make_unique<TPcmPlayer>())
    {
    }
    ~TEspeakBackend() override
    {
        if (FSubscription != 0)
            TEspeakService::Instance().Unsubscribe(FSubscription);
        Cancel();
    }

    void SetVoicesChanged(std::function<void()> AChanged) override
    {
        if (FSubscription != 0)
            TEspeakService::Instance().Unsubscribe(FSubscription);
        FSubscription = TEspeakService::Instance().Subscribe(std::move(AChanged));
    }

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
    QString CurrentVoice() override
    {
        // Until a voice is chosen, the one of the user's language is current (else English).
        if (FVoice.isEmpty()) {
            const QList<TVoiceInfo> voices = Voices();
            const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
            for (const TVoiceInfo& voice : voices) {
                if (voice.Id.section(QLatin1Char('/'), -1) == language) {
                    FVoice = voice.Id;
                    break;
                }
                if (voice.Id.endsWith(QLatin1String("/en")))
                    FVoice = voice.Id;
            }
            if (FVoice.isEmpty() && !voices.isEmpty())
                FVoice = voices.first().Id;
        }
        return FVoice;
    }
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
        if (CurrentVoice().isEmpty() || !TEspeakService::Instance().Available())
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
    int FSubscription = 0;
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

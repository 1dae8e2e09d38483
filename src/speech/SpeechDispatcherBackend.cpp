// Speech Dispatcher through libspeechd. Every call into the library runs on a worker thread of
// the backend, so that a server that is slow to start or does not answer never holds up the
// window: the main thread only queues commands and reads what the worker has learnt (the voices,
// the current voice). The end of each message arrives as a notification on the library's thread.
#include "VoiceBackend.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <speech-dispatcher/libspeechd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct TState;

// Notifications carry only the connection's client id: the registry finds the state.
std::mutex RegistryLock;
QHash<size_t, std::shared_ptr<TState>>& Registry()
{
    static QHash<size_t, std::shared_ptr<TState>> registry;
    return registry;
}

// What the main thread and the worker share; the worker keeps it alive after the backend is gone.
struct TState {
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::function<void(SPDConnection*)>> Queue;
    bool Stop = false;
    bool Connected = false;
    // Commands are taken before the connection is made once the voices are known from an
    // earlier connection; they run as soon as it is made. No server: taken no more.
    bool Accepting = false;
    QList<TVoiceBackend::TVoiceInfo> Voices;
    QString Current;
    std::function<void()> VoicesChanged;
    // Messages being spoken, by id, with what runs at their end.
    QHash<size_t, TVoiceBackend::TDone> Pending;
    QSet<size_t> EarlyEnds;
    quint64 CancelGeneration = 0;

    void Notified(size_t AMessage, SPDNotificationType AType)
    {
        TVoiceBackend::TDone done;
        {
            std::lock_guard<std::mutex> guard(Lock);
            auto it = Pending.find(AMessage);
            if (it == Pending.end()) {
                if (AType == SPD_EVENT_END)
                    EarlyEnds.insert(AMessage);
                return;
            }
            if (AType == SPD_EVENT_END)
                done = std::move(it.value());
            Pending.erase(it);
        }
        if (done)
            done();
    }
};

void Callback(size_t AMessage, size_t AClient, SPDNotificationType AType)
{
    std::shared_ptr<TState> state;
    {
        std::lock_guard<std::mutex> guard(RegistryLock);
        state = Registry().value(AClient);
    }
    if (state)
        state->Notified(AMessage, AType);
}

// Listing the voices costs the server seconds (it hands out every voice with each of its
// variants, thousands of lines), and meanwhile it answers no other client, the screen reader
// included: whatever the user does then is read to them late. So the voices are listed once per
// process, by the first connection, and every later one takes that list, at once. ListingLock is
// held while listing, so that a second connection made meanwhile waits for the list rather than
// asking again; CacheLock only guards the list, so that taking it never waits for the server.
std::mutex ListingLock;
std::mutex CacheLock;
bool VoicesListed = false;
QList<TVoiceBackend::TVoiceInfo>& ListedVoices()
{
    static QList<TVoiceBackend::TVoiceInfo> voices;
    return voices;
}

bool ListedBefore(QList<TVoiceBackend::TVoiceInfo>& AVoices)
{
    std::lock_guard<std::mutex> guard(CacheLock);
    if (VoicesListed)
        AVoices = ListedVoices();
    return VoicesListed;
}

bool SameVoices(const QList<TVoiceBackend::TVoiceInfo>& A,
                const QList<TVoiceBackend::TVoiceInfo>& B)
{
    return std::equal(A.cbegin(), A.cend(), B.cbegin(), B.cend(),
                      [](const TVoiceBackend::TVoiceInfo& X, const TVoiceBackend::TVoiceInfo& Y) {
                          return X.Id == Y.Id && X.Description == Y.Description;
                      });
}

QList<TVoiceBackend::TVoiceInfo> ListVoices(SPDConnection* AConnection)
{
    std::lock_guard<std::mutex> listing(ListingLock);
    QList<TVoiceBackend::TVoiceInfo> voices;
    if (ListedBefore(voices))
        return voices;
    SPDVoice** list = spd_list_synthesis_voices(AConnection);
    for (SPDVoice** v = list; v != nullptr && *v != nullptr; ++v) {
        // Variants multiply every voice many times over; the plain voices are offered.
        const QString variant = QString::fromUtf8((*v)->variant != nullptr ? (*v)->variant : "");
        if (!variant.isEmpty() && variant != QLatin1String("none"))
            continue;
        const QString name = QString::fromUtf8((*v)->name);
        const QString language = QString::fromUtf8((*v)->language != nullptr ? (*v)->language : "");
        voices << TVoiceBackend::TVoiceInfo{
            name, QStringLiteral("Speech Dispatcher %1 (%2)").arg(name, language)};
    }
    if (list != nullptr)
        free_spd_voices(list);
    // A server without voices yet (its modules still starting) is asked again next time.
    if (!voices.isEmpty()) {
        std::lock_guard<std::mutex> guard(CacheLock);
        ListedVoices() = voices;
        VoicesListed = true;
    }
    return voices;
}

void Work(std::shared_ptr<TState> AState)
{
    char* error = nullptr;
    SPDConnection* connection =
        spd_open2("Quillon", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    free(error);
    if (connection == nullptr) {
        // No server: an engine without voices.
        std::function<void()> changed;
        {
            std::lock_guard<std::mutex> guard(AState->Lock);
            AState->Accepting = false;
            AState->Queue.clear();
            if (!AState->Voices.isEmpty())
                changed = AState->VoicesChanged;
            AState->Voices.clear();
        }
        if (changed)
            changed();
        return;
    }
    const auto client = static_cast<size_t>(spd_get_client_id(connection));
    {
        std::lock_guard<std::mutex> guard(RegistryLock);
        Registry().insert(client, AState);
    }
    connection->callback_end = Callback;
    connection->callback_cancel = Callback;
    spd_set_notification_on(connection, SPD_END);
    spd_set_notification_on(connection, SPD_CANCEL);

    const QList<TVoiceBackend::TVoiceInfo> voices = ListVoices(connection);
    // Until one is chosen, the voice of the user's language is current.
    QString current;
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    for (const TVoiceBackend::TVoiceInfo& voice : voices) {
        if (voice.Description.endsWith(QStringLiteral("(%1)").arg(language))) {
            current = voice.Id;
            break;
        }
    }
    if (current.isEmpty() && !voices.isEmpty())
        current = voices.first().Id;
    if (!current.isEmpty())
        spd_set_synthesis_voice(connection, current.toUtf8().constData());
    std::function<void()> changed;
    {
        std::lock_guard<std::mutex> guard(AState->Lock);
        if (!SameVoices(AState->Voices, voices))
            changed = AState->VoicesChanged;
        AState->Voices = voices;
        if (AState->Current.isEmpty())
            AState->Current = current;
        AState->Connected = true;
        AState->Accepting = true;
    }
    if (changed)
        changed();

    for (;;) {
        std::function<void(SPDConnection*)> command;
        {
            std::unique_lock<std::mutex> guard(AState->Lock);
            AState->Wake.wait(guard, [&] { return AState->Stop || !AState->Queue.empty(); });
            if (AState->Stop)
                break;
            command = std::move(AState->Queue.front());
            AState->Queue.pop_front();
        }
        command(connection);
    }
    {
        std::lock_guard<std::mutex> guard(RegistryLock);
        Registry().remove(client);
    }
    spd_cancel(connection);
    spd_close(connection);
}

class TSpeechDispatcherBackend final : public TVoiceBackend {
public:
    TSpeechDispatcherBackend()
        : FState(std::make_shared<TState>())
    {
        // Known from an earlier connection: offered before this one is made.
        if (ListedBefore(FState->Voices))
            FState->Accepting = true;
        // The worker outlives the backend if the server hangs: destruction never waits for it.
        std::thread(Work, FState).detach();
    }

    ~TSpeechDispatcherBackend() override
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        FState->Pending.clear();
        FState->VoicesChanged = nullptr;
        FState->Stop = true;
        FState->Wake.notify_one();
    }

    void SetVoicesChanged(std::function<void()> AChanged) override
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        FState->VoicesChanged = std::move(AChanged);
    }

    QList<TVoiceInfo> Voices() override
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        return FState->Voices;
    }

    bool SelectVoice(const QString& AId) override
    {
        {
            std::lock_guard<std::mutex> guard(FState->Lock);
            const bool known = std::any_of(FState->Voices.cbegin(), FState->Voices.cend(),
                                           [&](const TVoiceInfo& A) { return A.Id == AId; });
            if (!known)
                return false;
            FState->Current = AId;
        }
        const QByteArray id = AId.toUtf8();
        Queue([id](SPDConnection* AConnection) {
            spd_set_synthesis_voice(AConnection, id.constData());
        });
        return true;
    }

    QString CurrentVoice() override
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        return FState->Accepting ? FState->Current : QString();
    }

    // Rate -10..10 becomes Speech Dispatcher's -100..100; volume 0..100 becomes -100..100.
    bool SetRate(int ARate) override
    {
        const int rate = qBound(-100, ARate * 10, 100);
        return Queue([rate](SPDConnection* AConnection) { spd_set_voice_rate(AConnection, rate); });
    }
    bool SetVolume(int AVolume) override
    {
        const int volume = qBound(-100, AVolume * 2 - 100, 100);
        return Queue([volume](SPDConnection* AConnection) { spd_set_volume(AConnection, volume); });
    }

    bool Speak(const QString& AText, TDone ADone) override
    {
        const QByteArray text = AText.toUtf8();
        std::weak_ptr<TState> weak = FState;
        quint64 generation = 0;
        {
            std::lock_guard<std::mutex> guard(FState->Lock);
            generation = FState->CancelGeneration;
        }
        return Queue([text, ADone, weak, generation](SPDConnection* AConnection) {
            auto state = weak.lock();
            if (!state)
                return;
            {
                std::lock_guard<std::mutex> guard(state->Lock);
                if (generation != state->CancelGeneration)
                    return; // cancelled before it was said
            }
            const int id = spd_say(AConnection, SPD_TEXT, text.constData());
            if (id <= 0)
                return;
            bool ended = false;
            {
                std::lock_guard<std::mutex> guard(state->Lock);
                if (generation != state->CancelGeneration)
                    return;
                ended = state->EarlyEnds.remove(static_cast<size_t>(id));
                if (!ended)
                    state->Pending.insert(static_cast<size_t>(id), ADone);
            }
            if (ended && ADone)
                ADone();
        });
    }

    void Cancel() override
    {
        {
            std::lock_guard<std::mutex> guard(FState->Lock);
            ++FState->CancelGeneration;
            FState->Pending.clear();
            FState->EarlyEnds.clear();
        }
        Queue([](SPDConnection* AConnection) { spd_cancel(AConnection); });
    }
    void Pause() override
    {
        Queue([](SPDConnection* AConnection) { spd_pause(AConnection); });
    }
    void Resume() override
    {
        Queue([](SPDConnection* AConnection) { spd_resume(AConnection); });
    }

private:
    bool Queue(std::function<void(SPDConnection*)> ACommand)
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        if (!FState->Accepting)
            return false;
        FState->Queue.push_back(std::move(ACommand));
        FState->Wake.notify_one();
        return true;
    }

    std::shared_ptr<TState> FState;
};

} // namespace

std::unique_ptr<TVoiceBackend> MakeSpeechDispatcherBackend()
{
    return std::make_unique<TSpeechDispatcherBackend>();
}

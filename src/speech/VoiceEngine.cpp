/*
 * Turns a backend's voices into a sorted list and its speech into start and end events. Tokens,
 * selection and lookup rebuild the list first, so an index refers to the voices as they are at
 * that call. Ends of asynchronous speech come from the backend's threads, pass through the mailbox
 * to the thread of the engine, and are reported only if the generation has not moved on. Stop and
 * purging speech raise that generation before they cancel.
 */
#include "VoiceEngine.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <atomic>

TVoiceEngine::TVoiceEngine(std::unique_ptr<TVoiceBackend> ABackend, QObject* AParent)
    : QObject(AParent)
    , FBackend(std::move(ABackend))
    , FMailbox(std::make_shared<TMailbox>())
{
    // A child of the engine, so queued calls run on the engine's thread.
    FMailbox->Target = new QObject(this);
    if (FBackend) {
        // The callback holds its own share of the mailbox, so a late call still finds a valid lock
        // and a null target once the engine is gone.
        std::shared_ptr<TMailbox> mailbox = FMailbox;
        FBackend->SetVoicesChanged([mailbox, this] {
            std::lock_guard<std::mutex> guard(mailbox->Lock);
            if (mailbox->Target != nullptr)
                QMetaObject::invokeMethod(
                    mailbox->Target, [this] { Q_EMIT VoicesChanged(); }, Qt::QueuedConnection);
        });
    }
}

TVoiceEngine::~TVoiceEngine()
{
    // The handlers are cleared before the backend is cancelled, so nothing that the cancelling
    // sets off can reach them.
    FShuttingDown = true;
    OnStartStream = nullptr;
    OnEndStream = nullptr;
    ++FSpeakGen;
    if (FBackend)
        FBackend->Cancel();
    // The mailbox goes first: completions still on their way are dropped with it.
    QObject* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(FMailbox->Lock);
        target = FMailbox->Target;
        FMailbox->Target = nullptr;
    }
    // Deleting the target discards the calls still queued to it, which would otherwise use the
    // destroyed engine.
    delete target;
    FBackend.reset();
}

void TVoiceEngine::Enumerate()
{
    FTokens.clear();
    FTokenIds.clear();
    if (!FBackend)
        return;
    for (const TVoiceBackend::TVoiceInfo& voice : FBackend->Voices()) {
        FTokenIds << voice.Id;
        // Position remembers the backend's order, which sorting loses: voices Zoe, Anna become
        // Anna with position 1 and Zoe with position 0, so index 0 selects FTokenIds[1].
        FTokens << TToken{voice.Description, static_cast<int>(FTokenIds.size()) - 1};
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(FTokens.begin(), FTokens.end(), [&collator](const TToken& A, const TToken& B) {
        return collator.compare(A.Description, B.Description) < 0;
    });
}

QStringList TVoiceEngine::Tokens()
{
    Enumerate();
    QStringList result;
    for (const TToken& token : FTokens)
        result << token.Description;
    return result;
}

bool TVoiceEngine::HasVoice()
{
    return FBackend && !FBackend->CurrentVoice().isEmpty();
}

QString TVoiceEngine::TokenDescription()
{
    if (!FBackend)
        return {};
    const QString current = FBackend->CurrentVoice();
    if (current.isEmpty())
        return {};
    for (const TVoiceBackend::TVoiceInfo& voice : FBackend->Voices())
        if (voice.Id == current)
            return voice.Description;
    return {};
}

int TVoiceEngine::TokenIndex()
{
    return FindDescriptionInTokensIndex(TokenDescription());
}

void TVoiceEngine::SetTokenIndex(int AIndex)
{
    Enumerate();
    // This also covers a missing backend: its list is empty, so FBackend is not used below.
    if (AIndex < 0 || AIndex >= FTokens.size())
        return;
    const int position = FTokens.at(AIndex).Position;
    if (position < 0 || position >= FTokenIds.size())
        return;
    if (!FBackend->SelectVoice(FTokenIds.at(position)))
        return;
    // Rate and volume survive a change of voice.
    FBackend->SetRate(FRate);
    FBackend->SetVolume(FVolume);
}

int TVoiceEngine::FindDescriptionInTokensIndex(const QString& ADescription)
{
    if (ADescription.isEmpty())
        return -1;
    Enumerate();
    for (int i = 0; i < FTokens.size(); ++i) {
        const QString& description = FTokens.at(i).Description;
        // Unequal lengths cannot match, and the check keeps the index c inside both strings.
        if (description.size() != ADescription.size())
            continue;
        bool equal = true;
        for (qsizetype c = 0; c < description.size() && equal; ++c)
            equal = description.at(c).toLower() == ADescription.at(c).toLower();
        if (equal)
            return i;
    }
    return -1;
}

int TVoiceEngine::Rate() const
{
    // Tests the voice directly because HasVoice is not const.
    return FBackend && !FBackend->CurrentVoice().isEmpty() ? FRate : 0;
}

void TVoiceEngine::SetRate(int ARate)
{
    // The value is stored only once the backend has taken it, so a refused rate does not come back
    // with the next change of voice.
    if (HasVoice() && FBackend->SetRate(ARate))
        FRate = ARate;
}

int TVoiceEngine::Volume() const
{
    return FBackend && !FBackend->CurrentVoice().isEmpty() ? FVolume : 0;
}

void TVoiceEngine::SetVolume(int AVolume)
{
    if (HasVoice() && FBackend->SetVolume(AVolume))
        FVolume = AVolume;
}

int TVoiceEngine::Speak(const QString& AText, int AFlags)
{
    if (!HasVoice())
        return 0;
    const bool async = (AFlags & SVSFlagsAsync) != 0;
    // The generation rises before the cancelling, so an end already queued for the old speech is
    // stale when it arrives.
    if (AFlags & SVSFPurgeBeforeSpeak) {
        ++FSpeakGen;
        FBackend->Cancel();
    }
    if (async && OnStartStream)
        OnStartStream(this, 0, 0);
    // Empty text still purges and still fires the start event, but takes no stream number.
    if (AText.isEmpty())
        return 0;
    const int streamNo = ++FStreamNo;
    if (!async) {
        // Speaking synchronously has ended when the call returns: wait for the end, letting the
        // audio output run meanwhile (at most a minute).
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The flag is shared because the backend may still set it after the minute has run out and
        // this call has returned.
        if (!FBackend->Speak(AText, [done] { *done = true; }))
            return 0;
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        while (!*done && timer.elapsed() < 60000)
            loop.processEvents(QEventLoop::AllEvents, 20);
        if (OnEndStream)
            OnEndStream(this, streamNo, 0);
        return streamNo;
    }
    // With the generation at 4, a purging call makes it 5 above and 6 here; an end carrying 4 is
    // then dropped.
    ++FSpeakGen;
    const int gen = FSpeakGen;
    std::shared_ptr<TMailbox> mailbox = FMailbox;
    const bool started = FBackend->Speak(AText, [mailbox, streamNo, gen, this] {
        // Any thread: hand over to the main thread; nothing runs once the mailbox is gone.
        std::lock_guard<std::mutex> guard(mailbox->Lock);
        if (mailbox->Target != nullptr)
            QMetaObject::invokeMethod(
                mailbox->Target, [this, streamNo, gen] { SpeakWaitDone(streamNo, gen); },
                Qt::QueuedConnection);
    });
    return started ? streamNo : 0;
}

void TVoiceEngine::SpeakWaitDone(int AStreamNo, int AGen)
{
    // Runs on the engine's thread, where FSpeakGen is changed, so the comparison needs no lock.
    if (!FShuttingDown && AGen == FSpeakGen && OnEndStream)
        OnEndStream(this, AStreamNo, 0);
}

void TVoiceEngine::Stop()
{
    if (!HasVoice())
        return;
    ++FSpeakGen;
    FBackend->Cancel();
    // The end is reported at once under a fresh number, not that of the cancelled speech: after
    // stream 7, Stop reports 8.
    const int streamNo = ++FStreamNo;
    if (OnEndStream)
        OnEndStream(this, streamNo, 0);
}

void TVoiceEngine::Pause()
{
    if (HasVoice())
        FBackend->Pause();
}

void TVoiceEngine::Resume()
{
    if (HasVoice())
        FBackend->Resume();
}

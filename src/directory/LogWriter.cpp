#include "LogWriter.h"

#include <algorithm>

TLogWriter::TLogWriter(TMode AMode)
    : FMode(AMode)
{
    if (FMode == TMode::InBackground)
        FThread = std::thread(&TLogWriter::Loop, this);
}

TLogWriter::~TLogWriter()
{
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard lock(FLock);
        FStopS = true;
    }
    // What waits is written now.
    FWake.notify_one();
    FThread.join();
}

std::optional<bool> TLogWriter::Save(const QString& AFile, TJob AJob, TDone ADone)
{
    TItem item{AFile, std::move(AJob), {}, true};
    if (ADone)
        item.Dones.push_back(std::move(ADone));
    return Put(std::move(item));
}

std::optional<bool> TLogWriter::Run(const QString& AFile, TJob AJob)
{
    return Put(TItem{AFile, std::move(AJob), {}, false});
}

std::optional<bool> TLogWriter::Put(TItem AItem)
{
    if (FMode == TMode::AtOnce) {
        const bool done = AItem.Job();
        for (const TDone& notify : AItem.Dones)
            notify(done);
        return done;
    }
    {
        const std::lock_guard lock(FLock);
        // The newest job of the same file that has not started: a save takes the new content
        // (and keeps the earlier callers' notifications); anything else keeps its turn.
        auto same = std::find_if(FQueue.rbegin(), FQueue.rend(), [&](const TItem& AWaiting) {
            return AWaiting.File == AItem.File;
        });
        if (same != FQueue.rend() && same->MergeableS && AItem.MergeableS) {
            same->Job = std::move(AItem.Job);
            for (TDone& notify : AItem.Dones)
                same->Dones.push_back(std::move(notify));
        } else {
            FQueue.push_back(std::move(AItem));
        }
    }
    FWake.notify_one();
    return std::nullopt;
}

void TLogWriter::Flush()
{
    std::unique_lock lock(FLock);
    if (FQueue.empty() && !FBusyS)
        return;
    FHurryS = true;
    FWake.notify_one();
    FCaughtUp.wait(lock, [this] { return FQueue.empty() && !FBusyS; });
}

void TLogWriter::Loop()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FWake.wait(lock, [this] { return FStopS || !FQueue.empty(); });
        if (FQueue.empty()) // asked to end, and nothing waits
            return;
        // A first save after a quiet while waits a moment: the thread that asked (the window
        // reacting to a message: sound, speech, views) finishes without the disk work beside
        // it, and what comes meanwhile goes to the disk in the same round.
        if (!FBusyS)
            FWake.wait_for(lock, Settle, [this] { return FStopS || FHurryS; });
        TItem item = std::move(FQueue.front());
        FQueue.pop_front();
        FBusyS = true;
        lock.unlock();
        const bool done = item.Job();
        for (const TDone& notify : item.Dones)
            notify(done);
        item = {}; // what the job held (a log's text) is let go before the next one
        lock.lock();
        if (FQueue.empty()) {
            FBusyS = false;
            FHurryS = false;
            FCaughtUp.notify_all();
        }
    }
}

#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Saves files in the order they were asked for: on a thread of its own (InBackground), so that
// whoever asks never waits for the disk, or at once on the caller's thread (AtOnce). A save that
// still waits behind others when a newer save of the same file comes is replaced by the newer
// one: a burst of messages into one conversation writes its log once or twice, not once per
// message. Everything asked for before the writer is destroyed is done before it ends.
class TLogWriter {
public:
    enum class TMode { AtOnce, InBackground };
    // How long a save waits after a quiet while before the writer begins.
    static constexpr std::chrono::milliseconds Settle{10};
    // Writes the file; true when it was written whole. Runs on the writer's thread.
    using TJob = std::function<bool()>;
    // Learns whether the save that carried it (or the newer one that replaced it) was written.
    // Runs on the writer's thread, right after the job.
    using TDone = std::function<void(bool ASavedS)>;

    explicit TLogWriter(TMode AMode);
    ~TLogWriter();
    TLogWriter(const TLogWriter&) = delete;
    TLogWriter& operator=(const TLogWriter&) = delete;

    // Saves AFile by AJob. Returns whether it was written when done at once; nothing when it
    // waits for its turn.
    std::optional<bool> Save(const QString& AFile, TJob AJob, TDone ADone = {});
    // Runs AJob in its turn (the removal of AFile, say); it is never replaced by a later save.
    std::optional<bool> Run(const QString& AFile, TJob AJob);
    // Waits until everything asked for so far is done.
    void Flush();

private:
    struct TItem {
        QString File;
        TJob Job;
        std::vector<TDone> Dones;
        bool MergeableS = true;
    };
    std::optional<bool> Put(TItem AItem);
    void Loop();

    TMode FMode;
    std::mutex FLock;
    std::condition_variable FWake;     // a job came, or the writer is to end
    std::condition_variable FCaughtUp; // the queue is empty and nothing runs
    std::deque<TItem> FQueue;
    bool FBusyS = false;  // a round of saves runs: the queue is not caught up
    bool FHurryS = false; // someone waits for the round: no settling
    bool FStopS = false;
    std::thread FThread;
};

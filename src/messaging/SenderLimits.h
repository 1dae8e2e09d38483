#pragma once

#include <QHash>
#include <QHostAddress>
#include <deque>

// What a sender may make this workstation file: a flood of messages, or of made-up senders each
// opening a conversation of its own, is dropped without a receipt before it reaches the disk.
// Each address has a bucket of messages that refills steadily, and may open only a few new
// conversations a minute; all addresses together open at most a few more, so that forged
// addresses gain nothing. Senders the workstation knows (TKnownSenders: heard announcing
// themselves where they write from, or in the user directory) draw on a budget of their own
// for all addresses, which no flood of made-up senders spends. Bounded in memory: the address
// quiet longest is forgotten first.
class TSenderLimits {
public:
    static constexpr double Burst = 30;     // messages one address may send at once
    static constexpr double PerSecond = 2;  // and then this many a second
    static constexpr int NewPerMinute = 10; // new conversations one address may open a minute
    static constexpr int AllNewPerMinute = 60;
    static constexpr int KnownNewPerMinute = 600; // all addresses together, for known senders
    static constexpr int MaxAddresses = 4096;

    enum class TVerdict {
        Accept,
        TooMany,          // the address sends faster than its bucket refills
        TooManyNew,       // the address opens too many new conversations
        TooManyNewForAll, // all addresses together do
    };
    // Whether a new message from AAddress at ANowMs (a monotonic time in milliseconds) may be
    // filed; ANewS: it opens a conversation not on file; AKnownS: its sender is known. Counts it
    // when it may.
    TVerdict Allow(const QHostAddress& AAddress, bool ANewS, qint64 ANowMs, bool AKnownS = false);

private:
    struct TState {
        double Tokens = Burst;
        qint64 At = 0;
        std::deque<qint64> New; // when it opened its recent new conversations
    };
    static void Forget(std::deque<qint64>& ATimes, qint64 ANowMs);

    QHash<quint32, TState> FStates;
    std::deque<qint64> FAllNew;
    std::deque<qint64> FKnownNew;
};

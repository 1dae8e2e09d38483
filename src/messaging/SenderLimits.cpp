/*
 * Judges each message by a token bucket per IPv4 address and, when it opens a conversation, by
 * one-minute windows for that address and for all addresses together.
 */
#include "SenderLimits.h"

#include <algorithm>

namespace {
constexpr qint64 MinuteMs = 60000;
}

void TSenderLimits::Forget(std::deque<qint64>& ATimes, qint64 ANowMs)
{
    // Times are appended in call order, so the loop stops at the first recent one; an entry from
    // 1000 counts until 60999.
    while (!ATimes.empty() && ANowMs - ATimes.front() >= MinuteMs)
        ATimes.pop_front();
}

TSenderLimits::TVerdict TSenderLimits::Allow(const QHostAddress& AAddress, bool ANewS,
                                             qint64 ANowMs, bool AKnownS)
{
    const quint32 address = AAddress.toIPv4Address();
    auto it = FStates.find(address);
    if (it == FStates.end()) {
        if (FStates.size() >= MaxAddresses) {
            auto quietest = FStates.begin();
            for (auto i = FStates.begin(); i != FStates.end(); ++i)
                if (i->At < quietest->At)
                    quietest = i;
            FStates.erase(quietest);
        }
        it = FStates.insert(address, TState{Burst, ANowMs, {}});
    }
    TState& state = *it;
    // An empty bucket holds one token again after 500 ms (500 * 2 / 1000) and is full after 15 s.
    state.Tokens =
        std::min(Burst, state.Tokens + static_cast<double>(ANowMs - state.At) * PerSecond / 1000.0);
    state.At = ANowMs;
    if (state.Tokens < 1)
        return TVerdict::TooMany;
    if (ANewS) {
        std::deque<qint64>& all = AKnownS ? FKnownNew : FAllNew;
        Forget(state.New, ANowMs);
        Forget(all, ANowMs);
        // Both windows are tested before either is written, so a refusal uses up no place and no
        // token.
        if (static_cast<int>(state.New.size()) >= NewPerMinute)
            return TVerdict::TooManyNew;
        if (static_cast<int>(all.size()) >= (AKnownS ? KnownNewPerMinute : AllNewPerMinute))
            return TVerdict::TooManyNewForAll;
        state.New.push_back(ANowMs);
        all.push_back(ANowMs);
    }
    state.Tokens -= 1;
    return TVerdict::Accept;
}

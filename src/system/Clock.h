#pragma once

#include "DateTime.h"

#include <QtGlobal>

// The program's view of time, injectable so that staleness, pruning and idle detection can be
// tested without waiting.
class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds since boot as a 32-bit counter that wraps; differences are taken unsigned.
    virtual quint32 Tick() const = 0;
    // The current local date and time.
    virtual TDateTime Now() const = 0;
};

// The real clock: CLOCK_MONOTONIC for the tick counter, the system's local time for Now.
class TSystemClock final : public TClock {
public:
    quint32 Tick() const override;
    // Reads the time zone again only once a minute (a change of the system's zone shows within
    // that), so that a received message is dated without a look at the zone file first.
    TDateTime Now() const override;
    // The next Now reads the time zone again.
    static void ReloadTimeZone();
};

// Milliseconds from AFrom to ATo on the wrapping 32-bit counter.
inline quint32 TickDiff(quint32 ATo, quint32 AFrom)
{
    return ATo - AFrom;
}

// Milliseconds on a clock's tick counter since this object was made, without the counter's
// 32-bit wrap: each reading adds the ticks since the one before (read more often than every
// 49 days).
class TTickTime {
public:
    explicit TTickTime(const TClock& AClock)
        : FClock(AClock)
        , FLast(AClock.Tick())
    {
    }
    qint64 Ms()
    {
        const quint32 tick = FClock.Tick();
        FMs += TickDiff(tick, FLast);
        FLast = tick;
        return FMs;
    }

private:
    const TClock& FClock;
    quint32 FLast;
    qint64 FMs = 0;
};

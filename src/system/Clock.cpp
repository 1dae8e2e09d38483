/*
 * Supplies a wrapping millisecond counter and the local date and time from the system's clocks.
 * Now measures the age of the time zone data with Tick and keeps it in file-wide atomics, so the
 * objects share one reload interval.
 */
#include "Clock.h"

#include <QDate>
#include <QTime>
#include <atomic>
#include <ctime>

namespace {
constexpr quint32 TimeZoneReloadMs = 60000;
std::atomic<bool> TimeZoneReadS{false};
std::atomic<quint32> TimeZoneReadAt{0};
} // namespace

quint32 TSystemClock::Tick() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms =
        static_cast<quint64>(ts.tv_sec) * 1000u + static_cast<quint64>(ts.tv_nsec) / 1000000u;
    // The cast drops the high bits, so the counter starts again at 0 after 2^32 ms, about 49.7
    // days.
    return static_cast<quint32>(ms);
}

TDateTime TSystemClock::Now() const
{
    const quint32 tick = Tick();
    // The flag is needed besides the tick: in the first minute after boot, a stored 0 would look
    // like a recent reading.
    if (!TimeZoneReadS.load(std::memory_order_relaxed) ||
        TickDiff(tick, TimeZoneReadAt.load(std::memory_order_relaxed)) >= TimeZoneReloadMs) {
        ::tzset();
        TimeZoneReadAt.store(tick, std::memory_order_relaxed);
        TimeZoneReadS.store(true, std::memory_order_relaxed);
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    if (localtime_r(&ts.tv_sec, &local) == nullptr)
        return 0;
    // A leap second is shown as the last second of its minute.
    const QTime time(local.tm_hour, local.tm_min, qMin(local.tm_sec, 59),
                     static_cast<int>(ts.tv_nsec / 1000000));
    return DateFromQt(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) +
           TimeFromQt(time);
}

void TSystemClock::ReloadTimeZone()
{
    TimeZoneReadS.store(false, std::memory_order_relaxed);
}

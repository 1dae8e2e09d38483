#include "Clock.h"

#include <QDateTime>
#include <ctime>

quint32 TSystemClock::Tick() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms =
        static_cast<quint64>(ts.tv_sec) * 1000u + static_cast<quint64>(ts.tv_nsec) / 1000000u;
    return static_cast<quint32>(ms);
}

TDateTime TSystemClock::Now() const
{
    return DateTimeFromQt(QDateTime::currentDateTime());
}

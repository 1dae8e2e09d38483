/*
 * Simulated time stands still until Advance moves tick count and date together; setting either
 * field directly shifts it alone.
 */
#pragma once

#include "Clock.h"

#include <QDateTime>

// A clock the test moves by hand.
class TFakeClock final : public TClock {
public:
    quint32 TickValue = 0;
    TDateTime NowValue = DateTimeFromQt(QDateTime(QDate(2025, 3, 7), QTime(10, 0, 0)));

    quint32 Tick() const override { return TickValue; }
    TDateTime Now() const override { return NowValue; }
    void Advance(quint32 AMs)
    {
        TickValue += AMs;
        // Dates count in days: 21600000 ms adds 0.25, six hours.
        NowValue += AMs / 86400000.0;
    }
};

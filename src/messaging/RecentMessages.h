#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <deque>

// The messages received in the last minutes, by sender and identifier: a sender that heard no
// receipt sends the same message again, and the copy is answered but not filed a second time.
// Bounded in time and in number, so a flood of made-up identifiers costs little memory.
class TRecentMessages {
public:
    static constexpr qint64 KeepMs = 10 * 60 * 1000;
    static constexpr int MaxKept = 4096;

    // True when the message (AUserName, APC, AMsgID, AText) was noted within KeepMs before
    // ANowMs (a monotonic time in milliseconds); otherwise it is noted now. A copy carries the
    // same text: a peer that reuses an identifier for another text loses nothing.
    bool SeenBefore(const QString& AUserName, const QString& APC, const QString& AMsgID,
                    const QString& AText, qint64 ANowMs);
    int Count() const { return static_cast<int>(FOrder.size()); }

private:
    struct TEntry {
        QByteArray Key;
        qint64 At;
    };
    std::deque<TEntry> FOrder; // oldest first; a key is in it once, as in FKnown
    QSet<QByteArray> FKnown;
};

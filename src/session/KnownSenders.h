#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <mutex>

// The senders this workstation has reason to know: users heard announcing themselves at the
// address they write from, and the people of the user directory. A flood of made-up senders
// has neither, so the budget of new conversations it spends is not theirs (TSenderLimits).
// Written on the window's thread, read by the message port's reader: every call holds a lock.
class TKnownSenders {
public:
    // Bounded against a flood of made-up announcements: beyond this many, the oldest go first.
    static constexpr int MaxHeard = 65536;

    // ALogin at APC announced itself from AAddress (AOnlineS), or signed off.
    void Heard(const QString& APC, const QString& ALogin, const QHostAddress& AAddress,
               bool AOnlineS);
    // The people of the user directory, as UserKey (PC and login).
    void SetDirectory(const QSet<QString>& APeople);
    // Whether ALogin at APC is heard at AAddress, or is in the directory.
    bool IsKnown(const QString& APC, const QString& ALogin, const QHostAddress& AAddress) const;

private:
    mutable std::mutex FLock;
    QHash<QString, quint32> FHeard; // UserKey → IPv4 address
    QSet<QString> FDirectory;
};

#pragma once

#include <QString>

// Starting with the session: on exactly when the user's autostart entry exists.
class TAutostart {
public:
    // ALink: the autostart entry; AProgram: what it starts.
    TAutostart(const QString& ALink, const QString& AProgram);
    bool Enabled() const;
    // Writes or removes the entry; false when that failed.
    bool Set(bool AEnabledS);
    // At start-up: an entry of the older machine-wide kind gives way to the user's own, and a
    // start with "/silent" (the installer's) switches autostart on.
    void Migrate(bool ASilentS);

private:
    QString FLink;
    QString FProgram;
};

#pragma once

// Starting with the desktop session: a desktop entry in the user's autostart folder, which the
// session starts when the user logs in.
#include <QString>
#include <QStringList>

// Writes a desktop entry that starts ATarget with AArguments (the autostart entry). The link
// file gets ".desktop" unless it has it. True when it was written.
bool CreateShortcut(const QString& ALinkFile, const QString& ATarget, const QString& AArguments,
                    const QString& AWorkingFolder = {}, const QString& ADescription = {});
// The target and arguments of a desktop entry written by CreateShortcut; false when unreadable.
bool ReadShortcut(const QString& ALinkFile, QString& ATarget, QStringList& AArguments);

// The program's autostart: on exactly when its entry exists.
class TAutostart {
public:
    // ALink: the user's autostart entry; AProgram: what it starts; ASystemLink: the entry an
    // administrator put in place for every user, "de.quillon.Quillon.desktop" in the first
    // folder of XDG_CONFIG_DIRS by default. A user hides it with an entry of that name of his
    // own that says "Hidden=true".
    TAutostart(const QString& ALink, const QString& AProgram);
    TAutostart(const QString& ALink, const QString& AProgram, const QString& ASystemLink);
    bool Enabled() const;
    // Writes or removes the user's entry; with the administrator's entry in place, switching
    // off writes one that hides it. False when that failed.
    bool Set(bool AEnabledS);
    // At start-up: an entry of the older machine-wide kind gives way to the user's own, and a
    // start with "/silent" (the installer's) switches autostart on.
    void Migrate(bool ASilentS);

private:
    QString FLink;
    QString FProgram;
    QString FSystemLink;
    QString FHideLink; // the user's entry that hides the administrator's
    bool SystemEntryActive() const;
};

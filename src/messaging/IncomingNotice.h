#pragma once

#include <QString>

// How a message that arrives (or a note to the own computer) makes itself known: read aloud,
// the window restored from the tray, or a balloon beside the tray icon.
struct TIncomingNotice {
    bool Speak = false;
    bool Restore = false;
    bool Balloon = false;
    QString Spoken;       // what the voice says
    QString BalloonTitle; // the balloon's title; its text is the message
};

// The notice of a message from AName: nothing while the user is busy; read aloud when
// AReadAloudS; from the tray, the window comes back when ARestoreS, else a balloon appears.
TIncomingNotice IncomingNotice(const QString& AName, const QString& AText, bool AReadAloudS,
                               bool ABusyS, bool AInTrayS, bool ARestoreS);

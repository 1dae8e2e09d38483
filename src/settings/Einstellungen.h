#pragma once

#include "SoundTypes.h"

#include <QString>
#include <array>

// The user's preferences, copied whole into and out of the options dialog.
struct TEinstellungen {
    QString Name;
    bool AutostartS = false;
    bool SoundsWiedergebenS = true;
    std::array<bool, SoundCount> SoundsArr{};
    bool FensterWiederherstellenS = true;
    bool FensterNachSendenMinimierenS = false;
    bool MinimiertStartenS = false;
    bool BeendenSichernS = true;
    bool StatusLesenS = false;
    bool NachrichtLesenS = false;
    QString Stimme;
    qint32 VoiceRate = 1;
    qint32 VoiceVolume = 80;
    bool AutoAbwesendS = false;
    qint32 AbwesendMin = 10;
    // The language of the user interface ("de", "en"); empty: the desktop's.
    QString Sprache;

    bool operator==(const TEinstellungen&) const = default;
};

// Fills AEinstellungen with the defaults; Name becomes ALoginName unless ANameBehaltenS. The
// language stays: a user who reads only the one chosen would not find the way back.
void ResetEinstellungen(TEinstellungen& AEinstellungen, bool ANameBehaltenS,
                        const QString& ALoginName);

// The display name as it may be sent: "|" separates the fields of a datagram, so every "|"
// becomes "/", as in the message text.
QString DisplayName(const QString& AName);

#pragma once

#include <QString>
#include <array>

// The eleven event sounds; the ordinal indexes the per-sound switches of the settings.
enum class TSound {
    sSignin,
    sIncoming,
    sOutgoing,
    sTyping,
    sOnline,
    sOffline,
    sAway,
    sBusy,
    sClick,
    sDelete,
    sRead
};
constexpr int SoundCount = 11;

// "signin.wav" ... "read.wav".
QString SoundFileName(TSound ASound);
// The name of a sound as the options dialog lists it ("Programmstart" ...), to be translated in
// the dialog's context ("TOptionenDlg").
const char* SoundDisplaySource(TSound ASound);
// "sSignin" ... "sRead", for reports.
QString SoundIdentifier(TSound ASound);

// Whether a sound may play: all sounds on, this one on, and while the own status is busy only
// the sounds that do not announce other people (the busy sound only when ABusyS lets it through).
bool SoundAllowed(TSound ASound, bool ABusyS, bool AOwnStatusBusy, bool ASoundsWiedergebenS,
                  const std::array<bool, SoundCount>& ASoundsArr);

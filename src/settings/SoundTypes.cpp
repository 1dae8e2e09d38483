#include "SoundTypes.h"

namespace {
struct TSoundInfo {
    const char* File;
    const char* Display;
    const char* Identifier;
};
constexpr std::array<TSoundInfo, SoundCount> Infos{{
    {"signin.wav", "Programmstart", "sSignin"},
    {"incoming.wav", "Nachrichteneingang", "sIncoming"},
    {"outgoing.wav", "Nachrichtenausgang", "sOutgoing"},
    {"typing.wav", "Tippen", "sTyping"},
    {"online.wav", "Online", "sOnline"},
    {"offline.wav", "Offline", "sOffline"},
    {"away.wav", "Abwesend", "sAway"},
    {"busy.wav", "Beschäftigt", "sBusy"},
    {"click.wav", "Nächste ungelesene Nachricht", "sClick"},
    {"delete.wav", "Nachricht löschen", "sDelete"},
    {"read.wav", "Nachricht gelesen", "sRead"},
}};
const TSoundInfo& Info(TSound ASound)
{
    return Infos[static_cast<size_t>(ASound)];
}
} // namespace

QString SoundFileName(TSound ASound)
{
    return QString::fromLatin1(Info(ASound).File);
}

QString SoundDisplayName(TSound ASound)
{
    return QString::fromUtf8(Info(ASound).Display);
}

QString SoundIdentifier(TSound ASound)
{
    return QString::fromLatin1(Info(ASound).Identifier);
}

bool SoundAllowed(TSound ASound, bool ABusyS, bool AOwnStatusBusy, bool ASoundsWiedergebenS,
                  const std::array<bool, SoundCount>& ASoundsArr)
{
    if (!ASoundsWiedergebenS || !ASoundsArr[static_cast<size_t>(ASound)])
        return false;
    if (!AOwnStatusBusy)
        return true;
    switch (ASound) {
    case TSound::sIncoming:
    case TSound::sOnline:
    case TSound::sOffline:
    case TSound::sAway:
        return false;
    case TSound::sBusy:
        return ABusyS;
    default:
        return true;
    }
}

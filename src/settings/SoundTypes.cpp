/*
 * Ties each event sound to its wave file, German dialog label and report identifier, and decides
 * whether it may play. The lookups share one constant table, read through Info by the enum's
 * ordinal; SoundAllowed depends on its arguments alone.
 */
#include "SoundTypes.h"

namespace {
struct TSoundInfo {
    const char* File;
    const char* Display;
    const char* Identifier;
};
// Only position links a row to its TSound value, so both orders must change together. A missing
// row would still compile and leave null pointers at the end. QT_TRANSLATE_NOOP marks the label
// for translation but leaves it German here.
constexpr std::array<TSoundInfo, SoundCount> Infos{{
    {"signin.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Programmstart"), "sSignin"},
    {"incoming.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Nachrichteneingang"), "sIncoming"},
    {"outgoing.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Nachrichtenausgang"), "sOutgoing"},
    {"typing.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Tippen"), "sTyping"},
    {"online.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Online"), "sOnline"},
    {"offline.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Offline"), "sOffline"},
    {"away.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Abwesend"), "sAway"},
    {"busy.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Beschäftigt"), "sBusy"},
    {"click.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Nächste ungelesene Nachricht"), "sClick"},
    {"delete.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Nachricht löschen"), "sDelete"},
    {"read.wav", QT_TRANSLATE_NOOP("TOptionenDlg", "Nachricht gelesen"), "sRead"},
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

const char* SoundDisplaySource(TSound ASound)
{
    return Info(ASound).Display;
}

QString SoundIdentifier(TSound ASound)
{
    return QString::fromLatin1(Info(ASound).Identifier);
}

bool SoundAllowed(TSound ASound, bool ABusyS, bool AOwnStatusBusy, bool ASoundsWiedergebenS,
                  const std::array<bool, SoundCount>& ASoundsArr)
{
    // Checked before the busy rules, so these can only silence more: sBusy with ABusyS true stays
    // silent if its own switch is off.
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

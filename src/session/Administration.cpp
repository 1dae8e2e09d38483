/*
 * Takes the administrator's values out of the settings file and hands each to the object that acts
 * on it; nothing is kept here. The source list is parsed once and given to both the receiving and
 * the sending side, so what this workstation obeys and what it declines to send rest on the same
 * addresses.
 */
#include "Administration.h"

#include "CommandSource.h"
#include "Conversation.h"
#include "Presence.h"
#include "RemoteCommands.h"
#include "Sealing.h"
#include "Settings.h"

void ApplyAdminSettings(const TSettingsFile& AFile, const QString& AOwnName,
                        TRemoteCommands& ACommands, TConversation& AConversation,
                        TPresence& APresence, TSealing& ASealing)
{
    const TAdminSettings admin = AFile.Admin();
    const QList<QHostAddress> sources = ParseAddressList(admin.Befehlsquellen);
    ACommands.SetSources(sources);
    AConversation.SetCommandSources(sources);
    // With the administrator's key only signed commands count, and this workstation cannot sign
    // the online list's hibernation command.
    const TCommandKey key = AFile.CommandKey();
    ACommands.SetOwnName(AOwnName);
    ACommands.SetKey(key);
    // Any key state other than None counts as signed, and SendRuhezustand then refuses before it
    // looks at the source list.
    AConversation.SetCommandsSigned(key.State != TCommandKey::TState::None);
    APresence.SetExtraTargets(ParseAddressList(admin.Praesenzziele));
    // Blanks around the value are tolerated, so " 1 " switches this on; "true" or an empty value
    // leaves it off.
    ASealing.SetRequired(admin.NurVerschluesselt.trimmed() == QLatin1String("1"));
}

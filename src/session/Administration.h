#pragma once

#include <QString>

class TConversation;
class TPresence;
class TRemoteCommands;
class TSealing;
class TSettingsFile;

// The administrator's values of the settings file, handed to the duties they govern: who may
// send remote commands and the key that signs them (also whether this workstation may send the
// hibernation command), the extra presence targets, and whether every message must go sealed.
// These are read at every start and never written.
void ApplyAdminSettings(const TSettingsFile& AFile, const QString& AOwnName,
                        TRemoteCommands& ACommands, TConversation& AConversation,
                        TPresence& APresence, TSealing& ASealing);

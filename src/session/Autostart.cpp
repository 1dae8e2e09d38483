/*
 * Uses the existence of one link file as the whole autostart state, so no separate flag can
 * disagree with it. Migrate changes it through the same Set as the switch does.
 */
#include "Autostart.h"

#include "CommandChannel.h"
#include "Shell.h"

#include <QFile>
#include <QFileInfo>

TAutostart::TAutostart(const QString& ALink, const QString& AProgram)
    : FLink(ALink)
    , FProgram(AProgram)
{
}

bool TAutostart::Enabled() const
{
    return QFileInfo::exists(FLink);
}

bool TAutostart::Set(bool AEnabledS)
{
    // Owner write permission is added first, so a write-protected entry can still be rewritten.
    if (QFileInfo::exists(FLink))
        QFile::setPermissions(FLink, QFile::permissions(FLink) | QFileDevice::WriteOwner);
    if (AEnabledS)
        return CreateShortcut(FLink, FProgram, QStringLiteral("/systemstartup"));
    // An entry that is already gone counts as success.
    return !QFileInfo::exists(FLink) || QFile::remove(FLink);
}

void TAutostart::Migrate(bool ASilentS)
{
    const QString programName = QFileInfo(FProgram).fileName();
    if (RunKeyValueExists(programName)) {
        DeleteRunKeyValue(programName);
        Set(true);
    } else if (!Enabled() && ASilentS) {
        Set(true);
    }
}

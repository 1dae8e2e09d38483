/*
 * Writes the updater's configuration file and opens the updater only if that succeeded.
 */
#include "Updater.h"

#include "Shell.h"
#include "TextFiles.h"

bool StartUpdater(const QString& AProgramDir, const QStringList& ALines, QString& AConfigFile)
{
    AConfigFile = TempFolder() + QStringLiteral("Quillon.cfg");
    try {
        WriteTextFile(AConfigFile, ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                      TextFileType::Ansi);
    } catch (const ETextFile&) {
        return false;
    }
    // The name is appended directly, so AProgramDir must end with a separator.
    return ShellOpen(AProgramDir + QStringLiteral("Upgradix"), QStringLiteral("Quillon.cfg"));
}

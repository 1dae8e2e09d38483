#pragma once

#include <QString>
#include <QStringList>

// Hands the program over to the updater beside it ("Upgradix"): ALines go into its
// configuration file "Quillon.cfg" in the temporary folder, then the updater starts with that
// file's name. AConfigFile tells which file it was; false when the file could not be written or
// the updater not started.
bool StartUpdater(const QString& AProgramDir, const QStringList& ALines, QString& AConfigFile);

/*
 * Resets the settings to their defaults, with every sound switched on.
 */
#include "Einstellungen.h"

void ResetEinstellungen(TEinstellungen& AEinstellungen, bool ANameBehaltenS,
                        const QString& ALoginName)
{
    // Copied before the assignment overwrites it.
    const QString name = AEinstellungen.Name;
    AEinstellungen = TEinstellungen{};
    AEinstellungen.Name = ANameBehaltenS ? name : ALoginName;
    AEinstellungen.SoundsArr.fill(true);
}

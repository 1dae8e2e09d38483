/*
 * Resets the preferences and cleans display names of the datagram separator.
 */
#include "Einstellungen.h"

void ResetEinstellungen(TEinstellungen& AEinstellungen, bool ANameBehaltenS,
                        const QString& ALoginName)
{
    // Both are copied out first, because the assignment below overwrites the whole record.
    const QString name = AEinstellungen.Name;
    const QString language = AEinstellungen.Sprache;
    AEinstellungen = TEinstellungen{};
    AEinstellungen.Sprache = language;
    AEinstellungen.Name = DisplayName(ANameBehaltenS ? name : ALoginName);
    // The member's own default is all false.
    AEinstellungen.SoundsArr.fill(true);
}

QString DisplayName(const QString& AName)
{
    QString name = AName;
    return name.replace(QLatin1Char('|'), QLatin1Char('/'));
}

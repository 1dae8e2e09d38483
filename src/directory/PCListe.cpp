#include "PCListe.h"

#include "Fields.h"
#include "TextFiles.h"
#include "TextUtils.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

TPCListe::TPCListe(const QString& AUserFileName)
    : FUserFileName(AUserFileName)
{
    LoadUser();
}

TPCUserAbteilungListeListe TPCListe::ParseUserText(const QString& AText)
{
    TPCUserAbteilungListeListe rows;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QChar sep = QLatin1Char('|');
    for (const QString& line : AText.split(lineBreak)) {
        const QString user = TrimBlanksAndControls(ExtractField(line, 1, sep));
        const QString pc = QLocale().toUpper(TrimBlanksAndControls(ExtractField(line, 2, sep)));
        if (user.isEmpty() || pc.isEmpty())
            continue;
        rows.append({user, pc, TrimBlanksAndControls(ExtractField(line, 3, sep))});
    }
    return rows;
}

void TPCListe::LoadUser()
{
    if (!QFileInfo::exists(FUserFileName))
        return;
    try {
        FPCUserAbteilungListe = ParseUserText(ReadTextFile(FUserFileName));
    } catch (const ETextFile&) {
        // An unreadable directory keeps what was loaded before.
    }
}

QString TPCListe::GetAbteilungText(const QString& APC) const
{
    for (const TPCUserAbteilungListeRec& row : FPCUserAbteilungListe) {
        if (row.PC == APC)
            return row.Abteilung.isEmpty() ? QString() : QStringLiteral("(%1) ").arg(row.Abteilung);
    }
    return {};
}

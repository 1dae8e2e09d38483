#include "PCListe.h"

#include "Fields.h"
#include "TextFiles.h"
#include "TextUtils.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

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
        FAbteilungByPC.clear();
        for (const TPCUserAbteilungListeRec& row : std::as_const(FPCUserAbteilungListe))
            if (!FAbteilungByPC.contains(row.PC))
                FAbteilungByPC.insert(row.PC, row.Abteilung);
    } catch (const ETextFile&) {
        // An unreadable directory keeps what was loaded before.
    }
}

QString TPCListe::GetAbteilungText(const QString& APC) const
{
    const auto it = FAbteilungByPC.constFind(APC);
    if (it == FAbteilungByPC.cend() || it.value().isEmpty())
        return {};
    return QStringLiteral("(%1) ").arg(it.value());
}

TPCUserAbteilungListeListe TPCListe::Members(const QString& ADepartment) const
{
    TPCUserAbteilungListeListe members;
    QStringList pcs;
    for (const TPCUserAbteilungListeRec& row : FPCUserAbteilungListe)
        if (row.Abteilung.compare(ADepartment, Qt::CaseInsensitive) == 0 &&
            !pcs.contains(row.PC, Qt::CaseInsensitive)) {
            pcs << row.PC;
            members << row;
        }
    return members;
}

QStringList TPCListe::Abteilungen() const
{
    QStringList names;
    for (const TPCUserAbteilungListeRec& row : FPCUserAbteilungListe)
        if (!row.Abteilung.isEmpty() && !names.contains(row.Abteilung, Qt::CaseInsensitive))
            names << row.Abteilung;
    std::sort(names.begin(), names.end(), [](const QString& A, const QString& B) {
        return QString::localeAwareCompare(A, B) < 0;
    });
    return names;
}

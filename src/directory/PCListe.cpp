#include "PCListe.h"

#include "Fields.h"
#include "TextFiles.h"
#include "TextUtils.h"
#include "UserListeRec.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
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
        FAbteilungByPerson.clear();
        for (const TPCUserAbteilungListeRec& row : std::as_const(FPCUserAbteilungListe)) {
            if (!FAbteilungByPC.contains(row.PC))
                FAbteilungByPC.insert(row.PC, row.Abteilung);
            const QString person = PersonKey(row.PC, row.User);
            if (!FAbteilungByPerson.contains(person))
                FAbteilungByPerson.insert(person, row.Abteilung);
        }
    } catch (const ETextFile&) {
        // An unreadable directory keeps what was loaded before.
    }
}

QString TPCListe::PersonKey(const QString& APC, const QString& ALogin)
{
    return APC + QChar(u'\x1f') + ALogin.toLower();
}

QString TPCListe::GetAbteilungText(const QString& APC, const QString& ALogin) const
{
    const auto person = FAbteilungByPerson.constFind(PersonKey(APC, ALogin));
    const QString abteilung =
        person != FAbteilungByPerson.cend() ? person.value() : FAbteilungByPC.value(APC);
    return abteilung.isEmpty() ? QString() : QStringLiteral("(%1) ").arg(abteilung);
}

bool TPCListe::IsMember(const QString& APC, const QString& ALogin, const QString& ADepartment) const
{
    const auto it = FAbteilungByPerson.constFind(PersonKey(APC, ALogin));
    return it != FAbteilungByPerson.cend() && !ADepartment.isEmpty() &&
           it.value().compare(ADepartment, Qt::CaseInsensitive) == 0;
}

TPCUserAbteilungListeListe TPCListe::Members(const QString& ADepartment) const
{
    TPCUserAbteilungListeListe members;
    QSet<QString> people;
    for (const TPCUserAbteilungListeRec& row : FPCUserAbteilungListe) {
        const QString person = PersonKey(row.PC, row.User);
        // A person's first row says his department, as for the online list.
        if (people.contains(person) || !IsMember(row.PC, row.User, ADepartment))
            continue;
        people.insert(person);
        members << row;
    }
    return members;
}

QSet<QString> TPCListe::People() const
{
    QSet<QString> people;
    for (const TPCUserAbteilungListeRec& row : FPCUserAbteilungListe)
        people.insert(UserKey(row.PC, row.User));
    return people;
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

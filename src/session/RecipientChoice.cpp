#include "RecipientChoice.h"

#include "Conversation.h"
#include "PCListe.h"
#include "ProcessValues.h"
#include "UserListe.h"

#include <QCoreApplication>

TRecipientChoice::TRecipientChoice(const TUserListe& AUsers, const TPCListe& ADirectory,
                                   const TProcessValues& AValues, QObject* AParent)
    : QObject(AParent)
    , FUsers(AUsers)
    , FDirectory(ADirectory)
    , FValues(AValues)
{
}

QString TRecipientChoice::SetMarked(const QList<TUserListeRec>& AMarked, bool AByMarkKey)
{
    QSet<QString> marked;
    for (const TUserListeRec& user : AMarked)
        if (!user.PC.isEmpty())
            marked.insert(UserKey(user));
    const QSet<QString> before = FMarked;
    FMarked = marked;
    const bool wasGroup = FKind == TKind::Marked;
    if (marked.size() >= 2)
        Set(TKind::Marked, {});
    else if (wasGroup)
        Set(TKind::None, {});

    auto nameOf = [&AMarked, this](const QString& AKey) {
        for (const TUserListeRec& user : AMarked)
            if (UserKey(user) == AKey)
                return user.Name.isEmpty() ? user.PC : user.Name;
        for (const TUserListeRec& user : FUsers.Slots())
            if (!user.PC.isEmpty() && UserKey(user) == AKey)
                return user.Name.isEmpty() ? user.PC : user.Name;
        return AKey.section(QChar(u'\x1f'), 0, 0);
    };
    const QSet<QString> added = marked - before;
    const QSet<QString> removed = before - marked;
    if (!AByMarkKey) {
        // Moving on in the list selects the line moved to: the marks of a group end with it.
        if (wasGroup && marked.size() < 2)
            return QCoreApplication::translate("TRecipientChoice", "Markierungen aufgehoben");
        return {};
    }
    const QString count =
        QCoreApplication::translate("TRecipientChoice", "%n Empfänger", nullptr, marked.size());
    if (added.size() == 1 && removed.isEmpty())
        return QCoreApplication::translate("TRecipientChoice", "%1 markiert, %2")
            .arg(nameOf(*added.cbegin()), count);
    if (removed.size() == 1 && added.isEmpty())
        return QCoreApplication::translate("TRecipientChoice", "%1 nicht markiert, %2")
            .arg(nameOf(*removed.cbegin()), count);
    if (added.isEmpty() && removed.isEmpty())
        return {};
    return QCoreApplication::translate("TRecipientChoice", "%n markiert", nullptr, marked.size());
}

// The marks stay known as the list shows them; only a marked choice makes them recipients.
void TRecipientChoice::ChooseDepartment(const QString& AName)
{
    Set(TKind::Department, AName);
}

void TRecipientChoice::ChooseAll()
{
    Set(TKind::All, {});
}

void TRecipientChoice::Clear()
{
    Set(TKind::None, {});
}

void TRecipientChoice::Set(TKind AKind, const QString& ADepartment)
{
    const bool changed = FKind != AKind || FDepartment != ADepartment;
    FKind = AKind;
    FDepartment = ADepartment;
    const QString caption = Caption();
    if (changed || caption != FCaption) {
        FCaption = caption;
        Q_EMIT Changed();
    }
}

bool TRecipientChoice::IsMarked(const TUserListeRec& AUser) const
{
    return FKind == TKind::Marked && FMarked.contains(UserKey(AUser));
}

bool TRecipientChoice::InChoice(const TUserListeRec& AUser) const
{
    switch (FKind) {
    case TKind::None:
        return false;
    case TKind::Marked:
        return FMarked.contains(UserKey(AUser));
    case TKind::Department:
        return !IsOwnWorkstation(FValues, AUser) &&
               FDirectory.Abteilung(AUser.PC).compare(FDepartment, Qt::CaseInsensitive) == 0;
    case TKind::All:
        return !IsOwnWorkstation(FValues, AUser);
    }
    return false;
}

QList<TUserListeRec> TRecipientChoice::Recipients() const
{
    QList<TUserListeRec> recipients;
    for (const TUserListeRec& user : FUsers.Slots())
        if (!user.PC.isEmpty() && InChoice(user))
            recipients << user;
    return recipients;
}

QList<TUserListeRec> TRecipientChoice::Absent() const
{
    QList<TUserListeRec> absent;
    if (FKind != TKind::Department)
        return absent;
    QSet<QString> online;
    for (const TUserListeRec& user : FUsers.Slots())
        if (!user.PC.isEmpty())
            online.insert(user.PC.toUpper());
    for (const TPCUserAbteilungListeRec& row : FDirectory.Members(FDepartment)) {
        if (online.contains(row.PC.toUpper()) || row.PC == FValues.PCName)
            continue;
        TUserListeRec member;
        member.PC = row.PC;
        member.UserName = row.User;
        member.Name = row.User;
        absent << member;
    }
    return absent;
}

QStringList TRecipientChoice::Departments() const
{
    return FDirectory.Abteilungen();
}

int TRecipientChoice::OnlineCount(const QString& ADepartment) const
{
    int count = 0;
    for (const TUserListeRec& user : FUsers.Slots())
        if (!user.PC.isEmpty() && !IsOwnWorkstation(FValues, user) &&
            (ADepartment.isEmpty() ||
             FDirectory.Abteilung(user.PC).compare(ADepartment, Qt::CaseInsensitive) == 0))
            ++count;
    return count;
}

QString TRecipientChoice::Caption() const
{
    if (FKind == TKind::None)
        return {};
    const int count = static_cast<int>(Recipients().size());
    const QString recipients =
        QCoreApplication::translate("TRecipientChoice", "%n Empfänger", nullptr, count);
    switch (FKind) {
    case TKind::Department: {
        const int absent = static_cast<int>(Absent().size());
        const QString all = QCoreApplication::translate("TRecipientChoice", "%n Empfänger", nullptr,
                                                        count + absent);
        if (absent == 0)
            return QCoreApplication::translate("TRecipientChoice", "Abteilung %1, %2")
                .arg(FDepartment, all);
        return QCoreApplication::translate("TRecipientChoice",
                                           "Abteilung %1, %2, %3 nicht angemeldet")
            .arg(FDepartment, all)
            .arg(absent);
    }
    case TKind::All:
        return QCoreApplication::translate("TRecipientChoice", "Alle, %1").arg(recipients);
    default:
        return recipients;
    }
}

void TRecipientChoice::Refresh()
{
    const QString caption = Caption();
    if (caption != FCaption) {
        FCaption = caption;
        Q_EMIT Changed();
    }
}

/*
 * Keeps a choice of several recipients (marked users, a department or everybody) and works out
 * from it whom a send reaches. Only the kind, the department and the marked keys are stored;
 * recipients, absent members and counts are computed from the user list and the directory at each
 * call. Changes of kind go through Set, which rebuilds the caption and emits Changed when the
 * kind, the department or the caption differs. SetMarked and ListeShown take the list's selection
 * and return a sentence about what changed, empty when there is nothing to say.
 */
#include "RecipientChoice.h"

#include "Conversation.h"
#include "PCListe.h"
#include "ProcessValues.h"
#include "UserListe.h"

TRecipientChoice::TRecipientChoice(const TUserListe& AUsers, const TPCListe& ADirectory,
                                   const TProcessValues& AValues, QObject* AParent)
    : QObject(AParent)
    , FUsers(AUsers)
    , FDirectory(ADirectory)
    , FValues(AValues)
{
}

// Searches the current slots first, so a user still listed gets the present name. The last
// fallback is the key's second field, split at the character 0x1f.
QString TRecipientChoice::NameOf(const QString& AKey) const
{
    for (const TUserListeRec& user : FUsers.Slots())
        if (!user.PC.isEmpty() && UserKey(user) == AKey)
            return user.Name.isEmpty() ? user.PC : user.Name;
    // Gone from the list: as the list showed him when he was marked.
    return FNames.value(AKey, AKey.section(QChar(u'\x1f'), 1, 1));
}

// Also remembers each user's name in FNames. Entries are not removed when a user goes, which lets
// NameOf still name someone who has left the list.
QSet<QString> TRecipientChoice::KeysOf(const QList<TUserListeRec>& AUsers)
{
    QSet<QString> keys;
    for (const TUserListeRec& user : AUsers)
        if (!user.PC.isEmpty()) {
            keys.insert(UserKey(user));
            FNames.insert(UserKey(user), user.Name.isEmpty() ? user.PC : user.Name);
        }
    return keys;
}

// A single selected line does not start a marked choice: it takes two. Once marked, the choice
// holds down to one. Going from one line to two sets Marked; from two back to one with the mark
// key keeps Marked with one recipient; taking that one away ends it.
QString TRecipientChoice::SetMarked(const QList<TUserListeRec>& AMarked, bool AByMarkKey)
{
    const QSet<QString> marked = KeysOf(AMarked);
    // Copied before FMarked is overwritten, since added and removed are worked out from both sets.
    const QSet<QString> before = FMarked;
    if (marked == before)
        return {};
    FMarked = marked;
    const bool wasMarked = FKind == TKind::Marked;
    if (wasMarked && !AByMarkKey) {
        // Moving on in the list selects the line moved to: the marks end with it.
        Set(TKind::None, {});
        return tr("Markierungen aufgehoben");
    }
    const QSet<QString> added = marked - before;
    const QSet<QString> removed = before - marked;
    // Set is called even if the kind is Marked already: going from 2 to 3 marks changes the
    // caption, and that emits Changed.
    if (marked.size() >= 2 || (wasMarked && !marked.isEmpty()))
        Set(TKind::Marked, {});
    else if (wasMarked) {
        // The last mark taken away: the choice is over (its new recipient is said beside).
        Set(TKind::None, {});
        if (removed.size() == 1)
            return tr("%1 nicht markiert").arg(NameOf(*removed.cbegin()));
        return tr("Markierungen aufgehoben");
    }
    if (!AByMarkKey)
        return {};
    const QString count = tr("%n Empfänger", nullptr, static_cast<int>(marked.size()));
    if (added.size() == 1 && removed.isEmpty())
        return tr("%1 markiert, %2").arg(NameOf(*added.cbegin()), count);
    if (removed.size() == 1 && added.isEmpty())
        return tr("%1 nicht markiert, %2").arg(NameOf(*removed.cbegin()), count);
    // Several keys changed in one step, so the total is said instead of single names.
    return tr("%n markiert", nullptr, static_cast<int>(marked.size()));
}

QString TRecipientChoice::ListeShown(const QList<TUserListeRec>& AShown)
{
    const QSet<QString> shown = KeysOf(AShown);
    if (FKind != TKind::Marked) {
        // Without a marked choice the list's selection is only where the user stands.
        FMarked = shown;
        return {};
    }
    // The list shows the marked users who are still online: the others are gone from it.
    QStringList gone;
    for (const QString& key : std::as_const(FMarked))
        if (!shown.contains(key))
            gone << NameOf(key);
    if (gone.isEmpty())
        return {};
    // A QSet has no defined order; sorting gives the sentence a steady one.
    gone.sort(Qt::CaseInsensitive);
    FMarked = shown;
    // Has to follow the assignment of FMarked, because the caption counts recipients through it.
    Refresh();
    const QString count = tr("%n Empfänger", nullptr, static_cast<int>(shown.size()));
    if (gone.size() == 1)
        return tr("%1 ist nicht mehr angemeldet; %2").arg(gone.first(), count);
    return tr("%1 sind nicht mehr angemeldet; %2").arg(gone.join(QStringLiteral(", ")), count);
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
    // Compared before the fields are overwritten, while the caption is built after, as Caption
    // reads the new kind and department.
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

// The own workstation is left out of a department and of everybody, but not of the marks.
bool TRecipientChoice::InChoice(const TUserListeRec& AUser) const
{
    switch (FKind) {
    case TKind::None:
        return false;
    case TKind::Marked:
        return FMarked.contains(UserKey(AUser));
    case TKind::Department:
        return !IsOwnWorkstation(FValues, AUser) &&
               FDirectory.IsMember(AUser.PC, AUser.UserName, FDepartment);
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

// Only a department can have absent members; for the other kinds the result is empty.
QList<TUserListeRec> TRecipientChoice::Absent() const
{
    QList<TUserListeRec> absent;
    if (FKind != TKind::Department)
        return absent;
    // A member is a person at a computer: logged on there, or not.
    QSet<QString> online;
    // Collected once, so each directory row needs just a set lookup.
    for (const TUserListeRec& user : FUsers.Slots())
        if (!user.PC.isEmpty())
            online.insert(UserKey(user));
    for (const TPCUserAbteilungListeRec& row : FDirectory.Members(FDepartment)) {
        TUserListeRec member;
        member.PC = row.PC;
        member.UserName = row.User;
        if (online.contains(UserKey(member)) || IsOwnWorkstation(FValues, member))
            continue;
        // The login stands in as the name for a member who is not online.
        member.Name = row.User;
        absent << member;
    }
    return absent;
}

QStringList TRecipientChoice::Departments() const
{
    return FDirectory.Abteilungen();
}

// An empty ADepartment counts everybody online except the own workstation.
int TRecipientChoice::OnlineCount(const QString& ADepartment) const
{
    int count = 0;
    for (const TUserListeRec& user : FUsers.Slots())
        if (!user.PC.isEmpty() && !IsOwnWorkstation(FValues, user) &&
            (ADepartment.isEmpty() || FDirectory.IsMember(user.PC, user.UserName, ADepartment)))
            ++count;
    return count;
}

QString TRecipientChoice::Caption() const
{
    if (FKind == TKind::None)
        return {};
    const QList<TUserListeRec> recipients = Recipients();
    const int count = static_cast<int>(recipients.size());
    switch (FKind) {
    case TKind::Department: {
        const int absent = static_cast<int>(Absent().size());
        // The total includes those not logged on: 3 online and 2 absent give 5 recipients, 2 of
        // them not logged on.
        const QString all = tr("%n Empfänger", nullptr, count + absent);
        if (absent == 0)
            return tr("Abteilung %1, %2").arg(FDepartment, all);
        return tr("Abteilung %1, %2, %3 nicht angemeldet").arg(FDepartment, all).arg(absent);
    }
    case TKind::All:
        return tr("Alle, %1").arg(tr("%n Empfänger", nullptr, count));
    default:
        // One left of the marks is named: the field says whom a send reaches.
        if (count == 1) {
            const TUserListeRec& one = recipients.first();
            return tr("1 Empfänger: %1").arg(one.Name.isEmpty() ? one.PC : one.Name);
        }
        return tr("%n Empfänger", nullptr, count);
    }
}

// Kind and department stay as they are here, so the caption alone decides whether Changed is
// emitted.
void TRecipientChoice::Refresh()
{
    const QString caption = Caption();
    if (caption != FCaption) {
        FCaption = caption;
        Q_EMIT Changed();
    }
}

#pragma once

#include "UserListeRec.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class TPCListe;
class TUserListe;
struct TProcessValues;

// Whom the next message goes to when it goes to several: the users marked in the online list,
// a department of the user directory, or everyone online. Without such a choice the message
// goes to the open conversation (TAddressing decides which). The recipients are those of the
// choice who are online when the message is sent.
class TRecipientChoice : public QObject {
    Q_OBJECT
public:
    enum class TKind { None, Marked, Department, All };

    TRecipientChoice(const TUserListe& AUsers, const TPCListe& ADirectory,
                     const TProcessValues& AValues, QObject* AParent = nullptr);

    // The lines the user selected in the online list now. Two or more make a marked choice; once
    // made, it holds as long as one mark is left, and only a move that selects another line
    // (AByMarkKey false) or taking away the last mark ends it. AByMarkKey: the user marked or
    // unmarked with the keys or the mouse that mark. Returns the words that say what changed
    // ("Anna markiert, 3 Empfänger"); empty when there is nothing to say.
    QString SetMarked(const QList<TUserListeRec>& AMarked, bool AByMarkKey);
    // The online list was drawn anew and shows AShown selected: marked users who are no longer
    // online lose their marks, and the choice keeps those left (none, maybe). Returns the words
    // that say who went ("Bert ist nicht mehr angemeldet; 1 Empfänger"); empty when none did.
    QString ListeShown(const QList<TUserListeRec>& AShown);
    // A department of the directory, or everyone online; each ends the marks.
    void ChooseDepartment(const QString& AName);
    void ChooseAll();
    // Back to the open conversation.
    void Clear();

    TKind Kind() const { return FKind; }
    bool IsActive() const { return FKind != TKind::None; }
    QString Department() const { return FDepartment; }
    // Whether AUser is one of the marked recipients.
    bool IsMarked(const TUserListeRec& AUser) const;
    // Those of the choice who are online now, in the online list's order. A department and
    // everyone leave out this workstation's own user.
    QList<TUserListeRec> Recipients() const;
    // The departments of the directory.
    QStringList Departments() const;
    // The members of the chosen department, as the directory names them (by login and
    // computer), who are not logged on: their computer is not online, or somebody else works
    // there. They count among its recipients and can only wait for the message.
    QList<TUserListeRec> Absent() const;
    // How many of ADepartment (empty: everyone) are online now.
    int OnlineCount(const QString& ADepartment) const;
    // What the recipient field shows: "3 Empfänger", "1 Empfänger: Anna", "Abteilung Einkauf, 7
    // Empfänger" (and ", 2 nicht angemeldet" when some are not), "Alle, 12 Empfänger"; empty
    // without a choice.
    QString Caption() const;
    // The online list changed: Changed follows when the caption is not what it was.
    void Refresh();

Q_SIGNALS:
    // The choice or its number of recipients changed.
    void Changed();

private:
    bool InChoice(const TUserListeRec& AUser) const;
    // The name a user is said by: as the online list shows him, or showed him last.
    QString NameOf(const QString& AKey) const;
    // The keys of AUsers; their names are remembered.
    QSet<QString> KeysOf(const QList<TUserListeRec>& AUsers);
    void Set(TKind AKind, const QString& ADepartment);

    const TUserListe& FUsers;
    const TPCListe& FDirectory;
    const TProcessValues& FValues;
    TKind FKind = TKind::None;
    QString FDepartment;
    QSet<QString> FMarked; // UserKey of the marked users (the lines selected, without a choice)
    QString FCaption;      // as last told
    QHash<QString, QString> FNames; // the names of users seen marked or selected, by UserKey
};

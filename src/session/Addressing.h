#pragma once

#include "UserListeRec.h"

#include <QList>
#include <QObject>
#include <QString>

class TAnnouncer;
class TOpenConversation;
class TRecipientChoice;
class TSealing;

// Whom Enter sends to, decided in one place: the open conversation, or a choice of several
// (TRecipientChoice). The recipient field shows Caption() and a send goes to Target(), both
// from here. Whenever a conversation is opened (by the user, by a message that arrives, or by
// the program), a choice of several ends, and the new recipient is said.
class TAddressing : public QObject {
    Q_OBJECT
public:
    TAddressing(TOpenConversation& AOpen, TRecipientChoice& AChoice, const TSealing& ASealing,
                TAnnouncer& AAnnouncer, QObject* AParent = nullptr);

    // Where a send goes now.
    struct TTarget {
        bool SeveralS = false;           // to a choice of several
        TUserListeRec User;              // otherwise to this correspondent (none: empty PC)
        QList<TUserListeRec> Recipients; // the choice's recipients who are online
        QList<TUserListeRec> Absent;     // and those of it who are not logged on
    };
    TTarget Target() const;
    // Whether a text can be written to anyone: a conversation is open or a choice made.
    bool HasRecipient() const;
    // What the recipient field shows: the choice, or the correspondent's name with
    // " (unverschlüsselt)" after it for one without a key.
    QString Caption() const;
    // The recipient as said: "Empfänger: Anna", "Empfänger: Alle, 3 Empfänger".
    QString Said() const;

    // The online list's selection changed under the user's keys or mouse (AByMarkKey: those
    // that mark); what changed is said, and the new recipient where the choice ended.
    void ListeSelected(const QList<TUserListeRec>& ASelected, bool AByMarkKey);
    // The online list was drawn anew showing ASelected: marks of those gone are dropped and
    // said.
    void ListeShown(const QList<TUserListeRec>& ASelected);
    // A message from AUser was filed (AInTrayS: the window was hidden); when it opens its
    // conversation and so ends a choice, the choice ends now and the words that say the new
    // recipient come back, to be said after the message. Empty otherwise.
    QString Arriving(const TUserListeRec& AUser, bool AInTrayS);

Q_SIGNALS:
    // Caption() or Target() may have changed.
    void Changed();

private:
    void Opened(const TUserListeRec& AUser, bool AChosenS);
    // The choice ended (AWords: what ended it, when there is something to say of it): the new
    // recipient is said.
    void Ended(const QString& AWords);
    void Say(const QString& AWords);

    TOpenConversation& FOpen;
    TRecipientChoice& FChoice;
    const TSealing& FSealing;
    TAnnouncer& FAnnouncer;
    bool FEndPending = false;
    QString FEndedWords;
};

#pragma once

#include "DateTime.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One user as seen on the network; also one conversation log and the open conversation.
// The all-empty record stands for no user.
struct TUserListeRec {
    QString PC;
    QString UserName;
    QString Name;
    QString Text;
    TDateTime Zeit = 0.0;
    TDateTime Onlinezeit = 0.0;
    qint32 UsersOnline = 0;
    qint32 StatusNr = 0;
    quint32 Millisek = 0;

    bool operator==(const TUserListeRec&) const = default;
};
using TUserListeListe = QList<TUserListeRec>;

// One user on one computer as a key of a set or map, whatever the letter case of either.
inline QString UserKey(const QString& APC, const QString& AUserName)
{
    return APC.toUpper() + QChar(u'\x1f') + AUserName.toLower();
}
inline QString UserKey(const TUserListeRec& AUser)
{
    return UserKey(AUser.PC, AUser.UserName);
}

enum class TStatusMode { smOnline, smOffline, smAway, smBusy };

// The word for a status ("Online", "Offline", "Abwesend", "Beschäftigt") as it stands in the
// sources, and in the language of the moment.
const char* StatusWord(TStatusMode AMode);
QString StatusText(TStatusMode AMode);

#pragma once

#include "LogListe.h"
#include "PCListe.h"
#include "ScreenReaders.h"
#include "UserListe.h"

#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QPlainTextEdit;

// How the lists and the log show what the program holds: the online list, the inbox or the
// history as lines, and a conversation's log. Each is drawn so that a screen reader reads only
// what changed.
class TMessageViews {
public:
    TMessageViews(QListWidget* AListe, QListWidget* AEingang, QListWidget* AVerlauf,
                  QPlainTextEdit* ALog, const TUserListe& AUsers, const TLogListe& ALogs,
                  const TPCListe& ADirectory, TScreenReaders& AScreenReaders);

    // The online list in the user list's order, with the line of APC current. Given AMarked
    // (the list's marks make a choice), exactly the lines of the users it says are marked are
    // selected; otherwise the current line alone.
    void ShowListe(const QString& APC,
                   const std::function<bool(const TUserListeRec&)>& AMarked = {});
    // The PC that the online list's line ARow shows, as last drawn.
    QString ShownPC(int ARow) const { return FShownPCs.value(ARow); }
    // The inbox (TLogListe::Eingang) or the history, keeping the selected line where it can. A
    // history line says how many messages wait for that correspondent.
    void ShowLogs(TLogListe::TListNr ANr);
    // How many messages wait for a correspondent.
    void SetWaiting(std::function<int(const TUserListeRec&)> AWaiting)
    {
        FWaiting = std::move(AWaiting);
    }
    // The conversation's log text, newest first.
    void ShowLog(const QString& AText);

private:
    QListWidget* FListe;
    QListWidget* FEingang;
    QListWidget* FVerlauf;
    QPlainTextEdit* FLog;
    const TUserListe& FUsers;
    const TLogListe& FLogs;
    const TPCListe& FDirectory;
    TScreenReaders& FScreenReaders;
    QStringList FShownPCs;
    std::function<int(const TUserListeRec&)> FWaiting;
};

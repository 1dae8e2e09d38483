#pragma once

#include "Clock.h"
#include "IdleSource.h"

#include <QString>

// The own status: what the user chose (online, away, busy), automatic away after a time
// without input, and since when the effective status holds.
class TOwnStatus {
public:
    // What the user chose from the status menus; None before the first choice.
    enum class TChoice { None, Online, Away, Busy };

    // AIdle may be null: the idle time then counts from the last stored reading.
    TOwnStatus(const TClock& AClock, TIdleSource* AIdle);

    TChoice Chosen() const { return FChosen; }
    bool IsBusy() const { return FChosen == TChoice::Busy; }
    bool IsChosenAway() const { return FChosen == TChoice::Away; }
    bool IsChosenOnline() const { return FChosen == TChoice::Online; }

    // A status chosen from a menu. False, and nothing changes, when it is already chosen;
    // otherwise automatic away ends and the status holds from now on.
    bool Choose(TChoice AChoice);

    // The tick count of the session's last input, or the last one read when it cannot be read.
    quint32 LastInput();
    // Whether the session tells the time of its last input; automatic away needs it.
    bool CanTellIdle() const { return FIdle == nullptr || FIdle->CanTell(); }
    // Automatically away right now: online chosen, automatic away on, the session telling its
    // idle time, and idle for longer than AAbwesendMin minutes.
    bool IsAbwesend(bool AAutoAbwesendS, qint32 AAbwesendMin);

    enum class TAway { NotAway, Away, Back };
    // The evaluation before every presence broadcast: Away while automatically away (entering it
    // restarts Onlinezeit), Back once when it ends (Onlinezeit restarts), NotAway otherwise.
    TAway Evaluate(bool AAutoAbwesendS, qint32 AAbwesendMin);

    // Status number on the wire: 1 away (chosen or automatic), 0 online, 2 busy.
    int StatusNr() const;

    bool AutoAbwesendAktivS = false;
    TDateTime Onlinezeit = 0.0;
    quint32 AbwesendCount = 0;

private:
    const TClock& FClock;
    TIdleSource* FIdle;
    TChoice FChosen = TChoice::None;
};

// The window's caption and the tray icon's hint for the own status: the caption
// "Name (Online) - Product", the hint "Product (Abwesend); Ungelesen: 2" (nothing in brackets
// while online). AAwayS: away, chosen or automatic; otherwise ABusyS tells busy from online.
struct TStatusTexts {
    QString Caption;
    QString Hint;
    bool AwayS = false; // the word the caption shows: away before busy
    bool BusyS = false;
};
TStatusTexts StatusTexts(const QString& AName, const QString& AProduct, bool AAwayS, bool ABusyS,
                         int AUnread);

// The words of the online list's status texts in the language of the moment, taken once for a
// whole list.
struct TOnlineStatusWords {
    QString Seit, Online, Abwesend, Beschaeftigt;
    static TOnlineStatusWords Current();
};
// "(Online seit 08:12:45)" for a user with status number AStatusNr since AOnlinezeit.
QString OnlineStatusText(qint32 AStatusNr, TDateTime AOnlinezeit, const TOnlineStatusWords& AWords);

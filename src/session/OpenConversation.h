#pragma once

#include "LogListe.h"
#include "SessionParts.h"
#include "UserListeRec.h"

#include <QObject>
#include <optional>

// The conversation the window shows: which one is open, the commands on it (read, the next or
// previous unread one, close, clear its log, delete a history entry), what each leaves open,
// and whether each can be used now. Where the focus goes stays with the window.
class TOpenConversation : public QObject {
    Q_OBJECT
public:
    explicit TOpenConversation(const TSessionParts& AParts, QObject* AParent = nullptr);

    // The open conversation; the empty record when none is open.
    const TUserListeRec& Current() const { return FCurrent; }
    bool IsOpen() const { return !FCurrent.PC.isEmpty(); }
    // Whether AUser's conversation (computer and login) is the open one.
    bool IsOpen(const TUserListeRec& AUser) const;
    // Opens AUser's conversation (the user asked for it, a message brought it or the program
    // chose it); the empty record closes the open one.
    void Open(const TUserListeRec& AUser);
    // A log that changed outside (delivered or expired later) shows anew when it is open.
    void Reopen(const TUserListeRec& ALog);
    // Whether a message that arrived from AUser opens its conversation: it is the open one,
    // none is open, or the window was hidden when it came.
    bool OpensOnArrival(const TUserListeRec& AUser, bool AInTrayS) const;
    // The open conversation's name as the logs or the online list know it now.
    void Refresh();

    // Which commands can be used now. AHasTextS: there is text to send; ASendingS: a message is
    // in flight.
    struct TCommands {
        bool Read = false;     // the open conversation is unread
        bool Close = false;    // one is open
        bool Next = false;     // an unread one follows the open one (or the first, when none)
        bool Previous = false; // an unread one comes before it
        bool Send = false;     // text, an open conversation and no message in flight
    };
    TCommands Commands(bool AHasTextS, bool ASendingS) const;

    // The unread conversation after (ANextS) or before the open one, or the first one when the
    // open one is not unread; nothing at either end of the inbox. Clicks either way.
    std::optional<TUserListeRec> Step(bool ANextS);
    // Closes the open conversation with a click.
    void Close();
    // Files the open conversation as read. Returns the conversation to open now, the first
    // unread one or the empty record when none is left; nothing when the open one was not unread.
    std::optional<TUserListeRec> MarkRead();
    // Files the inbox's entry ARow as read; false when there is none.
    bool MarkRead(int ARow);
    // Deletes the history entry AEntry, as it was when the user was asked; the open conversation
    // closes when it is that one. False when the entry has changed since (a message arrived) or
    // is gone.
    bool DeleteHistory(const TUserListeRec& AEntry);
    // The open conversation's log as stored now, to be cleared after the user's answer.
    TUserListeRec Log() const;
    // Clears AShown (what Log() gave when the user was asked) from that log; a message that
    // arrived meanwhile stays. False when nothing was cleared.
    bool ClearLog(const TUserListeRec& AShown);

Q_SIGNALS:
    // The conversation AUser is open now (the empty record: none); the window shows it.
    // AChosenS: it was opened (Open), not only shown anew or closed.
    void Opened(const TUserListeRec& AUser, bool AChosenS);
    // The inbox or the history changed and is to be shown anew.
    void LogsChanged(TLogListe::TListNr ANr);

private:
    // AUser's conversation is the open one, shown anew or closed; AChosenS as for Opened.
    void Show(const TUserListeRec& AUser, bool AChosenS);
    // ALog moves from the inbox to the history, with its sound.
    void FileAsRead(const TUserListeRec& ALog);

    TSessionParts FParts;
    TUserListeRec FCurrent;
};

/*
 * Keeps one conversation record as the open one and announces each switch through Opened, which
 * Show emits after storing the record. Closing is the same path with an empty record, so an empty
 * PC means that nothing is open. Unread conversations are the entries of the Eingang list, and
 * reading one files it into Verlauf. Step and MarkRead only return the record to go to next; the
 * open one stays until the caller passes that record to Open.
 */
#include "OpenConversation.h"

#include "Announcer.h"
#include "SoundTypes.h"
#include "UserListe.h"

TOpenConversation::TOpenConversation(const TSessionParts& AParts, QObject* AParent)
    : QObject(AParent)
    , FParts(AParts)
{
}

bool TOpenConversation::IsOpen(const TUserListeRec& AUser) const
{
    return FCurrent.PC == AUser.PC && FCurrent.UserName == AUser.UserName;
}

void TOpenConversation::Open(const TUserListeRec& AUser)
{
    // An empty record counts as closing, so it is not reported as chosen.
    Show(AUser, !AUser.PC.isEmpty());
}

void TOpenConversation::Show(const TUserListeRec& AUser, bool AChosenS)
{
    FCurrent = AUser;
    Q_EMIT Opened(FCurrent, AChosenS);
}

void TOpenConversation::Reopen(const TUserListeRec& ALog)
{
    if (IsOpen(ALog))
        Show(ALog, false);
}

bool TOpenConversation::OpensOnArrival(const TUserListeRec& AUser, bool AInTrayS) const
{
    return IsOpen(AUser) || !IsOpen() || AInTrayS;
}

void TOpenConversation::Refresh()
{
    if (!IsOpen())
        return;
    TUserListeRec known = FParts.Logs.Find(FCurrent, false);
    if (known.PC.isEmpty())
        known = FParts.Users.FindUser(FCurrent.PC);
    // Only the name is taken over: PC and UserName identify the conversation and must stay as they
    // are. Opened is not emitted.
    if (!known.PC.isEmpty())
        FCurrent.Name = known.Name;
}

TOpenConversation::TCommands TOpenConversation::Commands(bool AHasTextS, bool ASendingS) const
{
    const int i = FParts.Logs.FindIndex(TLogListe::Eingang, FCurrent);
    const int n = FParts.Logs.Count(TLogListe::Eingang);
    TCommands commands;
    commands.Read = i >= 0;
    commands.Close = IsOpen();
    // With three unread entries, i = 0 allows only Next and i = 2 only Previous. When the open one
    // is not among them, i = -1 allows both, matching Step, which then goes to entry 0 in either
    // direction.
    commands.Next = n > 0 && i < n - 1;
    commands.Previous = n > 0 && i != 0;
    commands.Send = AHasTextS && IsOpen() && !ASendingS;
    return commands;
}

std::optional<TUserListeRec> TOpenConversation::Step(bool ANextS)
{
    FParts.Announcer.Ton(TSound::sClick);
    const int i = FParts.Logs.FindIndex(TLogListe::Eingang, FCurrent);
    const int target = i == -1 ? 0 : (ANextS ? i + 1 : i - 1);
    if (target < 0 || target >= FParts.Logs.Count(TLogListe::Eingang))
        return std::nullopt;
    return FParts.Logs.Get(TLogListe::Eingang, target);
}

void TOpenConversation::Close()
{
    FParts.Announcer.Ton(TSound::sClick);
    Show(TUserListeRec{}, false);
}

std::optional<TUserListeRec> TOpenConversation::MarkRead()
{
    if (FParts.Logs.FindIndex(TLogListe::Eingang, FCurrent) < 0)
        return std::nullopt;
    FileAsRead(FParts.Logs.Find(FCurrent, true));
    // Looked up after the filing, so that index 0 refers to the inbox as it is now.
    return FParts.Logs.Get(TLogListe::Eingang, 0);
}

bool TOpenConversation::MarkRead(int ARow)
{
    if (ARow < 0 || ARow >= FParts.Logs.Count(TLogListe::Eingang))
        return false;
    FileAsRead(FParts.Logs.Get(TLogListe::Eingang, ARow));
    return true;
}

void TOpenConversation::FileAsRead(const TUserListeRec& ALog)
{
    FParts.Announcer.Ton(TSound::sRead);
    FParts.Logs.Add(false, ALog);
    Q_EMIT LogsChanged(TLogListe::Eingang);
    Q_EMIT LogsChanged(TLogListe::Verlauf);
}

bool TOpenConversation::DeleteHistory(const TUserListeRec& AEntry)
{
    if (!FParts.Logs.DeleteHistoryLog(AEntry, AEntry.Text))
        return false;
    if (IsOpen(AEntry))
        Show(TUserListeRec{}, false);
    FParts.Announcer.Ton(TSound::sDelete);
    Q_EMIT LogsChanged(TLogListe::Verlauf);
    return true;
}

TUserListeRec TOpenConversation::Log() const
{
    return FParts.Logs.Find(FCurrent, true);
}

bool TOpenConversation::ClearLog(const TUserListeRec& AShown)
{
    if (AShown.PC.isEmpty() || !FParts.Logs.DeleteLogText(AShown, AShown.Text))
        return false;
    // The online list's record carries a text of its own, which is emptied as well.
    const int index = FParts.Users.FindIndex(AShown.PC);
    if (index >= 0) {
        TUserListeRec user = FParts.Users.Get(index);
        user.Text.clear();
        FParts.Users.Put(index, user);
    }
    // Read again from the logs, so that whatever the log still holds is shown.
    if (IsOpen(AShown))
        Show(FParts.Logs.Find(AShown, true), false);
    return true;
}

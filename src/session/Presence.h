#pragma once

#include "Clock.h"
#include "KnownSenders.h"
#include "Network.h"
#include "OwnStatus.h"
#include "PresenceTargets.h"
#include "SessionParts.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QTimer;
struct TPresenceItem;
struct TUserListeRec;

// The own presence and everyone else's: the broadcast every three seconds, the merge of what
// others announce into the user list with the sounds and words a change calls for, and the
// stand-by bookkeeping of suspend and resume.
class TPresence : public QObject {
    Q_OBJECT
public:
    // ATargets gives the broadcast targets afresh for every broadcast.
    TPresence(const TSessionParts& AParts, std::function<TBroadcastList()> ATargets,
              QObject* AParent = nullptr);

    // The first broadcast of the program, with the sign-in sound and words when ASignInS.
    void Start(bool ASignInS);
    // One presence datagram to every broadcast target, after evaluating automatic away.
    void SendBroadcastListe(bool AOnlineS);
    // The user chose AChoice from a status menu: the others hear it at once (once the first
    // round of announcements is in), and busy is made heard. False, and nothing happens, when it
    // was chosen already.
    bool ChooseStatus(TOwnStatus::TChoice AChoice);
    // The presence timer's turn: a broadcast, and the next one planned.
    void Timer1ListeTimer();

    // A presence datagram and the turns of reading them.
    void Work(const TPresenceItem& AItem);
    void Turn(bool AStarted);

    // Suspend: no datagram is handled from here, the others hear the own offline.
    void Suspend();
    // Resume: false when not suspended. The network opens again a few seconds later.
    bool Resume();
    // Leaving the network for good: false when already left (or suspended).
    bool Leave();

    // The administrator's extra presence targets (other subnets, single workstations).
    void SetExtraTargets(const QList<QHostAddress>& ATargets) { FExtra.SetExtra(ATargets); }
    const TPresenceTargets& ExtraTargets() const { return FExtra; }

    // Whether AUser's workstation announces that it files a copy of a message once.
    bool DropsCopies(const TUserListeRec& AUser) const;
    // Whether AAddress leads to this workstation (loopback, or its address in an own subnet).
    bool FromThisWorkstation(const QHostAddress& AAddress) const;
    // Who is heard announcing himself where, and the people of the user directory; read also by
    // the receipt desk's thread.
    const TKnownSenders& KnownSenders() const { return FKnown; }
    void SetDirectoryPeople(const QSet<QString>& APeople) { FKnown.SetDirectory(APeople); }

    // While standing by no datagram is handled and nothing is sent.
    bool StandByS() const { return FStandByS; }
    // The generation of queued network work; raised on suspend and on resume.
    qint32 Generation() const { return FGeneration; }
    // Sounds and words of presence changes start a moment after start-up (and resume), once the
    // first round of announcements is in.
    bool SoundS() const { return FSoundS; }
    // Whether this program announces itself: it does only while messages and receipts can reach
    // it (another logon session's program may hold their ports). Asked again at every beacon.
    bool Reachable() const { return FReachableS; }

    QTimer* Timer1Liste() const { return FTimer1Liste; }
    QTimer* Timer1Sounds() const { return FTimer1Sounds; }
    QTimer* Timer1UdpTimer() const { return FTimer1UdpTimer; }

Q_SIGNALS:
    // Automatic away began (true) or ended (false).
    void AwayChanged(bool AAwayS);
    void Broadcast(const QString& AData, const QStringList& ATargets, bool AFailedS);
    void Heard(const QString& AData, const QHostAddress& APeer);
    // The online list is to be shown anew (at once, or at the end of a turn of datagrams).
    void ListeChanged();
    // The list of who is online changed (the open conversation may have come or gone).
    void OnlineChanged();
    // The unread reminder after start-up while in the tray, for a balloon.
    void Reminder(const QString& AText);
    // The network was opened again after resume.
    void Reopened();
    // Something the user must know, spoken already, for the status bar: presence with this
    // workstation's computer name came from another computer (said once per run).
    void Notice(const QString& AText);

private:
    // What follows a change of the user list: the list shown anew, the words and the sound.
    void ListChanged();
    void NoteAbilities(const TUserListeRec& AUser, bool AOnlineS, const QString& AData);
    // The key an online user announces, against the one pinned for it.
    void NoteKey(const TUserListeRec& AUser, const TPresenceItem& AItem);
    // Whether AItem was sent to an address of this workstation, not to a broadcast address.
    bool SentToThisWorkstation(const TPresenceItem& AItem) const;
    void Timer1SoundsTimer();
    void Timer1UdpTimerTimer();
    // Whether the message ports are this program's (opening them where their holder has gone);
    // a change is said.
    void CheckReachable();

    TSessionParts FParts;
    std::function<TBroadcastList()> FTargets;
    TBroadcastList FOwn; // the own subnets as of the last broadcast
    TPresenceTargets FExtra;
    TTickTime FTime{FParts.Clock}; // milliseconds since start, for ages of things
    // Read also by the receipt desk's thread.
    std::atomic<bool> FStandByS = false;
    std::atomic<qint32> FGeneration = 0;
    bool FSoundS = false;
    // Within a turn of presence datagrams the online list is shown once, at the turn's end:
    // with thousands of users, one rebuild per datagram could not keep up with the network.
    bool FTurnS = false;
    bool FNameClashS = false;
    bool FReachableS = true;
    QSet<QString> FDropsCopies; // users (computer name and login) that file a copy once
    TKnownSenders FKnown;
    QSet<QString> FKeyWarnings; // changed keys said already
    bool FPendingS = false;
    QTimer* FTimer1Liste;
    QTimer* FTimer1Sounds;
    QTimer* FTimer1UdpTimer;
};

#pragma once

#include "Clock.h"
#include "Outbox.h"
#include "SessionParts.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

class TMessageSender;
class TPresence;
struct TReceiptItem;

// Messages for a recipient who is not online: they wait in the outbox file and go out, oldest
// first, when the recipient's workstation is seen online again, each with its receipt and the
// copies within the wait, always under the identifier it was written with, so the recipient
// files it once. A delivered message is filed into the history at its delivery time with its
// writing time noted; one that waited MaxWaitDays is filed there as not delivered. The user is
// told of each. A message whose receipts never come back is tried MaxAttempts times in all,
// over any number of online periods and runs; then it is held for the user's decision.
class TLaterDelivery : public QObject {
    Q_OBJECT
public:
    // After a failed attempt, the same recipient is tried again this much later while online,
    // longer after each: the receipts of a recipient who is online may be held back for good
    // (a firewall, a port held by another program), and every attempt rings there again. A
    // recipient who signs in anew is tried at once.
    static constexpr std::array<int, 4> BackoffMs{30000, 90000, 600000, 3600000};
    // After this many failed attempts of a message the user is told; after MaxAttempts, in all,
    // the message is held: it is not sent again by itself, and waits in "Wartende Nachrichten"
    // to be taken back or tried again (Retry). A peer that files every datagram it gets so files
    // it at most MaxAttempts times.
    static constexpr int TellAfterAttempts = 3;
    static constexpr int MaxAttempts = 5;
    // How often the outbox is looked at besides every change of who is online.
    static constexpr int CheckMs = 5000;

    TLaterDelivery(const TSessionParts& AParts, const TPresence& APresence, quint16 APortText,
                   QObject* AParent = nullptr);

    // Reads the outbox and starts looking for recipients. False when the file could not be read.
    bool Load();
    // Puts AText (as it goes out) for AUser into the outbox under AMsgID (an empty one gets a
    // new identifier); false when it could not be written down.
    bool Add(const TUserListeRec& AUser, const QString& AText, const QString& AMsgID = {});
    // Takes the waiting message back; false when it is not waiting (any more).
    bool Withdraw(const QString& AMsgID, const QString& APC);
    // A held message is tried again, as a new one; false when it is not waiting (any more).
    bool Retry(const QString& AMsgID, const QString& APC);
    // Whether AEntry is held after MaxAttempts.
    static bool IsHeld(const TOutboxEntry& AEntry) { return AEntry.Versuche >= MaxAttempts; }
    // Looks for a waiting message whose recipient is online and sends it.
    void Check();
    void ReceiptWork(const TReceiptItem& AItem);
    // Suspend or close: the message in flight stays in the outbox.
    void Abort();
    // The failed attempts, in all, of the oldest message waiting for AUser.
    int FailedAttempts(const TUserListeRec& AUser) const;

    const TOutbox& Outbox() const { return FOutbox; }
    int Count() const { return FOutbox.Count(); }
    int CountFor(const TUserListeRec& AUser) const { return FOutbox.CountFor(AUser); }
    // Whether AUser (PC and login) is in the online list.
    bool IsOnline(const TUserListeRec& AUser) const;
    TMessageSender& Sender() { return *FSender; }

    // What the history shows of a delivered message, and of one that was never delivered.
    static QString DeliveredText(const TOutboxEntry& AEntry);
    static QString ExpiredText(const TOutboxEntry& AEntry);

Q_SIGNALS:
    // The outbox changed: a message came, went or was withdrawn.
    void Changed();
    void Queued(const TOutboxEntry& AEntry);
    void Withdrawn(const TOutboxEntry& AEntry);
    // AEntry was delivered (or gave up waiting) and filed as ALog into the history.
    void Delivered(const TUserListeRec& ALog, const TOutboxEntry& AEntry);
    void Expired(const TUserListeRec& ALog, const TOutboxEntry& AEntry);
    // For the tray: what a hidden window shows as a balloon.
    void Balloon(const QString& ATitle, const QString& AText);
    // Every attempt's end.
    void AttemptFinished(const TOutboxEntry& AEntry, bool ADelivered);
    // Something the user must know, spoken already, for the status bar.
    void Notice(const QString& AText);

private:
    // When a recipient may be tried again in his current online period.
    struct TRecipientState {
        TUserListeRec User;
        qint64 NextAt = 0; // not before this time (FTime)
    };
    // Whom AEntry is filed under: login and name as known, never empty.
    TUserListeRec Recipient(const TOutboxEntry& AEntry) const;
    // Whether the history holds AEntry as delivered already.
    bool AlreadyDelivered(const TOutboxEntry& AEntry) const;
    void Failed(const TOutboxEntry& AEntry);
    void Finished(bool ADelivered);
    void ExpireOld();
    // Tells the user, as an arriving message would be: spoken unless busy, a balloon from the tray.
    void Tell(const QString& ATitle, const QString& AText);

    TSessionParts FParts;
    const TPresence& FPresence;
    TOutbox FOutbox;
    TMessageSender* FSender;
    QTimer FTimer;
    bool FLoadedS = false;
    bool FInFlightS = false;
    bool FAbortingS = false;
    TOutboxEntry FInFlight;
    QHash<QString, TRecipientState> FRecipients; // by PC and login in lower case
    TTickTime FTime{FParts.Clock};               // milliseconds since start, for ages of things
    quint32 FIdCounter = 0;
};

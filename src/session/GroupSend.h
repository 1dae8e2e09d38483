#pragma once

#include "SessionParts.h"
#include "UserListeRec.h"

#include <QList>
#include <QObject>
#include <QString>
#include <deque>

class TLaterDelivery;
class TMessageSender;
class TPresence;
struct TReceiptItem;

// One text to several recipients. Each gets an ordinary message of its own: its own datagram
// and identifier, its own receipt, copies within the wait where the peer drops them, sealed
// where the peer has a key; so a peer needs nothing new. At most Parallel messages are in
// flight at a time and the next goes when one ends, so that a message to hundreds does not
// flood the network or the socket buffers. Each delivered message is filed into the
// recipient's conversation, marked as part of a message to several.
class TGroupSend : public QObject {
    Q_OBJECT
public:
    static constexpr int Parallel = 32;

    // Nothing is sent while APresence stands by; APortText is the message port of the others.
    TGroupSend(const TSessionParts& AParts, const TPresence& APresence, quint16 APortText,
               QObject* AParent = nullptr);
    ~TGroupSend() override;

    struct TResult {
        TUserListeRec User;
        bool Delivered = false;
        QString Text;        // as it went out
        QString MsgID;       // for delivery later under the same identifier
        QString Why;         // why it was not sent at all (a changed key); empty otherwise
        bool Absent = false; // not logged on: nothing was sent
        // Not delivered, and not held back for a changed key: it may wait in the outbox.
        bool MayWait() const { return !Delivered && Why.isEmpty(); }
    };

    // Starts sending AText to every recipient once (a recipient named twice gets it once);
    // false, and nothing happens, while a group send runs, while standing by, or when there is
    // nothing to send or nobody to send it to. AAbsent: recipients who are not logged on; they
    // count among the recipients, get nothing now and may wait in the outbox.
    bool Send(const QList<TUserListeRec>& ARecipients, const QString& AText,
              const QList<TUserListeRec>& AAbsent = {});
    bool IsSending() const { return FRunning; }
    // A receipt: completes the message it answers.
    void ReceiptWork(const TReceiptItem& AItem);
    // Suspend or close: what is in flight or waiting fails at once.
    void Abort();
    // How long each message waits for its receipt (tests shorten it).
    void SetReceiptWaitMs(int AMs) { FReceiptWaitMs = AMs; }

    // "An 12 von 14 zugestellt; 2 nicht angemeldet" in the language of the moment.
    static QString Summary(int ADelivered, int ATotal, int AAbsent = 0);
    // The line that marks a filed message as one to ACount recipients.
    static QString Marker(int ACount);
    // Those of AResults that may wait go into ALater's outbox under the identifier they were
    // sent with (so a copy that arrived after all is filed once). Returns how many could not be
    // written down.
    static int KeepForLater(const QList<TResult>& AResults, TLaterDelivery& ALater);

Q_SIGNALS:
    // Each message's end, as it comes.
    void Progress(int ADone, int ATotal);
    // All ended: what became of each recipient, and the summary.
    void Finished(const QList<TGroupSend::TResult>& AResults, const QString& ASummary);

private:
    // The text as each conversation files it: marked as a message to several.
    QString FiledText() const;
    void StartNext();
    void Ended(int ASlot, bool ADelivered);
    void Finish();

    TSessionParts FParts;
    const TPresence& FPresence;
    quint16 FPortText;
    int FReceiptWaitMs;
    bool FRunning = false;
    QString FText;
    QList<TResult> FResults;
    std::deque<int> FWaiting; // indexes into FResults not yet sent
    int FDone = 0;
    // The senders in flight and the result each works on (-1: idle).
    QList<TMessageSender*> FSenders;
    QList<int> FSlotOf;
};

Q_DECLARE_METATYPE(TGroupSend::TResult)

#pragma once

#include "Clock.h"
#include "Conversation.h"
#include "RecentMessages.h"
#include "SenderLimits.h"
#include "SessionParts.h"
#include "UdpEndpoints.h"

#include <QObject>
#include <QSet>
#include <QString>

class TPresence;

// A message that was written down and answered, for filing.
struct TAcceptedMessage {
    TMessageItem Item;    // the opened text, with the warning in front where there is one
    TUserListeRec Sender; // login, claimed name and computer
    QString Warning;      // that the sender is not verified; empty when he is
    TDateTime Zeit = 0;   // when it came
    quint64 Noted = 0;    // its entry in the journal
};
Q_DECLARE_METATYPE(TAcceptedMessage)

// A message from its arrival to its receipt: opened, checked against copies and the senders'
// limits, written to the journal and answered. It runs on whichever thread hands it the
// message: the message port's own reader, so that a receipt never waits for the window, or
// the caller's. Everything it keeps is its own; the keyring, the journal and the presence
// state it reads hold their locks. Its signals reach the conversation on the window's thread.
class TReceiptDesk : public QObject {
    Q_OBJECT
public:
    // Receipts go out from AReplies (the receipt port's socket, which peers may expect as the
    // source) to the sender's receipt port.
    TReceiptDesk(const TSessionParts& AParts, const TPresence& APresence, TUdpEndpoint& AReplies,
                 QObject* AParent = nullptr);

    // A datagram as the message port's reader hands it: dropped while standing by, otherwise
    // decoded and received.
    void Datagram(const TDatagram& ADatagram);
    // A message as decoded.
    void Receive(const TMessageItem& AArrived);
Q_SIGNALS:
    void Accepted(const TAcceptedMessage& AAccepted);
    // A copy of a message handled before: answered again, nothing more.
    void CopyAnswered(const TMessageItem& AItem);
    // Dropped without a receipt, and why.
    void Refused(const TMessageItem& AItem, TConversation::TRefusal AWhy);
    // Something the user must hear and see.
    void Notice(const QString& AText);

private:
    TConversation::TRefusal Check(const TMessageItem& AItem);

    TSessionParts FParts;
    const TPresence& FPresence;
    TUdpEndpoint& FReplies;
    TRecentMessages FRecent;
    TSenderLimits FLimits;
    TTickTime FTime{FParts.Clock}; // milliseconds since start, for the limits
    QSet<QString> FSeen;           // conversations accepted in this run (their logs may be unsaved)
    bool FCannotStoreS = false;    // the user was told that messages cannot be stored
    QSet<QString> FPlainRefusedFrom; // senders told of once: plain where sealing is demanded
};

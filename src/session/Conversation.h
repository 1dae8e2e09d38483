#pragma once

#include "Clock.h"
#include "IncomingNotice.h"
#include "SessionParts.h"
#include "UserListeRec.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class TMessageSender;
struct TProcessValues;
class TReceiptDesk;
struct TAcceptedMessage;
class TPresence;
struct TMessageItem;
struct TReceiptItem;

// Messages between this workstation and another: the one message in flight with its receipt,
// the messages that arrive (each answered with a receipt and filed into its log), and the
// hibernation command to a user of the online list.
class TConversation : public QObject {
    Q_OBJECT
public:
    // Nothing is sent while APresence stands by; APortText is the message port of the others.
    TConversation(const TSessionParts& AParts, const TPresence& APresence, quint16 APortText,
                  QObject* AParent = nullptr);

    enum class TSend {
        Started, // under way; Sent or Failed follows
        Refused, // a message is already in flight, or there is nothing to send to anyone
        Ignored, // standing by or leaving
    };
    // Sends AText to AUser's computer; a message to the own computer is filed at once.
    TSend Send(const TUserListeRec& AUser, const QString& AText);
    bool IsSending() const;
    // Suspend or close: a send in flight fails at once.
    void Abort();

    // What the network brings: a message, a receipt. A message that came before (a copy its
    // sender sent again for want of a receipt) is answered with a receipt again and nothing
    // more.
    void MessageWork(const TMessageItem& AArrived);
    // From the next opening of the message port on, its messages are read, written down and
    // answered on a thread of their own; this object files them and makes them known.
    void ReadMessagesApart();
    void ReceiptWork(const TReceiptItem& AItem);
    // The logs are loaded: the messages that came before are made known now, as they came.
    void LogsLoaded();

    // Why a message was dropped without a receipt.
    enum class TRefusal {
        None,
        Malformed,   // no sender, no computer or no text
        TooLong,     // longer than a message may be
        TooMany,     // its address sends faster than any person writes
        TooManyNew,  // its address (or all together) opened too many new conversations
        CannotStore, // it could not be written down
        NotOpened,   // sealed for someone else, not to be opened, stale, or plain where only
                     // sealed messages are accepted
    };
    Q_ENUM(TRefusal)

    // Sends the hibernation command to AUser's computer.
    void SendRuhezustand(const TUserListeRec& AUser);
    // Whether the workstations obey only commands the administrator signed: a workstation
    // holds no private key, so the user is told to ask the administrator instead.
    void SetCommandsSigned(bool ASignedS) { FCommandsSignedS = ASignedS; }
    // The administrator's list of the only senders workstations obey (empty: the own networks).
    // Without a signature key, this workstation sends the hibernation command only when it is
    // listed: the others would not obey it, and the user is told so instead.
    void SetCommandSources(const QList<QHostAddress>& ASources) { FCommandSources = ASources; }

    // What is to be said after a message that arrived from AUser (AInTrayS: the window was
    // hidden), decided as it is made known: where the recipient of the next send changes with
    // it, the new one is said in the same breath as the message.
    void SetArrivalWords(std::function<QString(const TUserListeRec&, bool)> AWords)
    {
        FArrivalWords = std::move(AWords);
    }

    TMessageSender& Sender() { return *FSender; }
    // Whether a message to AUser is a note to this workstation's own user.
    bool IsOwnWorkstation(const TUserListeRec& AUser) const;

Q_SIGNALS:
    // The message in flight was delivered and filed as AUser's log.
    void Sent(const TUserListeRec& AUser, bool AOwnPCS);
    // The message in flight was not delivered: AText (as it went out) to AUser under AMsgID,
    // for delivery later under the same identifier.
    void Failed(const TUserListeRec& AUser, const QString& AText, const QString& AMsgID);
    // Any end of a send: delivered or not, to APC, with the round trip for a delivered one.
    void SendFinished(bool ADelivered, const QString& APC, qint64 ARoundTripUs);
    // A message was filed into AUser's log; the notice says what makes it known. AInTrayS: the
    // window was in the tray when it came.
    void Received(const TUserListeRec& AUser, const TIncomingNotice& ANotice, const QString& AText,
                  bool AInTrayS);
    // A note to the own computer that shows as a balloon.
    void Balloon(const QString& ATitle, const QString& AText);
    // Every message datagram once handled; AFiledS: filed now (not left to the journal);
    // ACopyS: a copy of one handled before, only answered.
    void MessageHandled(const TMessageItem& AItem, bool AFiledS, bool ACopyS);
    void ReceiptHeard(const TReceiptItem& AItem);
    // A message dropped without a receipt, and why.
    void MessageRefused(const TMessageItem& AItem, TConversation::TRefusal AWhy);
    // Something the user must know, spoken already, for the status bar.
    void Notice(const QString& AText);
    void RuhezustandSent(const QString& AName);
    // The hibernation command was not sent: AWhy says why.
    void RuhezustandRefused(const QString& AName, const QString& AWhy);

private:
    // A message that came before the logs were loaded.
    struct TEarly {
        TUserListeRec Sender;
        QString Name;
        QString Text;
        QString Warning; // that its sender is not verified; empty when he is
    };
    // The sound, the words and the signal of a message filed as AUser's log.
    // AWarning: that the sender is not verified, said also where the message is not read aloud.
    void MakeKnown(const TUserListeRec& AUser, const QString& AName, const QString& AText,
                   const QString& AWarning);
    void Finished(bool ADelivered);
    // A message that was written down and answered is filed and made known.
    void File(const TAcceptedMessage& AAccepted);

    TSessionParts FParts;
    const TPresence& FPresence;
    quint16 FPortBefehl;
    TMessageSender* FSender;
    TReceiptDesk* FDesk;
    bool FIsSending = false;
    TUserListeRec FSendUser; // the recipient of the message in flight
    QString FSendText;
    QString FSendMsgID;
    QList<TEarly> FBeforeLogs;
    bool FCommandsSignedS = false;
    QList<QHostAddress> FCommandSources;
    std::function<QString(const TUserListeRec&, bool)> FArrivalWords;
};

// Whether a message to AUser is a note to this workstation's own user.
bool IsOwnWorkstation(const TProcessValues& AValues, const TUserListeRec& AUser);
// A text as it goes out: outer blanks and control characters gone, line breaks as CR LF, every
// "|" made "/". Empty when nothing is left to send.
QString OutgoingText(const QString& AText);

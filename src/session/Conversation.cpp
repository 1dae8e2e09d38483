#include "Conversation.h"

#include "Announcer.h"
#include "Einstellungen.h"
#include "LogListe.h"
#include "MessageSender.h"
#include "OwnStatus.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "Protocol.h"
#include "ReceiptDesk.h"
#include "Sealing.h"
#include "TextUtils.h"
#include "UdpEndpoints.h"

#include "Clock.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <utility>

TConversation::TConversation(const TSessionParts& AParts, const TPresence& APresence,
                             quint16 APortText, QObject* AParent)
    : QObject(AParent)
    , FParts(AParts)
    , FPresence(APresence)
    , FPortBefehl(AParts.Endpoints.Config().PortBefehl)
    , FSender(new TMessageSender(AParts.Endpoints.UdpS1Text(), AParts.Resolver, AParts.Clock,
                                 APortText, this))
{
    connect(FSender, &TMessageSender::Finished, this, &TConversation::Finished);
    FDesk = new TReceiptDesk(AParts, APresence, AParts.Endpoints.UdpS1Empfang(), this);
    // From the message port's reader these arrive queued, in order, on this object's thread.
    connect(FDesk, &TReceiptDesk::Accepted, this, &TConversation::File);
    connect(FDesk, &TReceiptDesk::CopyAnswered, this,
            [this](const TMessageItem& AItem) { Q_EMIT MessageHandled(AItem, false, true); });
    connect(FDesk, &TReceiptDesk::Refused, this, &TConversation::MessageRefused);
    connect(FDesk, &TReceiptDesk::Notice, this, [this](const QString& AText) {
        FParts.Announcer.SpeakText(AText, true);
        Q_EMIT Notice(AText);
    });
}

bool TConversation::IsSending() const
{
    return FIsSending;
}

TConversation::TSend TConversation::Send(const TUserListeRec& AUser, const QString& AText)
{
    if (FIsSending)
        return TSend::Refused;
    if (FPresence.StandByS())
        return TSend::Ignored;
    const QString text = OutgoingText(AText);
    if (text.isEmpty() || AUser.PC.isEmpty())
        return TSend::Refused;
    FIsSending = true;
    FSendUser = AUser;
    FSendText = text;
    FSendMsgID = Protocol::MsgIdFromTick(FParts.Clock.Tick());
    if (IsOwnWorkstation(FSendUser)) {
        Finished(true); // a message to the own computer needs no network
        return TSend::Started;
    }
    // Sealed to a workstation with a key, plain to a plain peer; not at all to one whose key
    // is not the one pinned for it.
    const TSealing::TOutgoing out =
        FParts.Sealing.Outgoing({FParts.Values.LoginName, FParts.Settings.Name,
                                 FParts.Values.PCName, FSendText, FSendMsgID},
                                FSendUser.UserName, FSendUser.PC, FSendUser.Name);
    if (!out.Refusal.isEmpty()) {
        FIsSending = false;
        FParts.Announcer.SpeakText(out.Refusal, true);
        Q_EMIT Notice(out.Refusal);
        return TSend::Refused;
    }
    FSender->Start({FSendUser.PC, FSendUser.UserName, FSendMsgID, out.Datagram,
                    FPresence.DropsCopies(FSendUser), out.ReceiptProof});
    return TSend::Started;
}

void TConversation::Abort()
{
    FSender->Abort();
}

bool TConversation::IsOwnWorkstation(const TUserListeRec& AUser) const
{
    return ::IsOwnWorkstation(FParts.Values, AUser);
}

bool IsOwnWorkstation(const TProcessValues& AValues, const TUserListeRec& AUser)
{
    // Another user on a computer of the same name is somebody else, somewhere else.
    return AUser.PC == AValues.PCName &&
           (AUser.UserName.isEmpty() || AUser.UserName == AValues.LoginName);
}

QString OutgoingText(const QString& AText)
{
    QString text = TrimBlanksAndControls(AText);
    // Line breaks travel and are logged as CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return Protocol::CleanMessageText(text);
}

void TConversation::Finished(bool ADelivered)
{
    if (!FIsSending)
        return;
    const bool ownPC = IsOwnWorkstation(FSendUser);
    if (ADelivered) {
        FParts.Announcer.Ton(TSound::sOutgoing);
        if (ownPC) {
            FParts.Announcer.Ton(TSound::sIncoming);
            // A note never brings the window back from the tray.
            const TIncomingNotice notice =
                IncomingNotice(FSendUser.Name, FSendText, FParts.Settings.NachrichtLesenS,
                               FParts.Status.IsBusy(), FParts.InTray(), false);
            if (notice.Speak)
                FParts.Announcer.SpeakText(notice.Spoken, true);
            if (notice.Balloon)
                Q_EMIT Balloon(notice.BalloonTitle, FSendText);
        }
        // A note to the own computer is filed as a received message.
        const TUserListeRec user =
            FParts.Logs.AddMessage(FSendUser, ownPC, FSendText, FParts.Clock.Now());
        FIsSending = false;
        Q_EMIT Sent(user, ownPC);
    } else {
        FIsSending = false;
        Q_EMIT Failed(FSendUser, FSendText, FSendMsgID);
    }
    Q_EMIT SendFinished(ADelivered, FSendUser.PC,
                        ADelivered && !ownPC ? FSender->LastRoundTripUs() : 0);
}

void TConversation::MessageWork(const TMessageItem& AArrived)
{
    FDesk->Receive(AArrived);
}

void TConversation::ReadMessagesApart()
{
    FParts.Endpoints.UdpS1Text().SetReader(
        [this](const TDatagram& ADatagram) { FDesk->Datagram(ADatagram); });
}

void TConversation::File(const TAcceptedMessage& AAccepted)
{
    TUserListeRec sender = AAccepted.Sender;
    const TMessageItem& item = AAccepted.Item;
    // A sender that is not verified cannot rename the conversation.
    if (!AAccepted.Warning.isEmpty()) {
        const QString known = FParts.Logs.Find(sender, false).Name;
        if (!known.isEmpty())
            sender.Name = known;
    }
    // Before the start-up sequence has loaded the logs, the journal files it with them; it is
    // made known then.
    if (!FParts.Logs.Loaded()) {
        FBeforeLogs.append({sender, item.NameR, item.MsgText, AAccepted.Warning});
        Q_EMIT MessageHandled(item, false, false);
        return;
    }
    // Noted before the logs were loaded and filed with them from the journal: it is made known
    // now.
    if (!FParts.Logs.IsNoted(AAccepted.Noted)) {
        const TUserListeRec user = FParts.Logs.Find(sender, false);
        if (!user.PC.isEmpty())
            MakeKnown(user, item.NameR, item.MsgText, AAccepted.Warning);
        Q_EMIT MessageHandled(item, false, false);
        return;
    }
    const TUserListeRec user =
        FParts.Logs.AddMessage(sender, true, item.MsgText, AAccepted.Zeit, AAccepted.Noted);
    MakeKnown(user, item.NameR, item.MsgText, AAccepted.Warning);
    Q_EMIT MessageHandled(item, true, false);
}

void TConversation::MakeKnown(const TUserListeRec& AUser, const QString& AName,
                              const QString& AText, const QString& AWarning)
{
    FParts.Announcer.Ton(TSound::sIncoming);
    const bool inTray = FParts.InTray();
    const TIncomingNotice notice =
        IncomingNotice(AName, AText, FParts.Settings.NachrichtLesenS, FParts.Status.IsBusy(),
                       inTray, FParts.Settings.FensterWiederherstellenS);
    const QString then = FArrivalWords ? FArrivalWords(AUser, inTray) : QString();
    if (notice.Speak)
        FParts.Announcer.SpeakText(notice.Spoken, true, then);
    else if (!AWarning.isEmpty())
        // A sender who is not verified is said also where messages are not read aloud (and
        // while busy): the user must not take the message for his.
        FParts.Announcer.SpeakText(AWarning + tr("Nachricht von %1.").arg(AName), true, then);
    else if (!then.isEmpty())
        FParts.Announcer.SpeakText(then, false);
    Q_EMIT Received(AUser, notice, AText, inTray);
}

void TConversation::LogsLoaded()
{
    // The journal has filed them with the logs; each is made known as it would have been.
    const QList<TEarly> early = std::exchange(FBeforeLogs, {});
    for (const TEarly& message : early) {
        const TUserListeRec user = FParts.Logs.Find(message.Sender, false);
        if (!user.PC.isEmpty())
            MakeKnown(user, message.Name, message.Text, message.Warning);
    }
}

void TConversation::ReceiptWork(const TReceiptItem& AItem)
{
    Q_EMIT ReceiptHeard(AItem);
    if (FIsSending)
        FSender->Receipt(AItem.AckPC, AItem.AckID, AItem.Seal);
}

void TConversation::SendRuhezustand(const TUserListeRec& AUser)
{
    if (AUser.PC.isEmpty() || FPresence.StandByS())
        return;
    if (FCommandsSignedS) {
        Q_EMIT RuhezustandRefused(
            AUser.Name, tr("Der Befehl wird nicht gesendet: Die Arbeitsstationen nehmen nur "
                           "Befehle an, die der Administrator signiert hat (quillonctl command "
                           "%1 ruhezustand).")
                            .arg(AUser.PC));
        return;
    }
    if (!FCommandSources.isEmpty() &&
        std::none_of(FCommandSources.cbegin(), FCommandSources.cend(),
                     [this](const QHostAddress& A) { return FPresence.FromThisWorkstation(A); })) {
        Q_EMIT RuhezustandRefused(
            AUser.Name, tr("Der Befehl wird nicht gesendet: Die Arbeitsstationen nehmen Befehle "
                           "nur von den Adressen an, die der Administrator unter "
                           "\"Befehlsquellen\" nennt, und diese Arbeitsstation gehört nicht "
                           "dazu."));
        return;
    }
    FParts.Resolver.Resolve(AUser.PC, AUser.UserName, [this, AUser](const QHostAddress& AAddress) {
        if (AAddress.isNull() || FPresence.StandByS())
            return;
        const QString command = Protocol::BuildCommand(QStringLiteral("ruhezustand"));
        if (FParts.Endpoints.UdpS1Text().SendTo(AAddress, FPortBefehl, command))
            Q_EMIT RuhezustandSent(AUser.Name);
    });
}

#include "Conversation.h"

#include "Announcer.h"
#include "Einstellungen.h"
#include "LogListe.h"
#include "MessageSender.h"
#include "OwnStatus.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "Protocol.h"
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
    QString text = TrimBlanksAndControls(AText);
    if (text.isEmpty() || AUser.PC.isEmpty())
        return TSend::Refused;
    // Line breaks travel and are logged as CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    FIsSending = true;
    FSendUser = AUser;
    FSendText = Protocol::CleanMessageText(text);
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
    // Another user on a computer of the same name is somebody else, somewhere else.
    return AUser.PC == FParts.Values.PCName &&
           (AUser.UserName.isEmpty() || AUser.UserName == FParts.Values.LoginName);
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

TConversation::TRefusal TConversation::Check(const TMessageItem& AItem, bool& ANewS)
{
    ANewS = false;
    // A message comes from somebody somewhere, and says something within what a sender may
    // send; the bare "QL1" is nobody's.
    if (AItem.UserNameR.isEmpty() || AItem.PCR.isEmpty() || AItem.MsgText.isEmpty())
        return TRefusal::Malformed;
    if (Protocol::TextCharacters(AItem.MsgText) > Protocol::MaxMessageLength)
        return TRefusal::TooLong;
    TUserListeRec sender;
    sender.UserName = AItem.UserNameR;
    sender.PC = AItem.PCR;
    ANewS = FParts.Logs.Find(sender, false).PC.isEmpty();
    switch (FLimits.Allow(AItem.PeerIP, ANewS, FTime.Ms())) {
    case TSenderLimits::TVerdict::Accept:
        return TRefusal::None;
    case TSenderLimits::TVerdict::TooMany:
        return TRefusal::TooMany;
    default:
        return TRefusal::TooManyNew;
    }
}

void TConversation::MessageWork(const TMessageItem& AArrived)
{
    // A sealed message is opened first; one that cannot be opened, or is not for this user,
    // is dropped without a receipt.
    const TSealing::TOpened opened = FParts.Sealing.Open(AArrived);
    if (opened.Trust == TSealing::TTrust::Refused) {
        if (opened.Why == QLatin1String("plain") && !AArrived.PCR.isEmpty() &&
            !FPlainRefusedFrom.contains(AArrived.PCR.toUpper() + QLatin1Char('|') +
                                        AArrived.UserNameR)) {
            FPlainRefusedFrom.insert(AArrived.PCR.toUpper() + QLatin1Char('|') +
                                     AArrived.UserNameR);
            const QString text =
                QStringLiteral("%1 (%2) hat unverschlüsselt geschrieben; der Administrator "
                               "erlaubt nur verschlüsselte Nachrichten. Die Nachricht wurde "
                               "nicht angenommen.")
                    .arg(AArrived.NameR.isEmpty() ? AArrived.UserNameR : AArrived.NameR,
                         AArrived.PCR);
            FParts.Announcer.SpeakText(text, true);
            Q_EMIT Notice(text);
        }
        Q_EMIT MessageRefused(AArrived, TRefusal::NotOpened);
        return;
    }
    TMessageItem AItem = AArrived;
    AItem.MsgText = opened.Text;
    const QString receipt =
        Protocol::BuildReceipt(FParts.Values.PCName, AItem.MsgIDR, opened.ReceiptSeal);
    // The memory of messages received lives in the data folder, known by the first message.
    FRecent.SetFileName(FParts.Values.AppDataDir + QLatin1String(TRecentMessages::FileName));
    const qint64 nowMs = std::llround(FParts.Clock.Now() * 86400000.0);
    if (FRecent.Known(AItem.UserNameR, AItem.PCR, AItem.MsgIDR, AItem.MsgText, nowMs)) {
        // Its sender did not hear the first receipt: it hears this one. The message is filed
        // and made known once.
        FParts.Endpoints.UdpS1Empfang().SendTo(AItem.PeerIP, FParts.Endpoints.Config().PortEmpfang,
                                               receipt);
        Q_EMIT MessageHandled(AItem, false, true);
        return;
    }
    bool isNew = false;
    if (const TRefusal refusal = Check(AItem, isNew); refusal != TRefusal::None) {
        // Dropped without a receipt: the sender learns that it did not arrive.
        Q_EMIT MessageRefused(AItem, refusal);
        return;
    }
    TUserListeRec sender;
    sender.UserName = AItem.UserNameR;
    sender.Name = AItem.NameR;
    sender.PC = AItem.PCR;
    // A sender that is not verified says so in front of the text, in the log, on the screen
    // and in the voice, and cannot rename the conversation.
    const QString warning = TSealing::Warning(opened.Trust);
    if (!warning.isEmpty()) {
        AItem.MsgText = warning + AItem.MsgText;
        const QString known = FParts.Logs.Find(sender, false).Name;
        if (!known.isEmpty())
            sender.Name = known;
    }
    const TDateTime now = FParts.Clock.Now();
    // What the receipt promises is written down first: it survives the program being killed
    // before the log is saved. Where it cannot be written, no receipt goes: the sender's
    // copies and its outbox try again.
    const std::optional<quint64> noted = FParts.Logs.NoteReceived(sender, AItem.MsgText, now);
    if (!noted) {
        if (!FCannotStoreS) {
            FCannotStoreS = true;
            const QString text =
                QStringLiteral("Quillon kann empfangene Nachrichten nicht speichern: In "
                               "den Ordner %1 lässt sich nicht schreiben (voll oder "
                               "schreibgeschützt). Bis das behoben ist, werden Nachrichten "
                               "nicht bestätigt; die Absender versuchen es später wieder.")
                    .arg(FParts.Values.AppDataDir);
            FParts.Announcer.SpeakText(text, true);
            Q_EMIT Notice(text);
        }
        Q_EMIT MessageRefused(AItem, TRefusal::CannotStore);
        return;
    }
    FCannotStoreS = false;
    FRecent.Note(AItem.UserNameR, AItem.PCR, AItem.MsgIDR, AItem.MsgText, nowMs);
    FParts.Endpoints.UdpS1Empfang().SendTo(AItem.PeerIP, FParts.Endpoints.Config().PortEmpfang,
                                           receipt);
    // Before the start-up sequence has loaded the logs, the journal files it with them; it is
    // made known then.
    if (!FParts.Logs.Loaded()) {
        FBeforeLogs.append({sender, AItem.NameR, AItem.MsgText, warning});
        Q_EMIT MessageHandled(AItem, false, false);
        return;
    }
    const TUserListeRec user = FParts.Logs.AddMessage(sender, true, AItem.MsgText, now, noted);
    MakeKnown(user, AItem.NameR, AItem.MsgText, warning);
    Q_EMIT MessageHandled(AItem, true, false);
}

void TConversation::MakeKnown(const TUserListeRec& AUser, const QString& AName,
                              const QString& AText, const QString& AWarning)
{
    FParts.Announcer.Ton(TSound::sIncoming);
    const bool inTray = FParts.InTray();
    const TIncomingNotice notice =
        IncomingNotice(AName, AText, FParts.Settings.NachrichtLesenS, FParts.Status.IsBusy(),
                       inTray, FParts.Settings.FensterWiederherstellenS);
    if (notice.Speak)
        FParts.Announcer.SpeakText(notice.Spoken, true);
    else if (!AWarning.isEmpty())
        // A sender who is not verified is said also where messages are not read aloud (and
        // while busy): the user must not take the message for his.
        FParts.Announcer.SpeakText(AWarning + QStringLiteral("Nachricht von %1.").arg(AName), true);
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
            AUser.Name,
            QStringLiteral("Der Befehl wird nicht gesendet: Die Arbeitsstationen nehmen nur "
                           "Befehle an, die der Administrator signiert hat (quillonctl command "
                           "%1 ruhezustand).")
                .arg(AUser.PC));
        return;
    }
    if (!FCommandSources.isEmpty() &&
        std::none_of(FCommandSources.cbegin(), FCommandSources.cend(),
                     [this](const QHostAddress& A) { return FPresence.FromThisWorkstation(A); })) {
        Q_EMIT RuhezustandRefused(
            AUser.Name,
            QStringLiteral("Der Befehl wird nicht gesendet: Die Arbeitsstationen nehmen Befehle "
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

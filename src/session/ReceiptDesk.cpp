#include "ReceiptDesk.h"

#include "LogListe.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "Protocol.h"
#include "Sealing.h"

#include <QFileInfo>
#include <cmath>

TReceiptDesk::TReceiptDesk(const TSessionParts& AParts, const TPresence& APresence,
                           TUdpEndpoint& AReplies, QObject* AParent)
    : QObject(AParent)
    , FParts(AParts)
    , FPresence(APresence)
    , FReplies(AReplies)
{
    qRegisterMetaType<TMessageItem>();
    qRegisterMetaType<TAcceptedMessage>();
}

void TReceiptDesk::Datagram(const TDatagram& ADatagram)
{
    if (FPresence.StandByS() || ADatagram.TruncatedS)
        return;
    const auto text = Protocol::DecodeDatagram(ADatagram.Data);
    if (!text)
        return;
    TMessageItem item = MessageItemFromText(*text);
    item.Generation = FPresence.Generation();
    item.PeerIP = ADatagram.Peer;
    Receive(item);
}

void TReceiptDesk::Receive(const TMessageItem& AArrived)
{
    // A sealed message is opened first; one that cannot be opened, or is not for this user,
    // is dropped without a receipt.
    const TSealing::TOpened opened = FParts.Sealing.Open(AArrived);
    if (opened.Trust == TSealing::TTrust::Refused) {
        const QString from = AArrived.PCR.toUpper() + QLatin1Char('|') + AArrived.UserNameR;
        if (opened.Why == QLatin1String("plain") && !AArrived.PCR.isEmpty() &&
            !FPlainRefusedFrom.contains(from)) {
            FPlainRefusedFrom.insert(from);
            Q_EMIT Notice(tr("%1 (%2) hat unverschlüsselt geschrieben; der "
                             "Administrator erlaubt nur verschlüsselte Nachrichten. "
                             "Die Nachricht wurde nicht angenommen.")
                              .arg(AArrived.NameR.isEmpty() ? AArrived.UserNameR : AArrived.NameR,
                                   AArrived.PCR));
        }
        Q_EMIT Refused(AArrived, TConversation::TRefusal::NotOpened);
        return;
    }
    TMessageItem item = AArrived;
    item.MsgText = opened.Text;
    const QString receipt =
        Protocol::BuildReceipt(FParts.Values.PCName, item.MsgIDR, opened.ReceiptSeal);
    // The memory of messages received lives in the data folder, known by the first message.
    FRecent.SetFileName(FParts.Values.AppDataDir + QLatin1String(TRecentMessages::FileName));
    const quint16 portEmpfang = FParts.Endpoints.Config().PortEmpfang;
    const qint64 nowMs = std::llround(FParts.Clock.Now() * 86400000.0);
    if (FRecent.Known(item.UserNameR, item.PCR, item.MsgIDR, item.MsgText, nowMs)) {
        // Its sender did not hear the first receipt: it hears this one. The message is filed
        // and made known once.
        FReplies.SendTo(item.PeerIP, portEmpfang, receipt);
        FRecent.WriteNoted();
        Q_EMIT CopyAnswered(item);
        return;
    }
    if (const TConversation::TRefusal refusal = Check(item);
        refusal != TConversation::TRefusal::None) {
        // Dropped without a receipt: the sender learns that it did not arrive.
        Q_EMIT Refused(item, refusal);
        return;
    }
    TAcceptedMessage accepted;
    accepted.Sender.UserName = item.UserNameR;
    accepted.Sender.Name = item.NameR;
    accepted.Sender.PC = item.PCR;
    // A sender that is not verified says so in front of the text, in the log, on the screen
    // and in the voice, and cannot rename the conversation.
    accepted.Warning = TSealing::Warning(opened.Trust);
    if (!accepted.Warning.isEmpty())
        item.MsgText = accepted.Warning + item.MsgText;
    accepted.Zeit = FParts.Clock.Now();
    // What the receipt promises is written down first: it survives the program being killed
    // before the log is saved. Where it cannot be written, no receipt goes: the sender's
    // copies and its outbox try again.
    const std::optional<quint64> noted = FParts.Logs.NoteReceived(
        accepted.Sender, item.MsgText, accepted.Zeit, !accepted.Warning.isEmpty());
    if (!noted) {
        if (!FCannotStoreS) {
            FCannotStoreS = true;
            Q_EMIT Notice(tr("Quillon kann empfangene Nachrichten nicht speichern: In "
                             "den Ordner %1 lässt sich nicht schreiben (voll oder "
                             "schreibgeschützt). Bis das behoben ist, werden "
                             "Nachrichten nicht bestätigt; die Absender versuchen es "
                             "später wieder.")
                              .arg(FParts.Values.AppDataDir));
        }
        Q_EMIT Refused(item, TConversation::TRefusal::CannotStore);
        return;
    }
    FCannotStoreS = false;
    FRecent.Note(item.UserNameR, item.PCR, item.MsgIDR, item.MsgText, nowMs);
    FReplies.SendTo(item.PeerIP, portEmpfang, receipt);
    // The memory's file after the receipt: the receipt promises only what the journal holds.
    FRecent.WriteNoted();
    FSeen.insert(TLogListe::Key(accepted.Sender));
    accepted.Item = item;
    accepted.Noted = *noted;
    Q_EMIT Accepted(accepted);
}

TConversation::TRefusal TReceiptDesk::Check(const TMessageItem& AItem)
{
    // A message comes from somebody somewhere, and says something within what a sender may
    // send; the bare "QL1" is nobody's.
    if (AItem.UserNameR.isEmpty() || AItem.PCR.isEmpty() || AItem.MsgText.isEmpty())
        return TConversation::TRefusal::Malformed;
    if (Protocol::TextCharacters(AItem.MsgText) > Protocol::MaxMessageLength)
        return TConversation::TRefusal::TooLong;
    // A new conversation is one without a log: none accepted in this run, no file from before.
    TUserListeRec sender;
    sender.UserName = AItem.UserNameR;
    sender.PC = AItem.PCR;
    const bool isNew = !FSeen.contains(TLogListe::Key(sender)) &&
                       !QFileInfo::exists(FParts.Logs.LogFileName(sender));
    // A colleague who announces himself where he writes from, or whom the directory names, is
    // not shut out by a flood of made-up senders.
    const bool known = FPresence.KnownSenders().IsKnown(AItem.PCR, AItem.UserNameR, AItem.PeerIP);
    switch (FLimits.Allow(AItem.PeerIP, isNew, FTime.Ms(), known)) {
    case TSenderLimits::TVerdict::Accept:
        return TConversation::TRefusal::None;
    case TSenderLimits::TVerdict::TooMany:
        return TConversation::TRefusal::TooMany;
    default:
        return TConversation::TRefusal::TooManyNew;
    }
}

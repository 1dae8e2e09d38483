/*
 * Sends one text to many recipients as separate messages through a pool of reusable senders. Send
 * builds the list of results and a queue of indexes into it, StartNext gives queued entries to
 * idle slots, and Ended books an outcome and queues another StartNext. A slot number ties a sender
 * in FSenders to its entry in FSlotOf, so both lists must grow together. FDone counts settled
 * results; when it reaches the size of FResults, Finish speaks the summary and emits Finished.
 */
#include "GroupSend.h"

#include "Announcer.h"
#include "Conversation.h"
#include "Einstellungen.h"
#include "LaterDelivery.h"
#include "LogListe.h"
#include "MessageSender.h"
#include "Presence.h"
#include "ProcessValues.h"
#include "Protocol.h"
#include "Sealing.h"
#include "UdpEndpoints.h"

#include <QCoreApplication>
#include <QSet>

TGroupSend::TGroupSend(const TSessionParts& AParts, const TPresence& APresence, quint16 APortText,
                       QObject* AParent)
    : QObject(AParent)
    , FParts(AParts)
    , FPresence(APresence)
    , FPortText(APortText)
    , FReceiptWaitMs(TMessageSender::ReceiptTimeoutMs)
{
}

TGroupSend::~TGroupSend() = default;

QString TGroupSend::Summary(int ADelivered, int ATotal, int AAbsent)
{
    if (ADelivered == ATotal && ATotal == 1)
        return QCoreApplication::translate("TGroupSend", "An den einen Empfänger zugestellt");
    if (ADelivered == ATotal)
        return QCoreApplication::translate("TGroupSend", "An alle %1 zugestellt").arg(ATotal);
    QStringList missed;
    if (AAbsent > 0)
        missed << QCoreApplication::translate("TGroupSend", "%1 nicht angemeldet").arg(AAbsent);
    // What is neither delivered nor absent, messages refused for their key included, counts as not
    // reached: 11 delivered of 14 with 2 absent leaves 14 - 11 - 2 = 1.
    if (ATotal - ADelivered - AAbsent > 0)
        missed << QCoreApplication::translate("TGroupSend", "%1 nicht erreicht")
                      .arg(ATotal - ADelivered - AAbsent);
    return QCoreApplication::translate("TGroupSend", "An %1 von %2 zugestellt; %3")
        .arg(ADelivered)
        .arg(ATotal)
        .arg(missed.join(QStringLiteral(", ")));
}

QString TGroupSend::Marker(int ACount)
{
    return QCoreApplication::translate("TGroupSend", "[An %1 Empfänger]").arg(ACount);
}

int TGroupSend::KeepForLater(const QList<TResult>& AResults, TLaterDelivery& ALater)
{
    int failed = 0;
    for (const TResult& result : AResults)
        if (result.MayWait() && !ALater.Add(result.User, result.Text, result.MsgID))
            ++failed;
    return failed;
}

bool TGroupSend::Send(const QList<TUserListeRec>& ARecipients, const QString& AText,
                      const QList<TUserListeRec>& AAbsent)
{
    if (FRunning || FPresence.StandByS())
        return false;
    const QString text = OutgoingText(AText);
    if (text.isEmpty())
        return false;
    FText = text;
    FResults.clear();
    FWaiting.clear();
    QSet<QString> seen;
    const quint32 tick = FParts.Clock.Tick();
    int absent = 0;
    // Recipients come first, so somebody named in both lists is taken as present and the absent
    // entry is dropped as a duplicate.
    for (const QList<TUserListeRec>* list : {&ARecipients, &AAbsent})
        for (const TUserListeRec& user : *list) {
            const QString key = UserKey(user);
            if (user.PC.isEmpty() || seen.contains(key))
                continue;
            seen.insert(key);
            TResult result;
            result.User = user;
            result.Text = FText;
            // An identifier of its own for each: two recipients may share a computer.
            result.MsgID = Protocol::MsgIdFromTick(tick + static_cast<quint32>(FResults.size()));
            result.Absent = list == &AAbsent;
            if (result.Absent)
                ++absent;
            else
                FWaiting.push_back(static_cast<int>(FResults.size()));
            FResults << result;
        }
    // With nobody present there is nothing to start; two empty lists end here too, as 0 equals 0.
    if (FResults.size() == absent)
        return false;
    FRunning = true;
    // Absent recipients get no end of their own, so they count as done from the start: with 12
    // present and 2 absent the first Progress is 3 of 14.
    FDone = absent;
    const int slots = qMin(Parallel, static_cast<int>(FWaiting.size()));
    // Senders are kept for later sends and added just where slots are short: 40 recipients make
    // 32, and a following send to 5 adds none.
    while (FSenders.size() < slots) {
        auto* sender = new TMessageSender(FParts.Endpoints.UdpS1Text(), FParts.Resolver,
                                          FParts.Clock, FPortText, this);
        const int slot = static_cast<int>(FSenders.size());
        connect(sender, &TMessageSender::Finished, this,
                [this, slot](bool ADelivered) { Ended(slot, ADelivered); });
        FSenders << sender;
        FSlotOf << -1;
    }
    for (TMessageSender* sender : std::as_const(FSenders))
        sender->SetReceiptWaitMs(FReceiptWaitMs);
    // This may emit Finished before Send returns, when each message is for the own workstation or
    // refused.
    StartNext();
    return true;
}

QString TGroupSend::FiledText() const
{
    return Marker(FResults.size()) + QLatin1String("\r\n") + FText;
}

void TGroupSend::StartNext()
{
    for (int slot = 0; slot < FSenders.size() && FRunning; ++slot) {
        // FRunning is tested again because a Progress listener may have called Abort, which ends
        // the send.
        while (FSlotOf.at(slot) < 0 && !FWaiting.empty() && FRunning) {
            const int index = FWaiting.front();
            FWaiting.pop_front();
            TResult& result = FResults[index];
            const TUserListeRec& user = result.User;
            // The own workstation needs no network.
            if (IsOwnWorkstation(FParts.Values, user)) {
                result.Delivered = true;
                FParts.Logs.AddMessage(user, true, FiledText(), FParts.Clock.Now());
                ++FDone;
                Q_EMIT Progress(FDone, FResults.size());
                continue;
            }
            const TSealing::TOutgoing out =
                FParts.Sealing.Outgoing({FParts.Values.LoginName, FParts.Settings.Name,
                                         FParts.Values.PCName, FText, result.MsgID},
                                        user.UserName, user.PC, user.Name);
            if (!out.Refusal.isEmpty()) {
                // The reason makes MayWait false, so KeepForLater leaves this one out; the slot
                // stays idle and takes the next entry.
                result.Why = out.Refusal;
                ++FDone;
                Q_EMIT Progress(FDone, FResults.size());
                continue;
            }
            // Taken before Start, so that an end reported within that call would find its result.
            FSlotOf[slot] = index;
            FSenders.at(slot)->Start({user.PC, user.UserName, result.MsgID, out.Datagram,
                                      FPresence.DropsCopies(user), out.ReceiptProof});
        }
    }
    // StartNext calls still queued after an abort find FRunning false and do not finish a second
    // time.
    if (FRunning && FWaiting.empty() && FDone == FResults.size())
        Finish();
}

void TGroupSend::Ended(int ASlot, bool ADelivered)
{
    // An end for an idle slot is ignored, so that no message is counted twice.
    const int index = FSlotOf.value(ASlot, -1);
    if (index < 0)
        return;
    FSlotOf[ASlot] = -1;
    TResult& result = FResults[index];
    result.Delivered = ADelivered;
    if (ADelivered)
        FParts.Logs.AddMessage(result.User, false, FiledText(), FParts.Clock.Now());
    ++FDone;
    Q_EMIT Progress(FDone, FResults.size());
    // The next one goes from the event loop: a sender that ended must not start again inside
    // its own signal.
    QMetaObject::invokeMethod(this, &TGroupSend::StartNext, Qt::QueuedConnection);
}

void TGroupSend::ReceiptWork(const TReceiptItem& AItem)
{
    if (!FRunning)
        return;
    for (int slot = 0; slot < FSenders.size(); ++slot)
        if (FSlotOf.at(slot) >= 0)
            FSenders.at(slot)->Receipt(AItem.AckPC, AItem.AckID, AItem.Seal);
}

void TGroupSend::Abort()
{
    if (!FRunning)
        return;
    // The waiting ones are settled first as undelivered, so nothing is left to start: with 40
    // present and 32 in flight, FDone rises by 8 here and by one more for each sender that ends.
    FDone += static_cast<int>(FWaiting.size());
    FWaiting.clear();
    for (int slot = 0; slot < FSenders.size(); ++slot)
        if (FSlotOf.at(slot) >= 0)
            FSenders.at(slot)->Abort(); // each ends as not delivered
    if (FRunning && FDone == FResults.size())
        Finish();
}

void TGroupSend::Finish()
{
    // Cleared first, so that listeners of Finished already see IsSending as false.
    FRunning = false;
    int delivered = 0;
    int absent = 0;
    for (const TResult& result : std::as_const(FResults)) {
        delivered += result.Delivered ? 1 : 0;
        absent += result.Absent ? 1 : 0;
    }
    const QString summary = Summary(delivered, FResults.size(), absent);
    // As after any send: the message went out.
    if (delivered > 0)
        FParts.Announcer.Ton(TSound::sOutgoing);
    FParts.Announcer.SpeakText(summary, true);
    Q_EMIT Finished(FResults, summary);
}

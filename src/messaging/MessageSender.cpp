/*
 * Carries one message from the name lookup to its receipt and reports the end through Finished.
 * Start notes which receipt to expect and asks the resolver; once an address comes, the datagram
 * goes out and the wait begins. Resend repeats the datagram where copies are allowed, Receipt
 * checks what comes back, and every outcome runs through Finish, which clears the state.
 * FGeneration ties a lookup's answer to the send that asked for it.
 */
#include "MessageSender.h"

TMessageSender::TMessageSender(TUdpEndpoint& AUdpS1Text, TNameResolver& AResolver,
                               const TClock& AClock, quint16 APortText, QObject* AParent)
    : QObject(AParent)
    , FUdpS1Text(AUdpS1Text)
    , FResolver(AResolver)
    , FClock(AClock)
    , FPortText(APortText)
{
    // A coarse timer may end up to 5 % early; the receipt wait is never cut short.
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Finish(false); });
    FResendTimer.setTimerType(Qt::PreciseTimer);
    FResendTimer.setSingleShot(true);
    connect(&FResendTimer, &QTimer::timeout, this, &TMessageSender::Resend);
}

void TMessageSender::Start(const TOutgoing& AOutgoing)
{
    if (FIsSending)
        return;
    FIsSending = true;
    FEmpfangenS = false;
    FErwarteterAckPC = AOutgoing.PC;
    FErwarteteAckID = AOutgoing.MsgID;
    FCopiesS = AOutgoing.CopiesS;
    FReceiptProof = AOutgoing.ReceiptProof;
    const quint64 generation = ++FGeneration;
    const QString datagram = AOutgoing.Datagram;
    FResolver.Resolve(AOutgoing.PC, AOutgoing.UserName,
                      [this, generation, datagram](const QHostAddress& A) {
                          if (generation != FGeneration || !FIsSending)
                              return; // aborted meanwhile
                          if (A.isNull() || !FUdpS1Text.SendTo(A, FPortText, datagram)) {
                              Finish(false);
                              return;
                          }
                          FSentTo = A;
                          FSentAt = FClock.Tick();
                          FSentTimer.start();
                          FDatagram = datagram;
                          FSendCount = 1;
                          // The wait begins only after the datagram has left, so a slow name
                          // lookup does not use it up.
                          FTimer.start(FReceiptWaitMs);
                          if (FCopiesS)
                              FResendTimer.start(ResendAtMs[0]);
                      });
}

void TMessageSender::Resend()
{
    // FSendCount includes the first datagram, so with four copies it ends at 5.
    if (!FIsSending || !FCopiesS || !FTimer.isActive() ||
        FSendCount > static_cast<int>(ResendAtMs.size()))
        return;
    // A copy that cannot be sent is as good as lost: the wait goes on for the others.
    FUdpS1Text.SendTo(FSentTo, FPortText, FDatagram);
    ++FSendCount;
    if (FSendCount <= static_cast<int>(ResendAtMs.size())) {
        // Counted from the first datagram, so a late timer does not push the later copies back:
        // after a copy at 410 ms the next one waits 490 ms, to go at 900.
        const qint64 elapsed = FSentTimer.elapsed();
        FResendTimer.start(static_cast<int>(qMax<qint64>(0, ResendAtMs[FSendCount - 1] - elapsed)));
    }
}

void TMessageSender::Receipt(const QString& AAckPC, const QString& AAckID, const QString& ASeal)
{
    // FTimer runs only once the datagram is out, so a receipt that comes during the name lookup is
    // ignored.
    if (!FIsSending || !FTimer.isActive())
        return;
    if (AAckPC.compare(FErwarteterAckPC, Qt::CaseInsensitive) != 0 ||
        AAckID.compare(FErwarteteAckID, Qt::CaseInsensitive) != 0)
        return;
    // Of a sealed message only its recipient can prove the opening; the address proves
    // nothing that a neighbour could not forge.
    if (FReceiptProof && !FReceiptProof(ASeal))
        return;
    FEmpfangenS = true;
    FRoundTrip = TickDiff(FClock.Tick(), FSentAt);
    FRoundTripUs = FSentTimer.nsecsElapsed() / 1000;
    Finish(true);
}

void TMessageSender::Abort()
{
    if (FIsSending)
        Finish(false);
}

void TMessageSender::Finish(bool ADelivered)
{
    FTimer.stop();
    FResendTimer.stop();
    FDatagram.clear();
    ++FGeneration;
    FIsSending = false;
    FErwarteterAckPC.clear();
    FErwarteteAckID.clear();
    FReceiptProof = nullptr;
    // Emitted last, with the state already cleared, so that a slot may call Start for the next
    // message at once.
    Q_EMIT Finished(ADelivered);
}

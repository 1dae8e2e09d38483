#pragma once

#include "Clock.h"
#include "NameResolver.h"
#include "UdpEndpoint.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

// One message in flight: the datagram goes to the recipient's computer name, and the send
// counts as delivered only when the matching receipt arrives within 2500 ms. While no receipt
// has come, the same datagram (same identifier) goes again a few times within the wait to a
// recipient that files a message it already has only once, so that one lost datagram, the
// message or its receipt, does not fail the send. The wait is a state, not a loop: the program goes
// on handling everything else meanwhile.
class TMessageSender : public QObject {
    Q_OBJECT
public:
    static constexpr int ReceiptTimeoutMs = 2500;
    // When the copies go, in milliseconds after the first.
    static constexpr std::array<int, 4> ResendAtMs{400, 900, 1500, 2000};

    TMessageSender(TUdpEndpoint& AUdpS1Text, TNameResolver& AResolver, const TClock& AClock,
                   quint16 APortText, QObject* AParent = nullptr);

    // One message to send.
    struct TOutgoing {
        QString PC;       // the recipient's computer name, or an IPv4 address
        QString UserName; // the recipient's login: two computers may share a name
        QString MsgID;
        QString Datagram;
        // Copies within the wait, for a recipient that announces that it files a copy only
        // once; a plain peer would file each copy as a new message.
        bool CopiesS = false;
        // A sealed message: only a receipt whose seal passes this counts, from wherever it
        // comes. Empty for a plain one, whose receipt counts by its PC and identifier.
        std::function<bool(const QString& ASeal)> ReceiptProof = nullptr;
    };

    bool IsSending() const { return FIsSending; }
    // Sends the datagram to the recipient and waits for the receipt carrying its identifier.
    // Nothing while a send runs.
    void Start(const TOutgoing& AOutgoing);
    // A receipt: completes the send when its PC and identifier match (letter case ignored),
    // from whichever address it comes (a recipient may have several), and for a sealed message
    // when its seal proves the opening.
    void Receipt(const QString& AAckPC, const QString& AAckID, const QString& ASeal = {});
    // Suspend or close: a send in flight fails at once.
    void Abort();
    // How long a send waits for its receipt (ReceiptTimeoutMs; tests shorten it).
    void SetReceiptWaitMs(int AMs) { FReceiptWaitMs = AMs; }

    QString ErwarteterAckPC() const { return FErwarteterAckPC; }
    QString ErwarteteAckID() const { return FErwarteteAckID; }
    bool EmpfangenS() const { return FEmpfangenS; }
    // Milliseconds from the datagram leaving to the receipt, for the last delivered message.
    quint32 LastRoundTripMs() const { return FRoundTrip; }
    // The same in microseconds, measured on the monotonic clock.
    qint64 LastRoundTripUs() const { return FRoundTripUs; }
    // How many times the datagram of the last send went out (1 without a copy).
    int LastSendCount() const { return FSendCount; }

Q_SIGNALS:
    // The send ended: delivered, or not (no address, the send failed, no receipt in time, aborted).
    void Finished(bool ADelivered);

private:
    void Finish(bool ADelivered);
    void Resend();

    TUdpEndpoint& FUdpS1Text;
    TNameResolver& FResolver;
    const TClock& FClock;
    quint16 FPortText;
    QTimer FTimer;
    QTimer FResendTimer;
    QString FDatagram;
    bool FCopiesS = false;
    int FReceiptWaitMs = ReceiptTimeoutMs;
    int FSendCount = 0;
    bool FIsSending = false;
    bool FEmpfangenS = false;
    QString FErwarteterAckPC;
    QString FErwarteteAckID;
    QHostAddress FSentTo; // where the message went; its copies go there too
    std::function<bool(const QString&)> FReceiptProof;
    quint32 FSentAt = 0;
    quint32 FRoundTrip = 0;
    QElapsedTimer FSentTimer;
    qint64 FRoundTripUs = 0;
    quint64 FGeneration = 0; // tells a stale name resolution from the current send
};

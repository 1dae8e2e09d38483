#pragma once

#include "Protocol.h"

#include "UdpEndpoint.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

// Work items: what a read handler takes from a datagram, with the generation of queued network
// work at the time it was read.
struct TPresenceItem {
    qint32 Generation = 0;
    QString Data; // the whole datagram text
    QHostAddress PeerIP;
    QHostAddress Destination; // where it was sent: a broadcast address or this workstation's
    quint32 AgeMs = 0;        // how long it waited before it was read
};

struct TMessageItem {
    qint32 Generation = 0;
    QHostAddress PeerIP;
    QString UserNameR;
    QString NameR;
    QString PCR;
    QString MsgText;
    QString MsgIDR;
    std::optional<Protocol::TSealed> Sealed; // a sealed message: its text is in here
};

// The work item of a message datagram's text, as the listener reads it: a sealed message's
// fields by their exact places, its text left to the opening.
TMessageItem MessageItemFromText(const QString& AText);

struct TReceiptItem {
    qint32 Generation = 0;
    QHostAddress PeerIP;
    QString AckPC;
    QString AckID;
    QString Seal; // the proof of a sealed message's receipt
};

struct TCommandItem {
    qint32 Generation = 0;
    QHostAddress PeerIP;
    QString Cmd;
    QString Sek;
    QString Text; // the whole datagram, for its signature
};

// The owner of the network state: it tells the generation and stand-by guard and does the work.
class TUdpWorkHandler {
public:
    virtual ~TUdpWorkHandler() = default;
    // The current generation of queued network work; raised on suspend and on resume.
    virtual qint32 UdpQueueGeneration() const = 0;
    // True while the workstation suspends or the program leaves: no datagram is handled.
    virtual bool StandByS() const = 0;
    // Called only for items whose generation is current and while not standing by.
    virtual void PresenceWork(const TPresenceItem& AItem) = 0;
    // Around each turn that reads presence datagrams (each then goes to PresenceWork).
    virtual void PresenceTurn(bool AStarted) { (void)AStarted; }
    virtual void MessageWork(const TMessageItem& AItem) = 0;
    virtual void ReceiptWork(const TReceiptItem& AItem) = 0;
    virtual void CommandWork(const TCommandItem& AItem) = 0;
};

// Ports and local address of the five endpoints; tests bind to loopback and free ports.
struct TUdpConfig {
    QHostAddress BindAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 PortBefehl = 18180;
    quint16 PortListe = 18181;
    quint16 PortText = 18182;
    quint16 PortEmpfang = 18183;
};

// The four listeners and the presence sender. Every datagram is decoded into a work item and
// handed to the handler on the main thread, or dropped silently.
class TUdpEndpoints : public QObject {
    Q_OBJECT
public:
    TUdpEndpoints(TUdpWorkHandler& AHandler, const TUdpConfig& AConfig, QObject* AParent = nullptr);

    // Opens the endpoints in the order commands, presence listener, presence sender, receipts,
    // messages; returns how many could be opened. CloseAll closes the messages first.
    int OpenAll();
    void CloseAll();
    // Whether messages and their receipts can reach this program: both ports are its own. On a
    // computer with several logon sessions, another session's program may hold them.
    bool CanReceiveMessages() const { return FUdpS1Text.Active() && FUdpS1Empfang.Active(); }
    // Opens the receipt and message ports where they are not open yet (their holder has gone);
    // returns CanReceiveMessages().
    bool OpenMessagePorts();

    TUdpEndpoint& UdpS1Befehl() { return FUdpS1Befehl; }
    TUdpEndpoint& UdpS1Liste() { return FUdpS1Liste; }
    TUdpEndpoint& UdpC1Liste() { return FUdpC1Liste; }
    TUdpEndpoint& UdpS1Text() { return FUdpS1Text; }
    TUdpEndpoint& UdpS1Empfang() { return FUdpS1Empfang; }
    const TUdpConfig& Config() const { return FConfig; }

    // The read handlers: decode one datagram and run its work item.
    void UdpS1BefehlUDPRead(const TDatagram& ADatagram);
    void UdpS1ListeUDPRead(const TDatagram& ADatagram);
    void UdpS1TextUDPRead(const TDatagram& ADatagram);
    void UdpS1EmpfangUDPRead(const TDatagram& ADatagram);

private:
    // Runs the work item only while its generation is current and the program is not standing by.
    template <typename TItem, typename TWork>
    void Run(const TItem& AItem, TWork AWork);
    // Steps shared by every read handler up to decoding; nothing when the datagram is dropped.
    std::optional<QString> Accept(const TDatagram& ADatagram) const;

    TUdpWorkHandler& FHandler;
    TUdpConfig FConfig;
    TUdpEndpoint FUdpS1Befehl;
    TUdpEndpoint FUdpS1Liste;
    TUdpEndpoint FUdpC1Liste;
    TUdpEndpoint FUdpS1Text;
    TUdpEndpoint FUdpS1Empfang;
};

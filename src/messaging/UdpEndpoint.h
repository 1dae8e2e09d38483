#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QSocketNotifier;

// One received datagram and what the system told of it.
struct TDatagram {
    QByteArray Data;
    QHostAddress Peer; // the sender's IPv4 address
    QHostAddress
        Destination; // the address it was sent to (a broadcast address, say); null if unknown
    bool TruncatedS = false; // longer than the receive limit, and cut
    quint32 AgeMs = 0;       // how long it waited in the system's queue before it was read
};

// One UDP socket of the program, read on the main thread (or, with a reader, on a thread of its
// own). Received datagrams are handed out one at a time; a port that cannot be bound leaves the
// endpoint closed, never fails harder. Sending is safe from any thread while it is open.
class TUdpEndpoint : public QObject {
    Q_OBJECT
public:
    explicit TUdpEndpoint(const QString& AName, QObject* AParent = nullptr);
    ~TUdpEndpoint() override;

    // Local address and port (0: any free port), and whether sending to broadcast addresses is
    // allowed. AShareAddress lets other sockets of this machine bind the same port as well.
    void Configure(const QHostAddress& ABindAddress, quint16 APort, bool ABroadcastS,
                   bool AShareAddress);
    // From the next Open on, every datagram goes to AReader on a thread that reads only this
    // socket and waits for nothing else; nothing is signalled then. Close ends that thread.
    void SetReader(std::function<void(const TDatagram&)> AReader) { FReader = std::move(AReader); }
    // Binds the socket; false when the port cannot be bound.
    bool Open();
    // Closes the socket; datagrams not yet read are discarded.
    void Close();
    bool Active() const;
    quint16 LocalPort() const;
    QString Name() const { return FName; }

    // Sends AText as UTF-8 from this endpoint's socket; false when the send failed.
    bool SendTo(const QHostAddress& AHost, quint16 APort, const QString& AText);

Q_SIGNALS:
    void DatagramReceived(const TDatagram& ADatagram);
    // Around each turn of reading, which hands over up to a batch of datagrams one by one:
    // work that need not follow every single datagram can wait for the turn's end.
    void ReadTurnStarted();
    void ReadTurnEnded();

private:
    void ReadPending();
    // Reads one waiting datagram into ADatagram through ABuffer; false when none waits (or the
    // socket is closed). AErrorS: what was read was an error reported for an earlier send.
    bool ReadOne(QByteArray& ABuffer, TDatagram& ADatagram, bool& AErrorS);
    void ReaderLoop();
    // Hands up to a batch of waiting datagrams to AHandler, one by one.
    void ReadBatchTo(QByteArray& ABuffer, const std::function<void(const TDatagram&)>& AHandler);

    QString FName;
    QHostAddress FBindAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 FPort = 0;
    bool FBroadcastS = false;
    bool FShareAddress = false;
    // Read by a reader thread and by senders on other threads; set only while none of them
    // can be using it (a message port's reader ends before its own socket closes).
    std::atomic<int> FSocket = -1;
    QSocketNotifier* FNotifier = nullptr;
    std::function<void(const TDatagram&)> FReader;
    std::thread FReaderThread;
    int FWake = -1; // an event descriptor that ends the reader thread
};

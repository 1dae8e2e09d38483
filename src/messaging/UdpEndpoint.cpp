#include "UdpEndpoint.h"

#include "Protocol.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <sys/socket.h>

namespace {
// Datagrams read in one go before the event loop gets its turn again, so that a flood of
// datagrams never freezes the window.
constexpr int ReadBatch = 64;
} // namespace

TUdpEndpoint::TUdpEndpoint(const QString& AName, QObject* AParent)
    : QObject(AParent)
    , FName(AName)
{
}

TUdpEndpoint::~TUdpEndpoint()
{
    Close();
}

void TUdpEndpoint::Configure(const QHostAddress& ABindAddress, quint16 APort, bool ABroadcastS,
                             bool AShareAddress)
{
    FBindAddress = ABindAddress;
    FPort = APort;
    FBroadcastS = ABroadcastS;
    FShareAddress = AShareAddress;
}

bool TUdpEndpoint::Open()
{
    Close();
    FSocket = new QUdpSocket(this);
    const QAbstractSocket::BindMode mode =
        FShareAddress ? QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint
                      : QAbstractSocket::DefaultForPlatform;
    if (!FSocket->bind(FBindAddress, FPort, mode)) {
        delete FSocket;
        FSocket = nullptr;
        return false;
    }
    const int broadcast = FBroadcastS ? 1 : 0;
    ::setsockopt(static_cast<int>(FSocket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST,
                 &broadcast, sizeof(broadcast));
    connect(FSocket, &QUdpSocket::readyRead, this, &TUdpEndpoint::ReadPending);
    return true;
}

void TUdpEndpoint::Close()
{
    if (FSocket == nullptr)
        return;
    // Closing may happen inside this socket's own read signal: free it once control is back.
    FSocket->disconnect(this);
    FSocket->close();
    FSocket->deleteLater();
    FSocket = nullptr;
}

bool TUdpEndpoint::Active() const
{
    return FSocket != nullptr;
}

quint16 TUdpEndpoint::LocalPort() const
{
    return FSocket != nullptr ? FSocket->localPort() : 0;
}

bool TUdpEndpoint::SendTo(const QHostAddress& AHost, quint16 APort, const QString& AText)
{
    if (FSocket == nullptr || AHost.isNull())
        return false;
    const QByteArray data = AText.toUtf8();
    return FSocket->writeDatagram(data, AHost, APort) == data.size();
}

void TUdpEndpoint::ReadPending()
{
    FReadScheduledS = false;
    Q_EMIT ReadTurnStarted();
    // Every call reads at least once, also when nothing seems to wait: the socket announces the
    // next datagram only after its last announcement was answered by a read, and a stale one
    // arrives after a batch that a later turn has drained.
    for (int i = 0; i < ReadBatch; ++i) {
        // The socket may be closed by a handler (suspend, close); check it on every turn.
        if (FSocket == nullptr)
            break;
        const QNetworkDatagram datagram = FSocket->receiveDatagram(Protocol::MaxDatagramSize + 1);
        if (!datagram.isValid())
            break; // nothing more waiting
        const QByteArray data = datagram.data();
        const bool truncated = data.size() > Protocol::MaxDatagramSize;
        Q_EMIT DatagramReceived(truncated ? data.left(Protocol::MaxDatagramSize) : data,
                                datagram.senderAddress(), truncated);
    }
    if (FSocket != nullptr && FSocket->hasPendingDatagrams() && !FReadScheduledS) {
        FReadScheduledS = true;
        QTimer::singleShot(0, this, &TUdpEndpoint::ReadPending);
    }
    Q_EMIT ReadTurnEnded();
}

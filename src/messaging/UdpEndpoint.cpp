#include "UdpEndpoint.h"

#include "Protocol.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Datagrams read in one go before the event loop (or the reader's check for its end) gets its
// turn again, so that a flood of datagrams never freezes the window.
constexpr int ReadBatch = 64;
// An age beyond this is a jump of the system's clock, not a wait.
constexpr qint64 MaxAgeMs = 3600 * 1000;

sockaddr_in SocketAddress(const QHostAddress& AHost, quint16 APort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(APort);
    address.sin_addr.s_addr = htonl(AHost.toIPv4Address());
    return address;
}

// Milliseconds from the kernel's receive time stamp (the wall clock) to now.
quint32 AgeOf(const timespec& AStamp)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ms = (static_cast<qint64>(now.tv_sec) - AStamp.tv_sec) * 1000 +
                      (static_cast<qint64>(now.tv_nsec) - AStamp.tv_nsec) / 1000000;
    return ms < 0 || ms > MaxAgeMs ? 0 : static_cast<quint32>(ms);
}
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
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    const int broadcast = FBroadcastS ? 1 : 0;
    if (FShareAddress)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    const sockaddr_in address = SocketAddress(FBindAddress, FPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return false;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof(broadcast));
    // Each datagram comes with the address it was sent to and the time it arrived.
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof(one));
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof(one));
    FSocket = fd;
    if (FReader) {
        FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (FWake < 0) {
            ::close(fd);
            FSocket = -1;
            return false;
        }
        FReaderThread = std::thread(&TUdpEndpoint::ReaderLoop, this);
        return true;
    }
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TUdpEndpoint::ReadPending);
    return true;
}

void TUdpEndpoint::Close()
{
    if (FSocket < 0)
        return;
    if (FReaderThread.joinable()) {
        // The reader finishes the datagram in hand and ends; only then does the socket go.
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t woken = ::write(FWake, &one, sizeof(one));
        FReaderThread.join();
        ::close(FWake);
        FWake = -1;
    }
    if (FNotifier != nullptr) {
        // Closing may happen inside this socket's own read turn: the notifier goes once control
        // is back, and no longer watches anything meanwhile.
        FNotifier->setEnabled(false);
        FNotifier->disconnect(this);
        FNotifier->deleteLater();
        FNotifier = nullptr;
    }
    ::close(FSocket);
    FSocket = -1;
}

bool TUdpEndpoint::Active() const
{
    return FSocket >= 0;
}

quint16 TUdpEndpoint::LocalPort() const
{
    if (FSocket < 0)
        return 0;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool TUdpEndpoint::SendTo(const QHostAddress& AHost, quint16 APort, const QString& AText)
{
    bool ok = false;
    AHost.toIPv4Address(&ok);
    if (FSocket < 0 || !ok)
        return false;
    const QByteArray data = AText.toUtf8();
    const sockaddr_in address = SocketAddress(AHost, APort);
    const ssize_t sent = ::sendto(FSocket, data.constData(), static_cast<size_t>(data.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    return sent == data.size();
}

void TUdpEndpoint::ReadPending()
{
    Q_EMIT ReadTurnStarted();
    // The notifier reports again while datagrams wait, so a turn reads at most a batch.
    QByteArray buffer(Protocol::MaxDatagramSize + 1, Qt::Uninitialized);
    ReadBatchTo(buffer, [this](const TDatagram& ADatagram) { Q_EMIT DatagramReceived(ADatagram); });
    Q_EMIT ReadTurnEnded();
}

void TUdpEndpoint::ReadBatchTo(QByteArray& ABuffer,
                               const std::function<void(const TDatagram&)>& AHandler)
{
    for (int i = 0; i < ReadBatch; ++i) {
        // The socket may be closed by a handler (suspend, close); ReadOne checks it every time.
        TDatagram datagram;
        bool error = false;
        if (!ReadOne(ABuffer, datagram, error))
            break;
        if (!error)
            AHandler(datagram);
    }
}

void TUdpEndpoint::ReaderLoop()
{
    QByteArray buffer(Protocol::MaxDatagramSize + 1, Qt::Uninitialized);
    pollfd watched[2] = {{FSocket, POLLIN, 0}, {FWake, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        // A batch at a time, so that a flood does not keep Close waiting.
        ReadBatchTo(buffer, FReader);
    }
}

bool TUdpEndpoint::ReadOne(QByteArray& ABuffer, TDatagram& ADatagram, bool& AErrorS)
{
    AErrorS = false;
    if (FSocket < 0)
        return false;
    sockaddr_in peer{};
    iovec io{ABuffer.data(), static_cast<size_t>(ABuffer.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof(peer);
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    const ssize_t size = ::recvmsg(FSocket, &message, 0);
    if (size < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false; // nothing more waiting
        AErrorS = true;   // an error reported for an earlier send; it is consumed now
        return true;
    }
    ADatagram.Peer = QHostAddress(ntohl(peer.sin_addr.s_addr));
    ADatagram.TruncatedS = size > Protocol::MaxDatagramSize || (message.msg_flags & MSG_TRUNC) != 0;
    ADatagram.Data = ABuffer.left(qMin<qsizetype>(size, Protocol::MaxDatagramSize));
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            memcpy(&info, CMSG_DATA(c), sizeof(info));
            ADatagram.Destination = QHostAddress(ntohl(info.ipi_addr.s_addr));
        } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            memcpy(&stamp, CMSG_DATA(c), sizeof(stamp));
            ADatagram.AgeMs = AgeOf(stamp);
        }
    }
    return true;
}

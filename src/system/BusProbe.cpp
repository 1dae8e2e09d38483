#include "BusProbe.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket of the first Unix address of a bus address list; empty for anything else.
// AAbstract: the name lies in the abstract namespace.
QByteArray UnixSocket(const QString& AAddress, bool& AAbstract)
{
    for (const QString& address : AAddress.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!address.startsWith(QLatin1String("unix:")))
            continue;
        for (const QString& pair : address.mid(5).split(QLatin1Char(','))) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            if (key == QLatin1String("path") || key == QLatin1String("abstract")) {
                AAbstract = key == QLatin1String("abstract");
                // Values may carry %-escapes.
                return QByteArray::fromPercentEncoding(value.toUtf8());
            }
        }
        return {};
    }
    return {};
}

} // namespace

bool BusAnswers(const QString& AAddress, int ATimeoutMs)
{
    bool abstract = false;
    const QByteArray path = UnixSocket(AAddress, abstract);
    if (path.isEmpty() || path.size() + 2 > static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socklen_t length = offsetof(sockaddr_un, sun_path) + path.size();
    if (abstract) {
        std::memcpy(address.sun_path + 1, path.constData(), static_cast<size_t>(path.size()));
        length += 1;
    } else {
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    }
    QDeadlineTimer deadline(ATimeoutMs);
    bool answers = true;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno != EINPROGRESS) {
        ::close(fd); // nothing listens: clients fail at once on their own
        return true;
    }
    // The first step of every connection: a NUL byte and an authentication request, which the
    // daemon answers with a line (OK, REJECTED or ERROR) as soon as it runs.
    const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " +
                             QByteArray::number(static_cast<qulonglong>(::getuid())).toHex() +
                             "\r\n";
    qsizetype sent = 0;
    QByteArray reply;
    while (true) {
        pollfd fds{fd, static_cast<short>(sent < hello.size() ? POLLOUT : POLLIN), 0};
        const int left = static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
        if (::poll(&fds, 1, left) <= 0) {
            answers = false; // no answer in time
            break;
        }
        if (sent < hello.size()) {
            const ssize_t n = ::send(fd, hello.constData() + sent,
                                     static_cast<size_t>(hello.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN)
                break; // refused on the way: clients will fail at once too
            sent += qMax<ssize_t>(0, n);
            continue;
        }
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            reply.append(buffer, n);
            if (reply.contains('\n'))
                break; // a line: the daemon runs
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        break; // closed or broken: clients learn so at once too
    }
    ::close(fd);
    return answers;
}

void AvoidDeafBuses(int ATimeoutMs)
{
    const struct {
        const char* Variable;
        const char* Default;
    } buses[] = {{"DBUS_SESSION_BUS_ADDRESS", nullptr},
                 {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/var/run/dbus/system_bus_socket"}};
    for (const auto& bus : buses) {
        QString address = qEnvironmentVariable(bus.Variable);
        if (address.isEmpty() && bus.Default != nullptr)
            address = QString::fromLatin1(bus.Default);
        if (!address.isEmpty() && !BusAnswers(address, ATimeoutMs))
            qputenv(bus.Variable, "unix:path=/nonexistent/quillon-deaf-bus");
    }
}

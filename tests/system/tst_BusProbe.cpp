/*
 * Checks BusAnswers and AvoidDeafBuses against small bus daemons made by the test. Each TFakeBus
 * listens on a socket file in a temporary folder and serves one connection on a thread, either
 * silent or with an answer to the first line it gets. The tests hand over the address and a time
 * limit in milliseconds, then judge the result, the time taken or the changed environment.
 */
#include "BusProbe.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
// A bus daemon of the test's own on a Unix socket: it takes one connection and either never
// answers or answers the authentication request as a daemon does.
class TFakeBus {
public:
    // Binding and listening are done before the thread starts, so a client can connect as soon as
    // the constructor returns. APath must leave room in sun_path for the closing zero, which comes
    // from the zeroed address.
    TFakeBus(const QByteArray& APath, bool AAnswers)
    {
        (void)!::pipe(FStop);
        FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path, APath.constData(), static_cast<size_t>(APath.size()));
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(FSocket, 4);
        FThread = std::thread([this, AAnswers] {
            // Fails when the destructor shuts the socket down before anyone has connected; the
            // thread then simply ends.
            const int client = ::accept(FSocket, nullptr, nullptr);
            if (client < 0)
                return;
            if (AAnswers) {
                char buffer[256];
                QByteArray request;
                // The request may arrive in pieces, so reading goes on until the line is complete
                // or the client is gone.
                while (!request.contains('\n')) {
                    const ssize_t n = ::read(client, buffer, sizeof(buffer));
                    if (n <= 0)
                        break;
                    request.append(buffer, n);
                }
                (void)!::write(client, "OK 0123456789abcdef\r\n", 21);
            }
            // Holds the connection, reading nothing more, until the test ends.
            char byte;
            (void)!::read(FStop[0], &byte, 1);
            ::close(client);
        });
    }
    // The thread may be waiting in either of two places: the byte in the pipe wakes it while it
    // holds a connection, the shutdown while it is still in accept. Without both, the join could
    // wait forever.
    ~TFakeBus()
    {
        (void)!::write(FStop[1], "x", 1);
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        // The pipe is closed after this, since the thread may read from it until it ends.
        FThread.join();
        ::close(FStop[0]);
        ::close(FStop[1]);
    }

private:
    int FStop[2] = {-1, -1};
    int FSocket = -1;
    std::thread FThread;
};
} // namespace

class TestBusProbe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void DeafAndLivelyBuses()
    {
        QTemporaryDir dir;
        const QByteArray deafPath = QFile::encodeName(dir.filePath(QStringLiteral("deaf")));
        const QByteArray livelyPath = QFile::encodeName(dir.filePath(QStringLiteral("lively")));
        TFakeBus deaf(deafPath, false);
        TFakeBus lively(livelyPath, true);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!BusAnswers(QStringLiteral("unix:path=") + QString::fromUtf8(deafPath), 300));
        // The deaf bus must use up its limit of 300 ms; 10 ms are allowed for rounding.
        QVERIFY(timer.elapsed() >= 290);
        // What follows the comma is not part of the path, and the quick answer must be noticed.
        QVERIFY(BusAnswers(QStringLiteral("unix:path=%1,guid=1").arg(QString::fromUtf8(livelyPath)),
                           5000));
        // Nothing that listens, and what is not a Unix socket: left to the library.
        QVERIFY(
            BusAnswers(QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("none")), 300));
        QVERIFY(BusAnswers(QStringLiteral("tcp:host=127.0.0.1,port=1"), 300));
    }

    void DeafSessionBusIsLeftAside()
    {
        QTemporaryDir dir;
        const QByteArray deafPath = QFile::encodeName(dir.filePath(QStringLiteral("bus")));
        TFakeBus deaf(deafPath, false);
        const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + deafPath);
        AvoidDeafBuses(300);
        const QByteArray after = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Put back before the check, because a failing QVERIFY leaves the function and the changed
        // address would stay for the whole process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", before);
        // Removing the address is not enough: a different one must take its place.
        QVERIFY(!after.isEmpty() && !after.contains(deafPath));
    }
};

QUILLON_TEST(TestBusProbe)
#include "tst_BusProbe.moc"

/*
 * Passes Unix signals through a process-wide pipe: the handler writes the signal number as one
 * byte, and ReadPipe, called from the event loop, reads it and emits Received.
 */
#include "UnixSignals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int Pipe[2] = {-1, -1};

void Handler(int ASignal)
{
    const unsigned char byte = static_cast<unsigned char>(ASignal);
    const ssize_t written = ::write(Pipe[1], &byte, 1);
    (void)written;
}
} // namespace

TUnixSignals::TUnixSignals(std::initializer_list<int> ASignals, QObject* AParent)
    : QObject(AParent)
{
    // Non-blocking at both ends: ReadPipe stops at an empty pipe instead of hanging, and the
    // handler cannot block on a full one.
    if (Pipe[0] < 0 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TUnixSignals::ReadPipe);
    for (const int sig : ASignals) {
        struct sigaction action = {};
        action.sa_handler = Handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

TUnixSignals::~TUnixSignals() = default;

void TUnixSignals::ReadPipe()
{
    unsigned char byte = 0;
    while (::read(Pipe[0], &byte, 1) == 1)
        Q_EMIT Received(byte);
}

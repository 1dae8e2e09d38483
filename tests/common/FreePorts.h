#pragma once

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUdpSocket>

// Four consecutive UDP ports free on the loopback addresses the tests use (127.0.0.1 for the
// workstation under test, 127.0.0.2 for its peer).
inline quint16 FreePorts()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto base =
            static_cast<quint16>(20000 + 4 * QRandomGenerator::global()->bounded(10000));
        bool free = true;
        for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
            for (quint16 port = base; port < base + 4 && free; ++port) {
                QUdpSocket probe;
                free = probe.bind(QHostAddress(QString::fromLatin1(address)), port);
            }
        }
        if (free)
            return base;
    }
    return 0;
}

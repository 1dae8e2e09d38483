#pragma once

#include "FormFixture.h"

#include <QNetworkDatagram>

// A second workstation "PCB" (user bert) on 127.0.0.2, speaking the protocol by hand.
class TFakePeer {
public:
    explicit TFakePeer(TFormFixture& AForm)
        : Form(AForm)
    {
        const QHostAddress me(QStringLiteral("127.0.0.2"));
        Befehl.bind(me, AForm.BasePort);
        Text.bind(me, AForm.BasePort + 2);
        Empfang.bind(me, AForm.BasePort + 3);
        Liste.bind(me, 0);
    }
    // Announces bert on PCB, so the window knows where PCB is.
    void Announce(const QByteArray& AStatus = "0")
    {
        Liste.writeDatagram("QL1|bert|Bert|PCB|" + AStatus + "|1|09:00:00|1|2",
                            QHostAddress::LocalHost, Form.BasePort + 1);
    }
    // Sends a message datagram from PCB's message port.
    void SendMessage(const QByteArray& AData)
    {
        Text.writeDatagram(AData, QHostAddress::LocalHost, Form.BasePort + 2);
    }
    void SendReceipt(const QByteArray& AData)
    {
        Empfang.writeDatagram(AData, QHostAddress::LocalHost, Form.BasePort + 3);
    }
    void SendCommand(const QByteArray& AData)
    {
        Text.writeDatagram(AData, QHostAddress::LocalHost, Form.BasePort);
    }
    // The next datagram on a socket, within AMs.
    static QByteArray Next(QUdpSocket& ASocket, int AMs = 5000)
    {
        if (!QTest::qWaitFor([&] { return ASocket.hasPendingDatagrams(); }, AMs))
            return {};
        return ASocket.receiveDatagram().data();
    }
    TUserListeRec Record() const
    {
        TUserListeRec rec;
        rec.PC = QStringLiteral("PCB");
        rec.UserName = QStringLiteral("bert");
        rec.Name = QStringLiteral("Bert");
        return rec;
    }

    TFormFixture& Form;
    QUdpSocket Befehl, Text, Empfang, Liste;
};

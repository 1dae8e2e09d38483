#pragma once

#include "Protocol.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

// A workstation on a loopback address of its own: it takes the message datagrams that come to
// its message port, keeps their texts and identifiers, and answers each with a receipt naming
// its PC, sent to the receipt port on 127.0.0.1, unless it is silent (switched off).
class TAnsweringPeer {
public:
    TAnsweringPeer(const QString& AAddress, const QString& APC, quint16 ATextPort,
                   quint16 AReceiptPort)
        : Address(AAddress)
        , PC(APC)
    {
        if (!Socket.bind(QHostAddress(Address), ATextPort))
            qFatal("cannot bind %s", qPrintable(Address));
        QObject::connect(&Socket, &QUdpSocket::readyRead, [this, AReceiptPort] {
            while (Socket.hasPendingDatagrams()) {
                const Protocol::TMessage message =
                    Protocol::ParseMessage(QString::fromUtf8(Socket.receiveDatagram().data()));
                Texts << message.Text;
                Ids << message.MsgID;
                if (Answers)
                    Socket.writeDatagram(Protocol::BuildReceipt(PC, message.MsgID).toUtf8(),
                                         QHostAddress::LocalHost, AReceiptPort);
            }
        });
    }
    TAnsweringPeer(const TAnsweringPeer&) = delete;
    TAnsweringPeer& operator=(const TAnsweringPeer&) = delete;

    const QString Address;
    const QString PC;
    QUdpSocket Socket;
    bool Answers = true;
    QStringList Texts;
    QStringList Ids;
};

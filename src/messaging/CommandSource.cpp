/*
 * Decides by the IPv4 source address whether a command is heard, and reads the list of addresses
 * that overrides the subnet test.
 */
#include "CommandSource.h"

#include <QRegularExpression>

bool CommandSourceAllowed(const QHostAddress& APeer, const TNetworkInterfaceList& AInterfaces,
                          const QList<QHostAddress>& AAllowed)
{
    bool ok = false;
    const quint32 peer = APeer.toIPv4Address(&ok);
    if (!ok)
        return false;
    // A list that is not empty replaces the subnet test: a neighbour that is not on it is refused.
    if (!AAllowed.isEmpty()) {
        for (const QHostAddress& allowed : AAllowed)
            if (allowed.toIPv4Address() == peer)
                return true;
        return false;
    }
    bool inSubnet = false;
    for (const TNetworkInterface& iface : AInterfaces) {
        if (!iface.IsInterfaceUp)
            continue;
        const quint32 addr = QHostAddress(iface.AddrIP).toIPv4Address();
        const quint32 mask = QHostAddress(iface.SubnetMask).toIPv4Address();
        if (mask != 0 && (peer & mask) == (addr & mask)) {
            inSubnet = true;
            break;
        }
    }
    return inSubnet;
}

QList<QHostAddress> ParseAddressList(const QString& AText)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QList<QHostAddress> result;
    for (const QString& part : AText.split(separators, Qt::SkipEmptyParts)) {
        const QHostAddress address(part);
        if (!address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol)
            result << address;
    }
    return result;
}

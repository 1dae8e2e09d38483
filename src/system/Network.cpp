/*
 * Reads the machine's IPv4 addresses, masks, gateways and hardware addresses from the system and
 * works out where broadcasts go. GetBroadcastList joins two views of the getifaddrs data:
 * interfaces with their flags and computed broadcast addresses, and adapters with the hardware
 * address from sysfs. SelectBroadcastList matches the two by the text of the address. Numeric
 * addresses are kept in host byte order until IPv4ToText writes them, so masks apply as plain bit
 * operations. The computer and login names are looked up here as well.
 */
#include "Network.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Gives 0 for a null pointer or another address family. getifaddrs may leave the mask or broadcast
// pointer null, and such a value then reads as 0.0.0.0.
quint32 HostOrder(const sockaddr* AAddr)
{
    if (AAddr == nullptr || AAddr->sa_family != AF_INET)
        return 0;
    return ntohl(reinterpret_cast<const sockaddr_in*>(AAddr)->sin_addr.s_addr);
}

// The device an address belongs to: an address with a label ("eth0:1") names its device before
// the colon, and the system's tables know only the device.
QString DeviceOf(const QString& AInterface)
{
    const qsizetype colon = AInterface.indexOf(QLatin1Char(':'));
    // A colon at the very start would leave an empty device name, so such a text stays whole.
    return colon > 0 ? AInterface.left(colon) : AInterface;
}

// The hardware address of an interface from sysfs, as "00-1A-..."; empty if it has none.
QString ReadInterfaceMac(const QString& AInterface)
{
    QFile file(QStringLiteral("/sys/class/net/") + DeviceOf(AInterface) +
               QStringLiteral("/address"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll()).trimmed();
    if (text.isEmpty())
        return {};
    QList<quint8> bytes;
    for (const QString& part : text.split(QLatin1Char(':'))) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // A part such as "1ff" is valid hexadecimal but too large for a byte. One bad part
        // discards the whole address, so a shortened one is never returned.
        if (!ok || value > 0xFF)
            return {};
        bytes << static_cast<quint8>(value);
    }
    return MacToText(bytes.constData(), static_cast<int>(bytes.size()));
}

// The default gateway per interface from the kernel's routing table.
QString ReadDefaultGateway(const QString& AInterface)
{
    QFile file(QStringLiteral("/proc/net/route"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Starts at 1 because the first line of the table holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cols = lines.at(i).simplified().split(' ');
        // simplified() turns the tabs and padding between columns into single blanks. The empty
        // piece after the last newline has fewer than four columns and drops out here.
        if (cols.size() < 4 || QString::fromLatin1(cols.at(0)) != DeviceOf(AInterface))
            continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        const uint dest = cols.at(1).toUInt(&ok1, 16);
        const uint gw = cols.at(2).toUInt(&ok2, 16);
        const uint flags = cols.at(3).toUInt(&ok3, 16);
        // RTF_UP | RTF_GATEWAY; the table holds addresses in network byte order as written.
        if (ok1 && ok2 && ok3 && dest == 0 && (flags & 0x3u) == 0x3u) {
            const QString text = IPv4ToText(ntohl(gw));
            return IsEmptyIP(text) ? QString() : text;
        }
    }
    return {};
}

} // namespace

QString IPv4ToText(quint32 AAddr)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((AAddr >> 24) & 0xFF)
        .arg((AAddr >> 16) & 0xFF)
        .arg((AAddr >> 8) & 0xFF)
        .arg(AAddr & 0xFF);
}

QString MacToText(const quint8* ABytes, int ACount)
{
    // Each byte is padded to two digits, so 0x0A becomes "0A" and not "A".
    QStringList parts;
    for (int i = 0; i < ACount; ++i)
        parts << QStringLiteral("%1").arg(ABytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

bool IsEmptyIP(const QString& AText)
{
    return AText.isEmpty() || AText == QLatin1String("0.0.0.0");
}

TNetworkInterface MakeNetworkInterface(quint32 AAddr, quint32 AMask, quint32 ALimitedBroadcast,
                                       bool AUp, bool ABroadcast, bool ALoopback,
                                       bool APointToPoint, bool AMulticast)
{
    TNetworkInterface result;
    result.AddrIP = IPv4ToText(AAddr);
    result.SubnetMask = IPv4ToText(AMask);
    result.AddrNet = IPv4ToText(AAddr & AMask);
    result.AddrLimitedBroadcast = IPv4ToText(ALimitedBroadcast);
    result.AddrDirectedBroadcast = IPv4ToText((AAddr & AMask) | ~AMask);
    result.IsInterfaceUp = AUp;
    result.BroadcastSupport = ABroadcast;
    result.IsLoopback = ALoopback;
    result.IsPointToPoint = APointToPoint;
    result.IsMulticastSupported = AMulticast;
    return result;
}

bool GetNetworkInterfaces(TNetworkInterfaceList& AList)
{
    AList.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    // The list has an entry per address, not per device, so a device with two IPv4 addresses
    // yields two records. Entries without an address or of another family, such as IPv6, are
    // passed over.
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET)
            continue;
        const unsigned flags = it->ifa_flags;
        const quint32 limited =
            (flags & IFF_BROADCAST) != 0 ? HostOrder(it->ifa_broadaddr) : 0xFFFFFFFFu;
        AList << MakeNetworkInterface(HostOrder(it->ifa_addr), HostOrder(it->ifa_netmask), limited,
                                      (flags & IFF_UP) != 0, (flags & IFF_BROADCAST) != 0,
                                      (flags & IFF_LOOPBACK) != 0, (flags & IFF_POINTOPOINT) != 0,
                                      (flags & IFF_MULTICAST) != 0);
    }
    freeifaddrs(list);
    return !AList.isEmpty();
}

bool GetNetworkAdapters(TNetworkAdapterList& AList)
{
    AList.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET)
            continue;
        TNetworkAdapter adapter;
        adapter.IP = IPv4ToText(HostOrder(it->ifa_addr));
        if (IsEmptyIP(adapter.IP))
            continue;
        adapter.SubnetMask = IPv4ToText(HostOrder(it->ifa_netmask));
        if (IsEmptyIP(adapter.SubnetMask))
            adapter.SubnetMask.clear();
        adapter.AdapterName = QString::fromLocal8Bit(it->ifa_name);
        // The interface name serves as the description too. DhcpIP stays empty, since none of the
        // sources read here names the DHCP server.
        adapter.Description = adapter.AdapterName;
        adapter.GatewayIP = ReadDefaultGateway(adapter.AdapterName);
        adapter.MAC = ReadInterfaceMac(adapter.AdapterName);
        AList << adapter;
    }
    // The names in the list become invalid here; fromLocal8Bit has already copied them.
    freeifaddrs(list);
    return !AList.isEmpty();
}

TBroadcastList SelectBroadcastList(const TNetworkInterfaceList& AInterfaces,
                                   const TNetworkAdapterList& AAdapters, bool AllowDuplicates)
{
    TBroadcastList result;
    QStringList taken;
    for (const TNetworkInterface& iface : AInterfaces) {
        if (!iface.IsInterfaceUp || !iface.BroadcastSupport || iface.IsLoopback)
            continue;
        if (!AllowDuplicates && taken.contains(iface.AddrDirectedBroadcast))
            continue;
        QString mac;
        for (const TNetworkAdapter& adapter : AAdapters) {
            if (adapter.IP.compare(iface.AddrIP, Qt::CaseInsensitive) == 0) {
                mac = adapter.MAC;
                break;
            }
        }
        // Leaves before the broadcast address is marked as taken, so a later interface on the same
        // network that does have a hardware address can still be chosen.
        if (mac.isEmpty())
            continue;
        result << TBroadcastRec{iface.AddrIP, iface.SubnetMask, iface.AddrDirectedBroadcast, mac};
        if (!AllowDuplicates)
            taken << iface.AddrDirectedBroadcast;
    }
    return result;
}

void GetBroadcastList(bool AllowDuplicates, TBroadcastList& AList)
{
    AList.clear();
    TNetworkInterfaceList interfaces;
    if (!GetNetworkInterfaces(interfaces))
        return;
    TNetworkAdapterList adapters;
    // The result needs no check: with an empty adapter list no interface finds a hardware address,
    // and the selection comes out empty.
    GetNetworkAdapters(adapters);
    AList = SelectBroadcastList(interfaces, adapters, AllowDuplicates);
}

QString GetComputerName()
{
    char buffer[261] = {};
    // The last byte is withheld from gethostname, so the zeroed buffer stays terminated even if a
    // long name is cut off.
    if (gethostname(buffer, sizeof(buffer) - 1) != 0)
        return {};
    QString name = QString::fromLocal8Bit(buffer);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.toUpper();
}

QString GetLoginName()
{
    // Goes by the effective user id, not by an environment variable. The record lies in storage
    // that a later call may overwrite, so the name is copied out at once.
    const passwd* pw = getpwuid(geteuid());
    if (pw == nullptr || pw->pw_name == nullptr)
        return {};
    return QString::fromLocal8Bit(pw->pw_name);
}

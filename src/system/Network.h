#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One IPv4 address of one network adapter, as the system's adapter view reports it.
struct TNetworkAdapter {
    QString IP;
    QString SubnetMask; // empty when the system reports 0.0.0.0
    QString GatewayIP;  // the adapter's default gateway; empty if none
    QString DhcpIP;     // the DHCP server that configured it; empty where unknown
    QString AdapterName;
    QString Description;
    QString MAC; // "00-1A-2B-3C-4D-5E"; empty when the adapter has no hardware address
};
using TNetworkAdapterList = QList<TNetworkAdapter>;

// One IPv4 interface as the socket layer reports it.
struct TNetworkInterface {
    QString AddrIP;
    QString SubnetMask;
    QString AddrNet;               // address AND mask
    QString AddrLimitedBroadcast;  // the broadcast address the system reports
    QString AddrDirectedBroadcast; // (address AND mask) OR (NOT mask)
    bool IsInterfaceUp = false;
    bool BroadcastSupport = false;
    bool IsLoopback = false;
    bool IsPointToPoint = false;
    bool IsMulticastSupported = false;
};
using TNetworkInterfaceList = QList<TNetworkInterface>;

// One broadcast target: the local address, its mask, where to send, and the owning adapter's MAC.
struct TBroadcastRec {
    QString IP;
    QString SubnetMask;
    QString BroadcastIP;
    QString MAC;
};
using TBroadcastList = QList<TBroadcastRec>;

// Fills AList from the system; true when it holds at least one entry.
bool GetNetworkAdapters(TNetworkAdapterList& AList);
// Fills AList from the system; true when the query worked and found at least one interface.
bool GetNetworkInterfaces(TNetworkInterfaceList& AList);
// The broadcast targets of this workstation, computed afresh from the system.
void GetBroadcastList(bool AllowDuplicates, TBroadcastList& AList);
// The selection behind GetBroadcastList, on given lists: interfaces that are up, can broadcast
// and are not loopback, whose address the adapter list knows with a hardware address; without
// AllowDuplicates only the first interface of each directed broadcast address.
TBroadcastList SelectBroadcastList(const TNetworkInterfaceList& AInterfaces,
                                   const TNetworkAdapterList& AAdapters, bool AllowDuplicates);

// Builds an interface record from address, mask and flags, computing network and broadcast.
TNetworkInterface MakeNetworkInterface(quint32 AAddr, quint32 AMask, quint32 ALimitedBroadcast,
                                       bool AUp, bool ABroadcast, bool ALoopback,
                                       bool APointToPoint, bool AMulticast);

// Bytes as upper-case hexadecimal pairs joined by "-".
QString MacToText(const quint8* ABytes, int ACount);
// True for the empty text and for "0.0.0.0".
bool IsEmptyIP(const QString& AText);
// Dotted-decimal form of an address given in host byte order.
QString IPv4ToText(quint32 AAddr);

// The computer name: the short host name (before the first dot) in upper case; empty on failure.
QString GetComputerName();
// The login name of the process's user; empty on failure.
QString GetLoginName();

#pragma once

#include "Network.h"

#include <QHostAddress>
#include <QList>
#include <QString>

// Unsigned remote commands are obeyed only from the workstation's own network: the source
// address must lie in the subnet of one of its IPv4 interfaces that are up (the loopback
// included, for tools on the same machine). Where an administrator lists addresses, exactly
// those are obeyed, wherever they are (an administrator's tool on another subnet).
bool CommandSourceAllowed(const QHostAddress& APeer, const TNetworkInterfaceList& AInterfaces,
                          const QList<QHostAddress>& AAllowed);

// Addresses of an administrator's list, separated by blanks, commas or semicolons; entries that
// are not IPv4 addresses are left out.
QList<QHostAddress> ParseAddressList(const QString& AText);

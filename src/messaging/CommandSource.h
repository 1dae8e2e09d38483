#pragma once

#include "Network.h"

#include <QHostAddress>
#include <QList>
#include <QString>

// Remote commands are obeyed only from the workstation's own network: the source address must
// lie in the subnet of one of its IPv4 interfaces that are up (the loopback included, for tools
// on the same machine). An administrator may narrow the sources further to listed addresses.
bool CommandSourceAllowed(const QHostAddress& APeer, const TNetworkInterfaceList& AInterfaces,
                          const QList<QHostAddress>& AAllowed);

// Addresses of an administrator's list, separated by blanks, commas or semicolons; entries that
// are not IPv4 addresses are left out.
QList<QHostAddress> ParseAddressList(const QString& AText);

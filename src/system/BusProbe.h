#pragma once

#include <QString>

// Whether the D-Bus daemon at AAddress (a bus address as DBUS_SESSION_BUS_ADDRESS gives it)
// answers the first step of a connection within ATimeoutMs. Only Unix sockets are tried: an
// address of another kind, or one whose socket is missing (every client fails on it at once),
// counts as answering.
bool BusAnswers(const QString& AAddress, int ATimeoutMs);

// A session or system bus that takes connections and never answers would hold the program at
// its first use for good, wherever that use is (the D-Bus library waits without a limit). Run
// before anything connects: such a bus is replaced, for this process, by an address that fails
// at once, so the program goes on without it.
void AvoidDeafBuses(int ATimeoutMs = 1500);

#pragma once

#include <functional>

class TAnnouncer;
class TClock;
class TLogListe;
class TNameResolver;
class TOwnStatus;
class TSealing;
class TUdpEndpoints;
class TUserListe;
struct TEinstellungen;
struct TProcessValues;

// What the duties of a running program share. Everything belongs to the program's owner and
// outlives the objects that are given it.
struct TSessionParts {
    const TProcessValues& Values;
    const TClock& Clock;
    TEinstellungen& Settings;
    TOwnStatus& Status;
    TUserListe& Users;
    TLogListe& Logs;
    TUdpEndpoints& Endpoints;
    TNameResolver& Resolver;
    TAnnouncer& Announcer;
    TSealing& Sealing;
    // Whether the window is hidden in the tray.
    std::function<bool()> InTray;
};

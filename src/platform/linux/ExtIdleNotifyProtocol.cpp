// The protocol's interface tables as wayland-scanner writes them, compiled with C linkage. The
// client header declares every table extern first, so that C++ gives the definitions external
// linkage; the tables are marked hidden only after that declaration, which GCC notes and
// ignores.
#include "ext-idle-notify-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "ext-idle-notify-v1-protocol.c"
}
#pragma GCC diagnostic pop

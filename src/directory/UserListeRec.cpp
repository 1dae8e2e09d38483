#include "UserListeRec.h"

QString StatusText(TStatusMode AMode)
{
    switch (AMode) {
    case TStatusMode::smOnline:
        return QStringLiteral("Online");
    case TStatusMode::smOffline:
        return QStringLiteral("Offline");
    case TStatusMode::smAway:
        return QStringLiteral("Abwesend");
    case TStatusMode::smBusy:
        return QStringLiteral("Beschäftigt");
    }
    return {};
}

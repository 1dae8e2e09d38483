/*
 * Keeps the status words as literals marked for translation under the context TStatusWords, the
 * same one StatusText looks them up in; under another context it would find no translation.
 */
#include "UserListeRec.h"

#include <QCoreApplication>

const char* StatusWord(TStatusMode AMode)
{
    switch (AMode) {
    case TStatusMode::smOnline:
        return QT_TRANSLATE_NOOP("TStatusWords", "Online");
    case TStatusMode::smOffline:
        return QT_TRANSLATE_NOOP("TStatusWords", "Offline");
    case TStatusMode::smAway:
        return QT_TRANSLATE_NOOP("TStatusWords", "Abwesend");
    case TStatusMode::smBusy:
        return QT_TRANSLATE_NOOP("TStatusWords", "Beschäftigt");
    }
    return "";
}

QString StatusText(TStatusMode AMode)
{
    return QCoreApplication::translate("TStatusWords", StatusWord(AMode));
}

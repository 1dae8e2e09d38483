/*
 * Turns the user's settings and state into a notice that may speak and may also restore the window
 * or show a balloon, but never both of these.
 */
#include "IncomingNotice.h"
#include <QCoreApplication>

TIncomingNotice IncomingNotice(const QString& AName, const QString& AText, bool AReadAloudS,
                               bool ABusyS, bool AInTrayS, bool ARestoreS)
{
    TIncomingNotice notice;
    notice.Speak = AReadAloudS && !ABusyS;
    notice.Restore = AInTrayS && !ABusyS && ARestoreS;
    notice.Balloon = AInTrayS && !ABusyS && !ARestoreS;
    // Both values go in with one arg call, so a "%2" within the name stays plain text.
    notice.Spoken =
        QCoreApplication::translate("TIncomingNotice", "Nachricht von %1:\r\n%2").arg(AName, AText);
    notice.BalloonTitle =
        QCoreApplication::translate("TIncomingNotice", "Nachricht von %1").arg(AName);
    return notice;
}

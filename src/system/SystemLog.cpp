/*
 * Sends single lines to syslog, opening the connection on the first write and masking control
 * characters in each line.
 */
#include "SystemLog.h"

#include <QCoreApplication>

#include <syslog.h>

namespace SystemLog {

void Write(bool AWarning, const QString& ALine)
{
    // openlog keeps the pointer it is given instead of copying the text, so these bytes must
    // outlive every later syslog call.
    static const QByteArray ident = [] {
        const QString name = QCoreApplication::applicationName();
        return (name.isEmpty() ? QStringLiteral("Quillon") : name).toUtf8();
    }();
    static const bool opened = [] {
        ::openlog(ident.constData(), LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    // Control characters from a datagram never reach the log as such.
    QString line = ALine;
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    ::syslog(AWarning ? LOG_WARNING : LOG_NOTICE, "%s", line.toUtf8().constData());
}

} // namespace SystemLog

#pragma once

#include <QString>

// The system log (syslog, which the journal reads), where an administrator finds what remote
// commands were obeyed or refused and which keys changed, with the sender's address.
namespace SystemLog {

// One line under the program's name; AWarning for a refusal or a fault, else a notice.
void Write(bool AWarning, const QString& ALine);

} // namespace SystemLog

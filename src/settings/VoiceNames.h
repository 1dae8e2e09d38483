#pragma once

#include <QString>

// The pseudo-voice that speaks through the running screen reader (on this desktop: Orca), as the
// voice list and the settings name it.
inline QString ScreenReaderVoiceName()
{
    return QStringLiteral("ScreenReader (Orca)");
}
// Its name in settings written elsewhere or by earlier versions; still chooses it.
inline QString LegacyScreenReaderVoiceName()
{
    return QStringLiteral("ScreenReader (JAWS/NVDA)");
}

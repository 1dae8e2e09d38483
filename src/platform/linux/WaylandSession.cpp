#include "LinuxPlatform.h"

#include <QGuiApplication>
#include <QtGlobal>

bool IsWaylandSession()
{
    // The program may run through Xwayland (DISPLAY is set there too): the session is a Wayland
    // one all the same, and the X server sees only the input of X programs.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    return qEnvironmentVariable("XDG_SESSION_TYPE")
               .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

namespace {

// A Wayland desktop's windows: no program may look for or raise another's, and the program's
// own window takes the focus with a token the desktop handed over, which the toolkit's
// activation reads from XDG_ACTIVATION_TOKEN.
class TWaylandDesktopWindows final : public TNoDesktopWindows {
public:
    void TakeActivationToken(const QString& AToken) const override
    {
        qputenv("XDG_ACTIVATION_TOKEN", AToken.toUtf8());
    }
};

} // namespace

std::shared_ptr<const TDesktopWindows> MakeWaylandDesktopWindows()
{
    return std::make_shared<const TWaylandDesktopWindows>();
}

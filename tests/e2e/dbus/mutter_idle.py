"""python-dbusmock template: GNOME's idle monitor. GetIdletime answers 0 milliseconds until a
test replaces the method (the mock's AddMethod) to answer another idle time."""

BUS_NAME = "org.gnome.Mutter.IdleMonitor"
MAIN_OBJ = "/org/gnome/Mutter/IdleMonitor/Core"
MAIN_IFACE = "org.gnome.Mutter.IdleMonitor"
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [("GetIdletime", "", "t", "ret = dbus.UInt64(0)")])

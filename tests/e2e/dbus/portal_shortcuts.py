"""python-dbusmock template: the desktop portal's global shortcuts, as xdg-desktop-portal
offers them on a Wayland desktop. Each call returns a request object of its own naming and
answers on it a moment later, as an older portal does; the keys assigned are the preferred ones,
described as "Desktop: <preferred>". A test presses a key with the mock's EmitSignal of
"Activated" on the session /org/freedesktop/portal/desktop/session/mock/<session token>."""

import dbus

BUS_NAME = "org.freedesktop.portal.Desktop"
MAIN_OBJ = "/org/freedesktop/portal/desktop"
MAIN_IFACE = "org.freedesktop.portal.GlobalShortcuts"
SYSTEM_BUS = False

ANSWER_LATER = """
from gi.repository import GLib
def answer(mock=self, path=path, results=results):
    mock.EmitSignalDetailed('org.freedesktop.portal.Request', 'Response', 'ua{sv}',
                            [dbus.UInt32(0), dbus.Dictionary(results, signature='sv')],
                            {'path': path})
    return False
GLib.timeout_add(100, answer)
ret = dbus.ObjectPath(path)
"""

CREATE_SESSION = """
path = '/org/freedesktop/portal/desktop/request/mock/' + str(args[0].get('handle_token', 'r'))
session = '/org/freedesktop/portal/desktop/session/mock/' + str(args[0].get('session_handle_token', 's'))
results = {'session_handle': dbus.String(session, variant_level=1)}
""" + ANSWER_LATER

BIND_SHORTCUTS = """
path = '/org/freedesktop/portal/desktop/request/mock/' + str(args[3].get('handle_token', 'b'))
assigned = dbus.Array([dbus.Struct((str(i), dbus.Dictionary({
    'description': dbus.String(str(p.get('description', '')), variant_level=1),
    'trigger_description': dbus.String('Desktop: ' + str(p.get('preferred_trigger', '')), variant_level=1)},
    signature='sv'))) for i, p in args[1]], signature='(sa{sv})')
results = {'shortcuts': dbus.Array(assigned, signature='(sa{sv})', variant_level=1)}
""" + ANSWER_LATER


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {"version": dbus.UInt32(1)})
    mock.AddMethods(MAIN_IFACE, [
        ("CreateSession", "a{sv}", "o", CREATE_SESSION),
        ("BindShortcuts", "oa(sa{sv})sa{sv}", "o", BIND_SHORTCUTS),
    ])

"""Wayland sessions. A workstation under weston's headless compositor, with the window on Qt's
Wayland platform; and a session's desktop services, played by python-dbusmock on the
workstation's private session bus: the portal's global shortcuts bring the window back and stop
speech, GNOME's idle monitor sets the user away and back; without them the program says once
what is missing."""

import json
import os
import shutil
import unittest

import e2e_common

HERE = os.path.dirname(os.path.abspath(__file__))
PORTAL = os.path.join(HERE, "dbus", "portal_shortcuts.py")
MUTTER = os.path.join(HERE, "dbus", "mutter_idle.py")
WAYLAND_SESSION = os.path.join(HERE, "wayland-session.sh")
QT_WAYLAND = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
# The program's portal session, named by the first token it asks with.
SESSION = "/org/freedesktop/portal/desktop/session/mock/quillon1"
# A Wayland session as the login manager marks it; the window itself stays on Qt's offscreen
# platform here (the compositor's own test starts one).
WAYLAND = {"XDG_SESSION_TYPE": "wayland"}

PRESS = """
import dbus
bus = dbus.SessionBus()
portal = bus.get_object('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop')
portal.EmitSignal('org.freedesktop.portal.GlobalShortcuts', 'Activated', 'osta{sv}',
                  [dbus.ObjectPath(%r), %r, dbus.UInt64(0), dbus.Dictionary({}, signature='sv')],
                  dbus_interface='org.freedesktop.DBus.Mock')
"""

IDLE = """
import dbus
bus = dbus.SessionBus()
monitor = bus.get_object('org.gnome.Mutter.IdleMonitor', '/org/gnome/Mutter/IdleMonitor/Core')
monitor.AddMethod('org.gnome.Mutter.IdleMonitor', 'GetIdletime', '', 't', 'ret = dbus.UInt64(%d)',
                  dbus_interface='org.freedesktop.DBus.Mock')
"""


# The controls of the program's windows as the accessibility bus shows them: role and name.
CONTROLS = """
import gi, json, sys, time
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
def walk(node, found, depth=0):
    if node is None or depth > 30:
        return
    found.append([node.get_role_name(), node.get_name() or ''])
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), found, depth + 1)
found = []
deadline = time.time() + 15
while not found and time.time() < deadline:
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == 'Quillon':
            walk(app, found)
    if not found:
        time.sleep(0.5)
print(json.dumps(found))
"""


def status_of(event):
    fields = [p for p in event.get("data", "").split("|") if p]
    return fields[4] if len(fields) > 4 else ""


def write_settings(ws, text):
    os.makedirs(os.path.join(ws.config_dir, "Quillon"), exist_ok=True)
    with open(os.path.join(ws.config_dir, "Quillon", "Quillon.conf"), "w") as f:
        f.write("[General]\n" + text)


class WaylandDesktop(unittest.TestCase):
    def test_portal_keys_and_idle_monitor(self):
        with e2e_common.harness(1) as h:
            ws = h[0]
            write_settings(ws, "AutoAbwesend=1\nAbwesendMin=1\n")
            ws.start(env=WAYLAND, session_services=[PORTAL, MUTTER])
            e = ws.entry
            # Told once which keys the desktop assigned, the stop key first.
            notice = e.wait_for(lambda ev: ev.get("event") == "speak-request"
                                and "Wayland-Sitzung" in ev["text"], 10, "the session notice")
            self.assertIn("Statt zweimal Strg stoppt Desktop: CTRL+ALT+Insert die Sprachausgabe",
                          notice["text"])
            self.assertNotIn("abwesend", notice["text"])
            # The portal was given the three keys with their descriptions.
            calls = e2e_common.read_text(os.path.join(ws.root, "portal_shortcuts.log"))
            self.assertIn("BindShortcuts", calls)
            self.assertIn("Sprachausgabe stoppen", calls)

            # Hidden, the show key brings the window back; shown, the keys are not armed.
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "hidden")
            ws.session_call(PRESS % (SESSION, "show"))
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "brought back")
            self.assertTrue(e.request({"cmd": "state"}, "state")["visible"])
            e.drain()
            ws.session_call(PRESS % (SESSION, "unread"))
            ws.session_call(PRESS % ("/org/freedesktop/portal/desktop/session/mock/other", "show"))
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "hidden again")
            ws.session_call(PRESS % (SESSION, "stop-speech"))
            e.wait_event("speech-stopped", timeout=5)
            self.assertFalse(any(ev.get("event") == "hotkey" and ev.get("id") == 3 for ev in e.history))

            # Idle for longer than the minute: away within one beacon (3 s, and one answer late).
            ws.session_call(IDLE % 120000)
            e.wait_for(lambda ev: ev.get("event") == "broadcast" and status_of(ev) == "1", 8, "away")
            ws.session_call(IDLE % 500)
            e.wait_for(lambda ev: ev.get("event") == "broadcast" and status_of(ev) == "0", 8, "back")

    def test_without_portal_and_idle_monitor_said_once(self):
        with e2e_common.harness(1) as h:
            ws = h[0]
            write_settings(ws, "AutoAbwesend=1\nAbwesendMin=1\n")
            # A session bus with nothing of the desktop on it.
            ws.start(env=WAYLAND, session_services=["notification_daemon"])
            # (Said as soon as the desktop has answered, maybe before the start-up has ended.)
            notice = ws.entry.seen(lambda ev: ev.get("event") == "speak-request"
                                   and "Wayland-Sitzung" in ev["text"], 10, "the session notice")
            self.assertIn("keine globalen Tasten", notice["text"])
            self.assertIn("quillon --show", notice["text"])
            self.assertIn("Automatisch abwesend ist aus", notice["text"])
            # Otherwise nothing changes: online, and the window shows as always.
            ws.entry.wait_for(lambda ev: ev.get("event") == "broadcast" and status_of(ev) == "0", 5, "online")
            self.assertTrue(ws.entry.request({"cmd": "state"}, "state")["visible"])
            ws.stop()
            # The next start says nothing of it again.
            ws.start(env=WAYLAND, session_services=["notification_daemon"])
            ws.entry.wait_event("broadcast", timeout=5)
            ws.entry.wait_event("broadcast", timeout=5)
            self.assertFalse(any(ev.get("event") == "speak-request" and "Wayland-Sitzung" in ev["text"]
                                 for ev in ws.entry.history))
            # An action for the running instance, as a desktop's own shortcut runs it.
            code, _, _ = ws.run_once(["--unread"], env=WAYLAND)
            self.assertEqual(code, 0)
            ws.entry.wait_for(lambda ev: ev.get("event") == "speak-request"
                              and ev["text"].startswith("Ungelesen: "), 5, "the unread count")

    @unittest.skipUnless(shutil.which("weston") and os.path.exists(QT_WAYLAND)
                         and os.path.exists("/usr/libexec/at-spi-bus-launcher"),
                         "needs weston, Qt's Wayland platform and at-spi2-core")
    def test_a_workstation_under_weston(self):
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            a.start(wrapper=[WAYLAND_SESSION])
            b.start()
            state = a.entry.request({"cmd": "state"}, "state")
            self.assertEqual(state.get("platform"), "wayland", state)
            self.assertTrue(state["visible"])
            # Weston offers neither global keys for programs nor an idle time: said once.
            notice = a.entry.seen(lambda ev: ev.get("event") == "speak-request"
                                  and "Wayland-Sitzung" in ev["text"], 10, "the session notice")
            self.assertIn("keine globalen Tasten", notice["text"])
            self.assertIn("Automatisch abwesend ist aus", notice["text"])
            h.wait_all_see(2)
            # Its window's controls have names a screen reader can say.
            controls = json.loads(a.session_call(CONTROLS, timeout=30))
            names = {name for role, name in controls}
            self.assertIn("frame", {role for role, name in controls}, controls[:10])
            for wanted in ("Empfänger", "Senden"):
                self.assertTrue(any(n.startswith(wanted) for n in names), sorted(names))
            # Messages arrive both ways and are receipted.
            b.entry.send({"cmd": "send", "pc": "WS1", "text": "Hallo Wayland"})
            self.assertTrue(b.entry.wait_event("send-result", timeout=5)["delivered"])
            self.assertEqual(a.entry.wait_event("message")["text"], "Hallo Wayland")
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Hallo zurück"})
            self.assertTrue(a.entry.wait_event("send-result", timeout=5)["delivered"])
            self.assertEqual(b.entry.wait_event("message")["text"], "Hallo zurück")
            # Without a tray the window goes to the task bar; a desktop shortcut's --show, with
            # the token the desktop hands to what it starts, brings it back. (Weston's headless
            # back-end has no seat, so no window ever has the keyboard there.)
            # xdg-shell never tells a program that its window was minimised (Qt clears the state
            # again at once), so the program's own record of being hidden is what is asked.
            a.entry.send({"cmd": "minimize"})
            state = e2e_common.poll(lambda: a.entry.request({"cmd": "state"}, "state"),
                                    lambda st: st["tray"], timeout=15)
            self.assertTrue(state["tray"], state)
            code, _, _ = a.run_once(["--show"], env={"XDG_ACTIVATION_TOKEN": "harness-token"})
            self.assertEqual(code, 0)
            state = e2e_common.poll(lambda: a.entry.request({"cmd": "state"}, "state"),
                                    lambda st: st["visible"] and not st["tray"], timeout=15)
            self.assertTrue(state["visible"] and not state["tray"] and not state["minimized"], state)


if __name__ == "__main__":
    unittest.main()

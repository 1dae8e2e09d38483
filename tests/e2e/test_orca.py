"""What a blind user hears: workstation A runs under a virtual X display with a window manager and
the real Orca screen reader, in a session of its own user; keys are typed with xdotool and what
Orca says is read from its debug log ("SPEECH OUTPUT:" lines). Workstation B sends."""

import os
import re
import shutil
import subprocess
import time
import unittest

import e2e_common
import quillon_harness

HERE = os.path.dirname(os.path.abspath(__file__))
USER = "quillonorca"


def orca_unavailable():
    for tool in ("orca", "Xvfb", "openbox", "xdotool", "pulseaudio", "setpriv"):
        if not shutil.which(tool):
            return "needs %s" % tool
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        return "needs at-spi2-core"
    if subprocess.run(["id", USER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        made = subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if made.returncode != 0:
            return "cannot create the user %s" % USER
    return None


class Desktop(quillon_harness.VirtualDisplay):
    """A virtual X display that every user may use, with openbox as its window manager."""

    def __init__(self):
        super().__init__(window_manager=True, open_to_all=True)

    def keys(self, *keys):
        """Types each key as a person does: modifiers go down first and come up last."""
        for key in keys:
            *mods, last = key.split("+")
            mods = ["Alt_L" if m == "alt" else "Control_L" if m == "ctrl" else m for m in mods]
            for m in mods:
                subprocess.run(["xdotool", "keydown", m], env=self.env, check=True)
                time.sleep(0.05)
            subprocess.run(["xdotool", "key", last], env=self.env, check=True)
            for m in reversed(mods):
                time.sleep(0.05)
                subprocess.run(["xdotool", "keyup", m], env=self.env, check=True)
            time.sleep(0.08)

    def hold(self, modifier, *keys):
        """Keys pressed quickly while one key is held down, as for Orca's own commands."""
        subprocess.run(["xdotool", "keydown", modifier], env=self.env, check=True)
        time.sleep(0.05)
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True)
        time.sleep(0.05)
        subprocess.run(["xdotool", "keyup", modifier], env=self.env, check=True)
        time.sleep(0.08)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True)


class OrcaLog:
    """What Orca said, from its debug file."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(\{[^{}]*\}|\[[^\[\]]*\])?\s*$")

    def __init__(self, path):
        self.path = path
        self.mark_at = 0

    def lines(self):
        try:
            with open(self.path, errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        said = []
        # Only "\n" ends a line of the log: what Orca says may hold other line separators.
        for line in text.split("\n"):
            m = self.LINE.search(line)
            if m:
                said.append(m.group(1))
        return said

    def seconds_from_key_to(self, key, said, heard=False):
        """By Orca's own clock: from its last press of key before it said `said` to saying it;
        with heard, to handing it to the speech server, which is when the user hears it."""
        stamp = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - ")
        pressed, waiting, handing, last = None, False, None, None
        with open(self.path, errors="replace") as f:
            for line in f.read().split("\n"):
                if "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '%s'" % key in line:
                    waiting = True  # the line itself has no time; the next one does
                    continue
                m = stamp.match(line)
                if not m:
                    continue
                t = int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
                if waiting:
                    pressed, waiting = t, False
                if "SPEECH OUTPUT: '%s" % said in line and pressed is not None:
                    if heard:
                        handing = pressed
                    else:
                        last = t - pressed
                elif handing is not None and "SPEECH DISPATCHER: Speaking" in line:
                    last, handing = t - handing, None
        return last

    def mark(self):
        """From here on, since() reports only what Orca says later."""
        self.mark_at = len(self.lines())

    def since(self):
        # QUILLON_KEEP_ORCA_LOG=file keeps Orca's whole log there, to see why it said something.
        if os.environ.get("QUILLON_KEEP_ORCA_LOG") and os.path.exists(self.path):
            shutil.copy(self.path, os.environ["QUILLON_KEEP_ORCA_LOG"])
        return self.lines()[self.mark_at:]

    def wait_for(self, predicate, timeout=8.0, what="speech"):
        deadline = time.monotonic() + timeout
        while True:
            said = self.since()
            for i, text in enumerate(said):
                if predicate(text):
                    return said[: i + 1]
            if time.monotonic() > deadline:
                raise AssertionError("Orca never said %s; it said: %r; before: %r"
                                     % (what, said, self.lines()[-30:]))
            time.sleep(0.05)

    def settle(self, quiet=1.0, timeout=10.0):
        """Waits until Orca has said nothing new for `quiet` seconds; returns what it said."""
        deadline = time.monotonic() + timeout
        count, since = len(self.lines()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.lines())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        return self.since()


def press_heard(desk, orca, key, name):
    """Presses key and waits for Orca to say something that starts with name. Under load the
    accessibility registry may pass the letter of an Alt key on before the Alt itself, so that
    the program sees Alt alone and opens its menu bar ("Datei"/"File"): the menu is closed and
    the key pressed once more; any other miss fails."""
    for attempt in (1, 2):
        orca.mark()
        desk.keys(key)
        try:
            return orca.wait_for(lambda t: t.startswith(name), 5, name)
        except AssertionError:
            said = orca.since()
            if attempt == 2 or not any(t.rstrip(".") in ("Datei", "File") for t in said):
                raise
            print("%s reached the program as Alt alone (%r); pressed again" % (key, said))
            desk.keys("Escape")
            orca.settle(0.8)


def write_log(ws, key, text):
    os.makedirs(ws.app_data_dir, exist_ok=True)
    with open(os.path.join(ws.app_data_dir, key + ".log"), "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp1252"))


def start_under_orca(desk, a, env=None):
    """A talked with Bert before (the conversation, written in German, is in the history); A
    starts on the desktop with Orca listening. Returns Orca's log."""
    write_log(a, "root_WS2", "root|Bert|WS2\nNachricht an Bert (07.03.2030 09:00:00):\nHallo Bert\n")
    orca = OrcaLog(os.path.join(a.root, "orca-debug.txt"))
    a.start(env=dict(env or {}, DISPLAY=desk.name), user=USER,
            wrapper=[os.path.join(HERE, "orca-session.sh"), orca.path])
    return orca


@unittest.skipIf(orca_unavailable(), orca_unavailable() or "")
class OrcaHears(unittest.TestCase):
    def test_what_orca_says(self):
        desk = Desktop()
        self.addCleanup(desk.close)
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            orca = start_under_orca(desk, a)
            # Start: Orca names the control that has the focus, the inbox, and nothing else.
            orca.wait_for(lambda t: "Nachrichteneingang" in t, 30, "the inbox at start")
            said = orca.settle()
            self.assertFalse(any(t.startswith("Online") or t.startswith("notification") for t in said), said)

            # Each pane, reached by its letter, is spoken once.
            for key, name in (("alt+o", "Online"), ("alt+e", "Nachrichteneingang"),
                              ("alt+v", "Nachrichtenverlauf"), ("alt+t", "Text")):
                press_heard(desk, orca, key, name)
                said = orca.settle(0.8)
                self.assertEqual(sum(1 for t in said if t.startswith(name)), 1, said)
                self.assertFalse(any(t.startswith("notification") for t in said), said)

            # Presence changes while the focus is in the inbox: Orca says nothing.
            press_heard(desk, orca, "alt+e", "Nachrichteneingang")
            orca.settle(0.8)
            orca.mark()
            b.start()
            a.entry.seen(lambda e: e.get("event") == "liste" and len(e["lines"]) >= 2, 15, "B online")
            time.sleep(4)
            self.assertEqual(orca.since(), [])

            # The conversation with B open and the log focused; B writes: Orca reads the new
            # message's first line, not the whole log.
            press_heard(desk, orca, "alt+v", "Nachrichtenverlauf")
            orca.settle(0.8)
            orca.mark()
            desk.keys("Return")
            said = orca.wait_for(lambda t: t.startswith("Nachricht an Bert"), 5, "the log's first line")
            said = orca.settle(0.8)
            self.assertTrue(any(t.startswith("Nachrichtenlog") for t in said), said)
            self.assertFalse(any("Hallo Bert" in t for t in said), said)  # a line, not the log
            orca.mark()
            b.entry.send({"cmd": "send", "pc": "WS1", "text": "Guten Tag von Bert\nzweite Zeile"})
            said = orca.wait_for(lambda t: "Nachricht von" in t, 8, "the new message")
            said = orca.settle(1.0)
            # The new message's first line, not the earlier messages.
            self.assertTrue(any("Nachricht von root" in t for t in said), said)
            self.assertFalse(any("Hallo Bert" in t or "zweite Zeile" in t for t in said), said)

            # Someone else writes in B's name, in plain text, while B's key is pinned: what the
            # user hears says that the sender is not verified.
            orca.settle(0.8)
            orca.mark()
            h.send_datagrams([(a.ip, 18182, "QL1|root|Bert|WS2|Ich bin es wirklich|0000F00D".encode())])
            said = orca.wait_for(lambda t: "Absender nicht bestätigt" in t, 8, "the warning")
            orca.settle(1.0)
            self.assertTrue(any("Absender nicht bestätigt" in t for t in orca.since()), orca.since())

            # Orca's command for the status bar (Orca key with KP_Enter twice) finds it and reads
            # its panels.
            orca.mark()
            desk.hold("Insert", "KP_Enter", "KP_Enter")
            said = orca.wait_for(lambda t: t.startswith("Ungelesen: 1"), 5, "the status bar")
            self.assertTrue(any(t.startswith("Statusleiste") for t in said), said)
            self.assertTrue(any(t.startswith("Online: 2") for t in said), said)

            # Ctrl+O: the dialog's title first, at once.
            orca.settle(0.8)
            orca.mark()
            desk.keys("ctrl+o")
            shown = a.entry.seen(lambda e: e.get("event") == "optionsShown", 5, "the options")
            orca.wait_for(lambda t: "Optionen einstellen" in t, 5, "the options title")
            self.assertTrue(orca.since()[0].startswith("Optionen einstellen"), orca.since())
            # The name field, which has the focus, is read with its whole text.
            said = orca.settle(0.8)
            self.assertTrue(any(re.search(r"\b%s\b" % re.escape(shown["name"]), t) for t in said),
                            (shown["name"], said))
            # How soon: bench/options_dialog.py measures it.
            print("Ctrl+O: title in Orca's speech %.3f s, handed to the speech server %.3f s after "
                  "Orca saw Ctrl" % (orca.seconds_from_key_to("Control_L", "Optionen einstellen"),
                                     orca.seconds_from_key_to("Control_L", "Optionen einstellen",
                                                              heard=True)))

            # Tab by Tab to the sound lines; Space switches the line and Orca says its new state.
            def tab_to(predicate, what, most=14):
                for _ in range(most):
                    orca.mark()
                    desk.keys("Tab")
                    said = orca.settle(0.6)
                    if any(predicate(t) for t in said):
                        return said
                raise AssertionError("Tab never reached %s" % what)

            said = tab_to(lambda t: "Programmstart" in t, "the sound lines")
            on = any("Programmstart, aktiviert" in t for t in said)
            self.assertTrue(on or any("Programmstart, nicht aktiviert" in t for t in said), said)
            orca.mark()
            desk.keys("space")
            now = "Programmstart, nicht aktiviert" if on else "Programmstart, aktiviert"
            orca.wait_for(lambda t: now in t, 5, now)
            orca.settle(0.6)

            # On to the voices: entering the list names the chosen voice; End reaches the last.
            said = tab_to(lambda t: t.startswith("Stimmen"), "the voice list")
            self.assertTrue(shown["voice"], shown)
            self.assertTrue(any(shown["voice"] in t for t in said), (shown["voice"], said))
            orca.mark()
            desk.keys("End")
            orca.wait_for(lambda t: shown["lastVoice"] in t, 5, shown["lastVoice"])
            orca.settle(0.6)
            desk.keys("Escape")
            orca.settle(0.8)

            # Alt+R opens the speech menu (Alt+S is "Senden" alone).
            press_heard(desk, orca, "alt+r", "Wiedergabe stoppen")
            orca.settle(0.6)
            desk.keys("Escape", "Escape")
            orca.settle(0.8)
            # The online list's menu key opens no empty menu where "Ruhezustand" is off: Orca
            # has no menu to announce.
            desk.keys("alt+o")
            orca.settle(0.8)
            orca.mark()
            desk.keys("Menu")
            a.entry.seen(lambda e: e.get("event") == "beep", 5, "the beep")
            said = orca.settle(1.0)
            self.assertFalse(any("menu" in t.lower() for t in said), said)

            # In the tray with the settings of a first start, Ctrl+Alt+PageUp speaks the count
            # through Orca.
            desk.keys("ctrl+alt+Next")
            a.entry.wait_for(lambda e: e.get("event") == "tray" and e["hidden"] is True, 5, "in the tray")
            orca.settle(0.8)
            orca.mark()
            desk.keys("ctrl+alt+Prior")
            orca.wait_for(lambda t: "Ungelesen: 1" in t, 5, "the unread count")
            # The second key brings the window back with the keyboard: Orca follows the focus
            # into it and names the pane that has it.
            orca.settle(0.8)
            orca.mark()
            desk.keys("ctrl+alt+Home")
            a.entry.wait_for(lambda e: e.get("event") == "tray" and e["hidden"] is False, 5, "restored")
            orca.wait_for(lambda t: t.startswith("Online"), 5, "the online list")

            # One message to both lines of the online list: Ctrl+Space marks the second, the
            # mark is said; Enter goes on to the text, Enter sends, and the summary is heard.
            orca.settle(0.8)
            desk.keys("Home", "ctrl+Down")
            orca.settle(0.8)
            orca.mark()
            desk.keys("ctrl+space")
            orca.wait_for(lambda t: "markiert, 2 Empfänger" in t, 5, "the mark")
            orca.settle(0.8)
            desk.keys("Return")
            orca.settle(0.8)
            desk.type("An beide")
            orca.settle(0.8)
            orca.mark()
            desk.keys("Return")
            a.entry.seen(lambda e: e.get("event") == "group-result", 10, "the result")
            orca.wait_for(lambda t: "An alle 2 zugestellt" in t, 8, "the summary")
            self.assertEqual(b.entry.wait_event("message", timeout=5)["text"], "An beide")

            # The result closes; opening Bert's conversation from the history ends the choice of
            # both, and Orca hears the new recipient once.
            orca.settle(0.8)
            desk.keys("Escape")
            orca.settle(0.8)
            press_heard(desk, orca, "alt+v", "Nachrichtenverlauf")
            orca.settle(0.8)
            orca.mark()
            desk.keys("Return")
            # (B's user announces himself as "root", the name the conversation now has.)
            orca.wait_for(lambda t: "Empfänger: root" in t, 5, "the new recipient")
            said = orca.settle(1.0)
            self.assertEqual(sum(1 for t in said if "Empfänger:" in t), 1, said)

    def test_what_orca_says_in_english(self):
        """On an English desktop Orca says the English pane names and message headers; a log
        written earlier in German is read as it stands."""
        desk = Desktop()
        self.addCleanup(desk.close)
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            orca = start_under_orca(desk, a, {"LANGUAGE": "en"})
            orca.wait_for(lambda t: t.startswith("Inbox"), 30, "the inbox at start")
            orca.settle()
            # Each pane by its English letter.
            for key, name in (("alt+o", "Online"), ("alt+i", "Inbox"), ("alt+y", "History"),
                              ("alt+t", "Text")):
                press_heard(desk, orca, key, name)
                said = orca.settle(0.8)
                self.assertEqual(sum(1 for t in said if t.startswith(name)), 1, said)
            b.start()
            a.entry.seen(lambda e: e.get("event") == "liste" and len(e["lines"]) >= 2, 15, "B online")
            # The conversation with B: its earlier German line as it was written, the pane's
            # English name, and B's new message under an English header.
            press_heard(desk, orca, "alt+y", "History")
            orca.settle(0.8)
            orca.mark()
            desk.keys("Return")
            orca.wait_for(lambda t: t.startswith("Nachricht an Bert"), 5, "the log's first line")
            said = orca.settle(0.8)
            self.assertTrue(any(t.startswith("Message log") for t in said), said)
            orca.mark()
            b.entry.send({"cmd": "send", "pc": "WS1", "text": "Good morning from Bert"})
            orca.wait_for(lambda t: "Message from root" in t, 8, "the new message's header")
            orca.settle(0.8)
            orca.mark()
            desk.hold("Insert", "KP_Enter", "KP_Enter")
            # Its panels in English; the message may count as read already, shown in the open log.
            said = orca.wait_for(lambda t: t.startswith("Unread: "), 5, "the status bar")
            self.assertTrue(any(t.startswith("Status bar") for t in said), said)
            self.assertTrue(any(t.startswith("Online: 2") for t in said), said)


if __name__ == "__main__":
    unittest.main()

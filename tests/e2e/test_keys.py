"""The speech keys of a workstation in the tray, under a virtual X display (Xvfb), driven with
xdotool: the double Ctrl stops speech, the global keys restore the window and speak the number
of unread messages, and keys typed meanwhile reach another window unchanged."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import e2e_common
import quillon_harness


def XDisplay():
    """A virtual X display of its own, without a window manager."""
    return quillon_harness.VirtualDisplay()


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class SpeechKeys(unittest.TestCase):
    def test_keys_while_in_the_tray(self):
        x = XDisplay()
        self.addCleanup(x.close)
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, True)
        sink_out = os.path.join(work, "typed.txt")
        sink = subprocess.Popen([os.path.join(os.environ["QUILLON_BIN_DIR"], "..", "tests", "keysink"), sink_out],
                                env=dict(x.env, QT_QPA_PLATFORM="xcb"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(sink.kill)

        with e2e_common.harness(1) as h:
            ws = h[0]
            os.makedirs(ws.app_data_dir, exist_ok=True)
            for key in ("anna_PC1", "bert_PC2"):
                user, pc = key.split("_")
                with open(os.path.join(ws.app_data_dir, key + ".log"), "wb") as f:
                    f.write(("%s|%s|%s\r\nNachricht von %s (07.03.2030 09:00:00):\r\nHallo\r\n"
                             % (user, user.title(), pc, user.title())).encode())
            with open(os.path.join(ws.app_data_dir, "Eingang.txt"), "wb") as f:
                f.write(b"anna_PC1\r\nbert_PC2\r\n")
            os.makedirs(os.path.join(ws.config_dir, "Quillon"), exist_ok=True)
            with open(os.path.join(ws.config_dir, "Quillon", "Quillon.conf"), "w") as f:
                f.write("[General]\nStimme=eSpeak NG German (de)\n")
            ws.start(args=["/systemstartup"], env={"DISPLAY": x.name})
            e = ws.entry
            self.assertTrue(e.request({"cmd": "state"}, "state")["tray"])
            # The keys go to the sink window while Quillon listens from the tray.
            x.xdotool("search", "--sync", "--name", "Quillon Key Sink", "windowfocus", "--sync")
            time.sleep(1.0)

            xkeys = os.path.join(os.environ["QUILLON_BIN_DIR"], "..", "tests", "xkeys")

            def ctrl_twice(gap):
                # Exactly the two keys, left then right Ctrl.
                subprocess.run([xkeys, "Control_L", str(int(gap * 1000)), "Control_R"], env=x.env,
                               check=True)

            ctrl_twice(0.1)
            e.wait_event("speech-stopped", timeout=3)
            # Twice the double press's half second apart (the server has handled the first key
            # before the wait begins, so a loaded machine can only make the gap longer).
            ctrl_twice(1.0)
            # Apart from the last press by more than the double press's half second, so that
            # only the "a" between its two presses is tried.
            time.sleep(1.2)
            subprocess.run([xkeys, "Control_L", "a", "Control_L"], env=x.env, check=True)
            time.sleep(1.0)
            self.assertEqual(sum(1 for ev in e.history if ev["event"] == "speech-stopped"), 1)

            x.xdotool("type", "--delay", "30", "Hallo Welt")
            typed = e2e_common.poll(lambda: e2e_common.read_text(sink_out), lambda t: t == "aHallo Welt")
            self.assertEqual(typed, "aHallo Welt")

            x.xdotool("key", "ctrl+alt+Prior")
            spoken = e.wait_event("speak", timeout=5)
            self.assertEqual(spoken["text"], "Ungelesen: 2")
            # The number pad's PageUp and PageDown (Num Lock is off) do the same.
            x.xdotool("key", "ctrl+alt+KP_Prior")
            spoken = e.wait_event("speak", timeout=5)
            self.assertEqual(spoken["text"], "Ungelesen: 2")
            # The second keys: Ctrl+Alt+End, on the number pad too (Ctrl+Alt+F2 would switch
            # to a text console on Xorg).
            for key in ("ctrl+alt+End", "ctrl+alt+KP_End"):
                x.xdotool("key", key)
                spoken = e.wait_event("speak", timeout=5)
                self.assertEqual(spoken["text"], "Ungelesen: 2")
            x.xdotool("key", "ctrl+alt+KP_Next")
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")
            # Restored: the global keys are free again.
            x.xdotool("key", "ctrl+alt+Prior")
            time.sleep(0.5)
            self.assertEqual(sum(1 for ev in e.history if ev["event"] == "hotkey"), 5)
            # Hidden again, Ctrl+Alt+Home brings the window back.
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "hidden")
            x.xdotool("key", "ctrl+alt+Home")
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")


if __name__ == "__main__":
    unittest.main()

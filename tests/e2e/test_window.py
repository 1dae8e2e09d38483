"""The window's size and state across runs, under a virtual X display with a window manager
(openbox) that draws frames: the outer size the window is left with is the one it comes back
with, and a maximised window stays maximised through a run that only sits in the tray."""

import configparser
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import e2e_common
from test_orca import Desktop


def frame(entry):
    return [int(v) for v in entry.request({"cmd": "state"}, "state")["frame"].split()]


def stored(ws):
    config = configparser.ConfigParser()
    config.read(os.path.join(ws.config_dir, "Quillon", "Quillon.conf"))
    return config["General"] if "General" in config else {}


@unittest.skipUnless(all(subprocess.run(["which", t], stdout=subprocess.DEVNULL).returncode == 0
                         for t in ("Xvfb", "openbox", "xdotool")), "needs Xvfb, openbox and xdotool")
class WindowState(unittest.TestCase):
    def test_size_and_state_across_runs(self):
        desk = Desktop()
        self.addCleanup(desk.close)
        env = {"DISPLAY": desk.name, "QT_QPA_PLATFORM": "xcb"}
        with e2e_common.harness(1) as h:
            ws = h[0]

            def run(args=()):
                ws.start(args=args, env=env)
                # The frame's size arrives from the window manager once it has framed the
                # window; until then the program knows only its own size. Wait for a size that
                # stays the same for half a second.
                sizes = []

                def settled():
                    sizes.append(frame(ws.entry)[2:])
                    return sizes[-5:]

                e2e_common.poll(settled, lambda last: len(last) == 5 and last[0][0] > 1
                                and all(s == last[0] for s in last), timeout=15)
                return ws.entry

            def close():
                ws.stop()  # the end of the session: settings saved, no question
                # The program may still be saving when its session's bus has gone.
                e2e_common.poll(lambda: subprocess.run(["pgrep", "-f", ws.program],
                                                       stdout=subprocess.DEVNULL).returncode,
                                lambda code: code != 0, timeout=10)

            e = run()
            x, y, w, hgt = frame(e)
            self.assertGreater(w, 0)
            # The user makes the window smaller and moves it.
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Quillon V1.13"], env=desk.env,
                                    stdout=subprocess.PIPE, text=True, check=True).stdout.split()[0]
            subprocess.run(["xdotool", "windowsize", window, "1040", "730"], env=desk.env, check=True)
            subprocess.run(["xdotool", "windowmove", window, "20", "30"], env=desk.env, check=True)
            left = e2e_common.poll(lambda: frame(e), lambda f: f[2] < w, timeout=10)
            self.assertLess(left[2], w)
            close()
            self.assertEqual((int(stored(ws)["Width"]), int(stored(ws)["Height"])), (left[2], left[3]))

            # Twice more: the same outer size each time, placed in the middle again.
            for _ in range(2):
                e = run()
                again = frame(e)
                self.assertEqual(again[2:], left[2:])
                close()

            # Maximised, then a run only in the tray: still maximised at the next start.
            e = run()
            e.send({"cmd": "maximize"})
            e2e_common.poll(lambda: e.request({"cmd": "state"}, "state")["maximized"], bool)
            close()
            self.assertEqual(stored(ws)["WindowState"], "2")
            e = run(["/systemstartup"])
            self.assertTrue(e.request({"cmd": "state"}, "state")["tray"])
            close()
            self.assertEqual(stored(ws)["WindowState"], "2")
            e = run()
            self.assertTrue(e.request({"cmd": "state"}, "state")["maximized"])
            # Made normal by the user, it comes back from the tray normal.
            e.send({"cmd": "normal"})
            e2e_common.poll(lambda: not e.request({"cmd": "state"}, "state")["maximized"], bool)
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "in the tray")
            e.send({"cmd": "restore"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")
            time.sleep(0.5)
            self.assertFalse(e.request({"cmd": "state"}, "state")["maximized"])
            close()
            self.assertEqual(stored(ws)["WindowState"], "0")

    def test_without_a_tray_the_window_waits_in_the_task_bar(self):
        desk = Desktop()
        self.addCleanup(desk.close)
        env = {"DISPLAY": desk.name, "QT_QPA_PLATFORM": "xcb"}
        notice = "Kein Infobereich gefunden: Quillon ist in der Taskleiste minimiert."

        def wm_state(window):
            out = subprocess.run(["xprop", "-id", window, "WM_STATE"], env=desk.env, stdout=subprocess.PIPE,
                                 text=True).stdout
            return "Iconic" if "Iconic" in out else "Normal" if "Normal" in out else out

        with e2e_common.harness(1) as h:
            ws = h[0]
            ws.start(args=["/systemstartup"], env=env)
            e = ws.entry
            state = e.request({"cmd": "state"}, "state")
            self.assertFalse(state["tray_available"])
            # Started hidden: iconified by the window manager, not withdrawn.
            def managed():
                found = subprocess.run(["xdotool", "search", "--name", "Quillon V1.13"], env=desk.env,
                                       stdout=subprocess.PIPE, text=True).stdout.split()
                return [w for w in found if wm_state(w) in ("Iconic", "Normal")]

            window = e2e_common.poll(managed, bool)[0]
            e2e_common.poll(lambda: wm_state(window), lambda s: s == "Iconic")
            self.assertEqual(wm_state(window), "Iconic")
            state = e.request({"cmd": "state"}, "state")
            self.assertTrue(state["tray"] and state["minimized"], state)
            self.assertFalse(state["tray_icon"])
            e.seen_event("speak-request", text=notice)
            e.drain()

            # Picked from the task bar: the window manager activates it.
            subprocess.run(["xdotool", "windowactivate", window], env=desk.env)
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")
            self.assertEqual(wm_state(window), "Normal")
            # The user works in the window a moment before minimising it again (the window asks
            # for the keyboard as it comes back; a minimise before that is through would race it).
            e2e_common.poll(lambda: e.request({"cmd": "state"}, "state")["active"], bool)
            time.sleep(0.5)

            # The title bar's minimise: into the task bar again, without a second notice.
            subprocess.run(["xdotool", "windowminimize", "--sync", window], env=desk.env, check=True)
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "minimised")
            time.sleep(0.5)
            state = e.request({"cmd": "state"}, "state")
            self.assertTrue(state["minimized"] and state["visible"], state)
            self.assertEqual(wm_state(window), "Iconic")
            self.assertEqual(sum(1 for ev in e.history if ev.get("event") == "speak-request" and ev["text"] == notice), 1)

    def test_the_window_coming_back_takes_the_keyboard(self):
        self.window_comes_back(with_tray=True)

    def test_the_window_coming_back_from_the_task_bar_takes_the_keyboard(self):
        self.window_comes_back(with_tray=False)

    def window_comes_back(self, with_tray):
        """openbox keeps the focus where the user works unless the window is activated the way
        a user's own action does it: after the global key, and after a second start, what is
        typed lands in Quillon, not in the program that had the focus."""
        desk = Desktop()
        self.addCleanup(desk.close)
        env = {"DISPLAY": desk.name, "QT_QPA_PLATFORM": "xcb"}
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, True)
        sink_out = os.path.join(work, "typed.txt")
        sink = subprocess.Popen([os.path.join(os.environ["QUILLON_BIN_DIR"], "..", "tests", "keysink"), sink_out],
                                env=dict(desk.env, QT_QPA_PLATFORM="xcb"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(sink.kill)
        if with_tray:
            trayer = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                       "--height", "32", "--SetDockType", "false", "--transparent", "false"],
                                      env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(trayer.kill)
            time.sleep(1)

        def work_elsewhere(text):
            # The sink's window may still be on its way when the test begins: try again.
            for _ in range(10):
                if subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Quillon Key Sink",
                                   "windowactivate", "--sync"], env=desk.env,
                                  stderr=subprocess.DEVNULL).returncode == 0:
                    break
                time.sleep(0.3)
            else:
                self.fail("the other program's window could not be activated")
            before = e2e_common.read_text(sink_out) or ""
            desk.type(text)
            e2e_common.poll(lambda: e2e_common.read_text(sink_out), lambda t: t == before + text)
            self.assertFalse(e2e_common.poll(lambda: e.request({"cmd": "state"}, "state")["active"], lambda a: not a))

        def typed_into_quillon(text, memo):
            # The window is back once it is active with the text field focused, and stays so
            # while the window manager settles its focus (three readings in a row): what is
            # typed from then on is the user's text.
            seen = []

            def back():
                state = e.request({"cmd": "state"}, "state")
                seen.append(state["active"] and state["focus"] == "Memo1Text")
                return seen[-3:]

            e2e_common.poll(back, lambda last: last == [True, True, True])
            desk.type(text)
            got = e2e_common.poll(lambda: e.request({"cmd": "state"}, "state")["memo"], lambda m: m == memo)
            self.assertEqual(got, memo, "the other program got %r" % (e2e_common.read_text(sink_out) or ""))

        with e2e_common.harness(1) as h:
            ws = h[0]
            ws.start(env=env)
            e = ws.entry
            # The conversation with the own workstation is open; the text field has the focus.
            e.seen_event("liste")
            e.send({"cmd": "send", "pc": ws.pc_name, "text": ""})
            e.send({"cmd": "focus", "name": "Memo1Text"})
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "hidden")
            self.assertEqual(e.request({"cmd": "state"}, "state")["tray_icon"], with_tray)

            work_elsewhere("a")
            desk.keys("ctrl+alt+Next")
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")
            typed_into_quillon("Hallo", "Hallo")

            # A second start brings the running window to the front the same way.
            work_elsewhere("b")
            time.sleep(3)  # Quillon's own connection to the display sees nothing newer meanwhile
            code, _, entry = ws.run_once(env=env)
            entry.close()
            self.assertEqual(code, 0)
            e2e_common.poll(lambda: e.request({"cmd": "state"}, "state")["active"], bool)
            typed_into_quillon(" Welt", "Hallo Welt")

            # With a dialog open, the dialog takes the keyboard when the window comes back.
            desk.keys("ctrl+o")
            time.sleep(1)  # the options dialog opens
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "hidden")
            work_elsewhere("c")
            desk.keys("ctrl+alt+Next")
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")
            time.sleep(0.5)
            desk.keys("Escape")
            e.wait_event("options", timeout=5, ok=False)
            self.assertEqual(e2e_common.read_text(sink_out), "abc")


if __name__ == "__main__":
    unittest.main()

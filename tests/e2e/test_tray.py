"""The tray under a virtual X display with a tray host (trayer) and a notification service
(python-dbusmock): the icon's hint, a balloon for a message that arrives while the window is
hidden, and a click on the icon that brings the window back."""

import os
import shutil
import subprocess
import time
import unittest

import e2e_common
from test_keys import XDisplay


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool") and shutil.which("trayer"),
                     "needs Xvfb, xdotool and trayer")
class Tray(unittest.TestCase):
    def test_tray_icon_balloon_and_restore(self):
        x = XDisplay()
        self.addCleanup(x.close)
        trayer = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                   "--height", "32", "--SetDockType", "false", "--transparent", "false"],
                                  env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(trayer.kill)
        time.sleep(1)
        with e2e_common.harness(1) as h:
            ws = h[0]
            os.makedirs(ws.app_data_dir, exist_ok=True)
            with open(os.path.join(ws.app_data_dir, "anna_PC1.log"), "wb") as f:
                f.write(b"anna|Anna|PC1\r\nNachricht von Anna (07.03.2030 09:00:00):\r\nHallo\r\n")
            with open(os.path.join(ws.app_data_dir, "Eingang.txt"), "wb") as f:
                f.write(b"anna_PC1\r\n")
            os.makedirs(os.path.join(ws.config_dir, "Quillon"), exist_ok=True)
            with open(os.path.join(ws.config_dir, "Quillon", "Quillon.conf"), "w") as f:
                f.write("[General]\nFensterWiederherstellen=0\n")
            ws.start(env={"DISPLAY": x.name, "QT_QPA_PLATFORM": "xcb"}, session_services=["notification_daemon"])
            e = ws.entry
            state = e.request({"cmd": "state"}, "state")
            self.assertTrue(state["tray_available"], state)
            self.assertTrue(state["visible"])
            e.send({"cmd": "minimize"})
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is True, 5, "in the tray")
            time.sleep(1)
            state = e.request({"cmd": "state"}, "state")
            self.assertTrue(state["tray_icon"])
            self.assertFalse(state["visible"])
            self.assertEqual(state["hint"], "Quillon V1.13; Ungelesen: 1")

            # A message while hidden: a balloon through the notification service.
            h.send_datagrams([(ws.ip, 18182, "QL1|bert|Bert|TOOL|Guten Tag|00000001".encode())])
            e.wait_event("balloon", timeout=5)
            log = os.path.join(ws.root, "notification_daemon.log")
            text = e2e_common.poll(lambda: e2e_common.read_text(log), lambda t: "Notify" in t)
            self.assertIn("Notify", text)
            self.assertIn("Nachricht von Bert", text)
            self.assertIn("Guten Tag", text)

            # A click on the icon brings the window back.
            gx, gy, gw, gh = (int(v) for v in e.request({"cmd": "state"}, "state")["tray_geometry"].split())
            self.assertGreater(gw, 0)
            x.xdotool("mousemove", str(gx + gw // 2), str(gy + gh // 2), "click", "1")
            e.wait_for(lambda ev: ev.get("event") == "tray" and ev["hidden"] is False, 5, "restored")
            self.assertTrue(e.request({"cmd": "state"}, "state")["visible"])


if __name__ == "__main__":
    unittest.main()

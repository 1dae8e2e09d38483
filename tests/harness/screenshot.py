"""Takes the README's picture of the main window: two workstations in the namespace harness on
a virtual X display exchange a message, and the first one's window is saved as a PNG (as root).

    sudo python3 tests/harness/screenshot.py build/bin/Quillon docs/screenshot.png
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_harness  # noqa: E402


def main():
    quillon, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    xvfb = quillon_harness.VirtualDisplay(size="1280x1000x24")
    display = xvfb.name
    try:
        with quillon_harness.Harness(quillon, 2) as h:
            a, b = h[0], h[1]
            for ws, name in ((a, "Sekretariat"), (b, "Poststelle")):
                os.makedirs(os.path.join(ws.config_dir, "Quillon"), exist_ok=True)
                with open(os.path.join(ws.config_dir, "Quillon", "Quillon.conf"), "w") as f:
                    f.write("[General]\nName=%s\nWidth=1200\nHeight=800\n" % name)
                with open(os.path.join(ws.program_dir, "User.txt"), "w") as f:
                    f.write("root|WS1|Verwaltung\r\nroot|WS2|Poststelle\r\n")
            a.start(env={"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
            b.start()
            h.wait_all_see(2)
            b.entry.send({"cmd": "send", "pc": "WS1", "text": "Guten Morgen! Die Post ist da."})
            b.entry.wait_event("send-result", timeout=5)
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Danke, ich komme gleich."})
            a.entry.wait_event("send-result", timeout=5)
            b.entry.send({"cmd": "send", "pc": "WS1", "text": "Bis gleich."})
            b.entry.wait_event("send-result", timeout=5)
            time.sleep(1.5)
            result = a.entry.request({"cmd": "screenshot", "path": out}, "screenshot")
            print("saved" if result["saved"] else "not saved", out)
    finally:
        xvfb.close()


if __name__ == "__main__":
    main()

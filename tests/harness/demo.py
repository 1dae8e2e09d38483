"""Starts several Quillon workstations in the namespace harness and leaves them running until
Ctrl+C, printing what each one reports. Run as root. With --display the windows appear on that
X display (for example :0, or a virtual one started with Xvfb); otherwise they run offscreen.

    sudo python3 tests/harness/demo.py build/bin/Quillon 3 --display :0
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillon")
    parser.add_argument("count", type=int, nargs="?", default=3)
    parser.add_argument("--display")
    args = parser.parse_args()
    env = {}
    if args.display:
        env = {"QT_QPA_PLATFORM": "xcb", "DISPLAY": args.display}
        if os.environ.get("XAUTHORITY"):
            env["XAUTHORITY"] = os.environ["XAUTHORITY"]
    with quillon_harness.Harness(args.quillon, args.count) as h:
        for ws in h:
            ws.start(env=env)
            print("%s started at %s (home %s)" % (ws.pc_name, ws.ip, ws.home), flush=True)
        print("Running; Ctrl+C ends the demo.", flush=True)
        try:
            while all(ws.alive() for ws in h):
                for ws in h:
                    while not ws.entry.events.empty():
                        print("%s: %s" % (ws.pc_name, ws.entry.events.get()), flush=True)
                time.sleep(0.5)
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

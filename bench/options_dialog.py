"""Time from Ctrl+O to the options dialog, as a blind user meets it: one workstation of the
namespace harness on a virtual display with a window manager and the real Orca (as for
tests/e2e/test_orca.py). For each of N openings it measures the time from the command to the
dialog being shown with its voice list filled (the program's own measure, from the key's
command to the dialog open), from the key to Orca saying the dialog's title, and from the key to
Orca handing that title to the speech server, when the user hears it (Orca's own clock, from its
Ctrl press, so both include the typing of "o" about 0.1 s later). Prints the median and the
extremes of each. The openings are about 5 s apart: the program makes the next dialog ahead of
time 3 s after one closes (an opening sooner makes it then, as the first one did before).

    sudo python3 bench/options_dialog.py build/bin/Quillon [N]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import quillon_harness  # noqa: E402
import test_orca  # noqa: E402


def main():
    quillon = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/Quillon")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    why = test_orca.orca_unavailable()
    if why:
        print("cannot run: %s" % why)
        return 1
    desk = test_orca.Desktop()
    try:
        with quillon_harness.Harness(quillon, 1) as h:
            a = h[0]
            orca = test_orca.OrcaLog(os.path.join(a.root, "orca-debug.txt"))
            a.start(env={"DISPLAY": desk.name}, user=test_orca.USER,
                    wrapper=[os.path.join(test_orca.HERE, "orca-session.sh"), orca.path])
            orca.wait_for(lambda t: "Nachrichteneingang" in t, 30, "the inbox at start")
            orca.settle(1.0)
            shown, spoken, heard, voices = [], [], [], 0
            for _ in range(count):
                orca.mark()
                a.entry.drain()
                desk.keys("ctrl+o")
                event = a.entry.wait_event("optionsShown", 10)
                shown.append(event["ms"] / 1000.0)
                voices = event.get("voices", 0)
                orca.wait_for(lambda t: "Optionen einstellen" in t, 10, "the options title")
                spoken.append(orca.seconds_from_key_to("Control_L", "Optionen einstellen"))
                orca.wait_for(lambda t: t.startswith("Name"), 10, "the name field")
                heard.append(orca.seconds_from_key_to("Control_L", "Optionen einstellen", heard=True))
                orca.settle(1.0)
                desk.keys("Escape")
                orca.settle(1.0)
                # The next dialog is made ahead 3 s after one closes; the openings are further
                # apart, as a user's are.
                time.sleep(3.0)
            for name, values in (("Ctrl+O to dialog shown, %d voices listed" % voices, shown),
                                 ("Ctrl+O to title in Orca's speech", spoken),
                                 ("Ctrl+O to title handed to the speech server", heard)):
                print("%-45s median %6.0f ms  min %6.0f ms  max %6.0f ms"
                      % (name, statistics.median(values) * 1000, min(values) * 1000, max(values) * 1000))
    finally:
        desk.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

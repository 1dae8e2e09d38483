"""Time from sending a message datagram to receiving its receipt, between two workstations of
the namespace harness (as root). Workstation 1 sends N messages to workstation 2, one after the
other; each round trip is measured by the sender on the monotonic clock, from the datagram
leaving to the receipt being handled. The program's test entry opens the conversation and puts
the text in first and presses Enter 20 ms later, as a person would, so that drawing the opened
conversation is not counted as network time. Prints median, 99th percentile and the extremes.
Run it inside tests/with-audio.sh to give the workstations a sound server as on a desktop.

    sudo python3 bench/message_rtt.py build/bin/Quillon [N]
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
import quillon_harness  # noqa: E402


def main():
    quillon = sys.argv[1] if len(sys.argv) > 1 else "build/bin/Quillon"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    with quillon_harness.Harness(quillon, 2) as h:
        a, b = h[0], h[1]
        for ws in h:
            ws.start()
        h.wait_all_see(2)
        rtts = []
        for i in range(count):
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Nachricht %d" % i})
            result = a.entry.wait_event("send-result", timeout=5)
            if not result["delivered"]:
                print("message %d was not delivered" % i)
                return 1
            rtts.append(result["rtt_us"] / 1000.0)
    rtts.sort()
    p99 = rtts[min(len(rtts) - 1, int(round(0.99 * len(rtts))) - 1)]
    print("message round trip over %d messages: median %.3f ms, p99 %.3f ms, min %.3f ms, max %.3f ms"
          % (len(rtts), statistics.median(rtts), p99, rtts[0], rtts[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

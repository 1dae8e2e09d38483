"""One message to 500 workstations, in the namespace harness (as root).

The tool host plays the 500: each has an address of its own (198.19.1.1 and on, routed from the
workstation through the tool host), announces itself every 3 s from there and answers each
message at once with its receipt from there. Workstation 1 sends one text to "Alle" through its
own send command. Printed: the time from the command to the result with every receipt, how many
were delivered, the window's answers to a ping every 50 ms meanwhile (median and slowest), and
the time from a new user's first presence datagram, sent while the message goes out, to the
online list holding it.

    sudo python3 bench/group_send.py build/bin/Quillon [workstations]
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
import quillon_harness  # noqa: E402
from quillon_harness import TOOL_IP  # noqa: E402

SIM_NET = "198.19"

# Runs on the tool host: count workstations, each on its own address, announce themselves to
# target every 3 s and answer every message with a receipt. A line "newcomer" on standard input
# announces one more from the tool's own address and prints when.
SIMULATOR = r"""
import os, select, socket, sys, time
target, count, net = sys.argv[1], int(sys.argv[2]), sys.argv[3]
socks = []
for i in range(count):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("%s.%d.%d" % (net, 1 + i // 250, 1 + i % 250), 18182))
    s.setblocking(False)
    socks.append(s)
presence = [("QL1|sim%d|Simulant %03d|SIM%03d|0|1|08:00:00|1|%d" % (i, i, i, count + 1)).encode()
            for i in range(count)]
own = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
poller = select.poll()
by_fd = {}
for i, s in enumerate(socks):
    poller.register(s, select.POLLIN)
    by_fd[s.fileno()] = (i, s)
poller.register(sys.stdin.fileno(), select.POLLIN)
answered = 0
next_announce = 0.0
print("ready", flush=True)
while True:
    now = time.monotonic()
    if now >= next_announce:
        for i, s in enumerate(socks):
            s.sendto(presence[i], (target, 18181))
        next_announce = now + 3.0
    for fd, _ in poller.poll(20):
        if fd == sys.stdin.fileno():
            line = sys.stdin.readline()
            if not line:
                print("answered %d" % answered, flush=True)
                sys.exit(0)
            print("newcomer %.6f" % time.monotonic(), flush=True)
            own.sendto(("QL1|neu|Aaron Neu|NEWCOMER|0|1|08:00:00|1|%d" % (count + 2)).encode(),
                       (target, 18181))
            continue
        i, s = by_fd[fd]
        while True:
            try:
                data = s.recv(4096)
            except BlockingIOError:
                break
            fields = data.decode("utf-8", "replace").split("|")
            if len(fields) >= 6 and fields[0] == "QL1":
                s.sendto(("QL1|Angekommen|SIM%03d|%s" % (i, fields[5])).encode(), (target, 18183))
                answered += 1
"""


def main():
    quillon = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/Quillon")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    with quillon_harness.Harness(quillon, 1) as h:
        # (The addresses of the simulated workstations lie in the test range 198.18.0.0/15.)
        ws = h[0]
        batch = "".join("addr add %s.%d.%d/32 dev eth0\n" % (SIM_NET, 1 + i // 250, 1 + i % 250)
                        for i in range(count))
        subprocess.run(["ip", "-n", h.tool_ns, "-batch", "-"], input=batch.encode(), check=True)
        subprocess.run(["ip", "-n", ws.ns, "route", "add", SIM_NET + ".0.0/16", "via", TOOL_IP], check=True)
        sim = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", SIMULATOR,
                                ws.ip, str(count), SIM_NET],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            assert sim.stdout.readline().strip() == "ready"
            ws.start()
            ws.entry.wait_for(lambda e: e.get("event") == "liste" and len(e["pcs"]) >= count + 1, 60,
                              "%d users listed" % (count + 1))
            time.sleep(1)
            ws.entry.drain()
            began = time.monotonic()
            ws.entry.send({"cmd": "group-send", "all": True, "text": "Rundschreiben an alle"})
            # The new user comes while the message goes out (the send starts 20 ms after the
            # command, as Enter after typing).
            time.sleep(0.03)
            sim.stdin.write("newcomer\n")
            sim.stdin.flush()
            newcomer_at = float(sim.stdout.readline().split()[1])
            pings = []
            result = None
            while result is None and time.monotonic() - began < 60:
                pongs = sum(1 for e in ws.entry.history if e.get("event") == "pong")
                sent = time.monotonic()
                ws.entry.send({"cmd": "ping"})
                while sum(1 for e in ws.entry.history if e.get("event") == "pong") == pongs:
                    if time.monotonic() - sent > 10:
                        break
                    time.sleep(0.002)
                pong = [e for e in ws.entry.history if e.get("event") == "pong"][-1]
                pings.append((pong["_t"] - sent) * 1000)
                result = next((e for e in ws.entry.history if e.get("event") == "group-result"), None)
                time.sleep(0.05)
            if result is None:
                print("%d workstations: no result within 60 s" % count)
                return 1
            listed = ws.entry.seen(lambda e: e.get("event") == "liste" and "NEWCOMER" in e["pcs"], 30,
                                   "the newcomer listed")
            delivered = sum(1 for r in result["results"] if r["delivered"])
            print("one message to %d workstations: every receipt after %.0f ms (%d of %d delivered: %s)"
                  % (count, (result["_t"] - began) * 1000, delivered, len(result["results"]),
                     result["summary"]))
            print("  the window answered %d pings meanwhile: median %.1f ms, slowest %.1f ms"
                  % (len(pings), statistics.median(pings), max(pings)))
            print("  a new user announced %.0f ms after the command was listed %.0f ms after its "
                  "datagram" % ((newcomer_at - began) * 1000, (listed["_t"] - newcomer_at) * 1000))
        finally:
            sim.stdin.close()
            print("  (the simulated workstations: %s)" % sim.stdout.readline().strip())
            sim.wait(10)
            ws.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

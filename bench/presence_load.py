"""One workstation of the namespace harness while thousands of simulated workstations announce
themselves every 3 s, each with its key, as on a large network: the tool host sends each one's presence datagram
once per beacon period, spread evenly over it (5,000 workstations are about 1,670 datagrams a
second). Two runs:

1. Without the test entry (nothing reported): the CPU time Quillon used over the load's last
   `seconds` - 10 seconds, as a share of one core, and its resident memory at the end.
2. With the test entry: after 20 s of load a new user starts announcing itself; the time from
   its first datagram to the online list holding it (the list's report).

    sudo python3 bench/presence_load.py build/bin/Quillon [workstations] [seconds]
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))
import quillon_harness  # noqa: E402

PORT_LISTE = 18181

# Runs on the tool host: announces `count` workstations every `period` seconds for `seconds`;
# from `newcomer_after` seconds on (if >= 0) one more, printing the time of its first datagram.
LOAD_SCRIPT = r"""
import socket, sys, time
target, count, seconds, newcomer_after = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
period = 3.0
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
# Each with a key of its own, as workstations of this version announce themselves.
import base64, os as _os
datagrams = [("QL1|user%d|Benutzer %05d|LAST%05d|0|1|08:00:00|1|%d|QLF=dup,seal|QLK=%s"
              % (i, i, i, count, base64.b64encode(_os.urandom(32)).decode())).encode()
             for i in range(count)]
newcomer = ("QL1|neu|Aaron Neu|NEWCOMER|0|1|08:00:00|1|%d" % count).encode()
start = time.monotonic()
batch = max(1, count // 100)  # a hundred batches per period
sent_newcomer = None
i = 0
while True:
    now = time.monotonic() - start
    if now >= seconds:
        break
    due = int(now / period * count) + batch
    while i < due:
        s.sendto(datagrams[i % count], (target, 18181))
        i += 1
    if newcomer_after >= 0 and now >= newcomer_after:
        if sent_newcomer is None or now - sent_newcomer >= period:
            if sent_newcomer is None:
                print("newcomer %.6f" % time.monotonic(), flush=True)
            sent_newcomer = now
            s.sendto(newcomer, (target, 18181))
    time.sleep(period / 100)
print("sent %d" % i, flush=True)
"""


def quillon_pid(ns):
    out = subprocess.run(["ip", "netns", "pids", ns], stdout=subprocess.PIPE, text=True).stdout.split()
    for pid in out:
        try:
            with open("/proc/%s/comm" % pid) as f:
                if f.read().strip() == "Quillon":
                    return int(pid)
        except OSError:
            pass
    raise RuntimeError("no Quillon process in %s" % ns)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def load(h, ws, count, seconds, newcomer_after=-1):
    return subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", LOAD_SCRIPT,
                             ws.ip, str(count), str(seconds), str(newcomer_after)],
                            stdout=subprocess.PIPE, text=True)


def main():
    quillon = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/Quillon")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    with quillon_harness.Harness(quillon, 1) as h:
        ws = h[0]
        # 1. Cost under load, nothing reported.
        ws.start(entry=False, wait=False)
        time.sleep(3)
        pid = quillon_pid(ws.ns)
        sender = load(h, ws, count, seconds)
        time.sleep(10)  # every simulated workstation is known by now
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        sender.wait()
        cpu1, t1 = cpu_seconds(pid), time.monotonic()
        rss = rss_mb(pid)
        ws.stop()
        print("%d workstations every 3 s: CPU %.1f %% of one core over %.0f s, resident memory %.0f MB"
              % (count, 100.0 * (cpu1 - cpu0) / (t1 - t0), t1 - t0, rss))

        # 2. A new user among them.
        ws.start()
        sender = load(h, ws, count, 30, newcomer_after=20)
        sent_at = None
        for line in sender.stdout:
            if line.startswith("newcomer"):
                sent_at = float(line.split()[1])
                break
        shown = ws.entry.wait_for(lambda e: e.get("event") == "liste" and "NEWCOMER" in e["pcs"], 30,
                                  "the newcomer listed")
        shown_at = shown["_t"]  # when the report arrived, not when it was read here
        sender.wait()
        print("%d workstations every 3 s: a new user listed %.0f ms after its first datagram "
              "(%d users listed)" % (count, (shown_at - sent_at) * 1000, len(shown["pcs"])))
        ws.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

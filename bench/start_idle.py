"""Start-up and idle cost of one workstation of the namespace harness, with nobody else online:

- launch to the first presence datagram on the wire (from starting the process, its private
  session bus included, to the tool host receiving the workstation's first announcement);
- resident memory and the number of threads 10 s after launch;
- CPU time over the following 30 s, as a share of one core.

Each figure over N runs (median, and the extremes), once with a private session bus for the
workstation and once without any. A sound server is there only when the benchmark runs inside
tests/with-audio.sh (which hands its PULSE_SERVER on); scripts/bench.sh runs it both ways.

    sudo python3 bench/start_idle.py build/bin/Quillon [N] [idle seconds]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))
sys.path.insert(0, HERE)
import quillon_harness  # noqa: E402
from presence_load import cpu_seconds, quillon_pid, rss_mb  # noqa: E402

PORT_LISTE = 18181


def one_run(quillon, idle_seconds, session_bus):
    with quillon_harness.Harness(quillon, 1) as h:
        ws = h[0]
        capture = h.capture_in_background(PORT_LISTE, 8)
        launched = time.monotonic()
        ws.start(entry=False, wait=False, session_bus=session_bus)
        capture.join()
        first = [t for t, ip, text in capture.datagrams if ip == ws.ip]
        start_ms = (first[0] - launched) * 1000 if first else float("nan")
        time.sleep(max(0.0, 10 - (time.monotonic() - launched)))
        pid = quillon_pid(ws.ns)
        rss = rss_mb(pid)
        threads = len(os.listdir("/proc/%d/task" % pid))
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(idle_seconds)
        cpu = 100.0 * (cpu_seconds(pid) - cpu0) / (time.monotonic() - t0)
        ws.stop()
        return start_ms, rss, cpu, threads


def main():
    quillon = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/Quillon")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    idle = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    sound = "a sound server" if os.environ.get("PULSE_SERVER", "").startswith("unix:/") and \
        os.path.exists(os.environ["PULSE_SERVER"][5:]) else "no sound server"
    for session_bus in (True, False):
        print("-- %s, %s" % (sound, "a session bus" if session_bus else "no session bus"))
        results = [one_run(quillon, idle, session_bus) for _ in range(runs)]
        for name, unit, values in (
                ("launch to first presence datagram", "ms", [r[0] for r in results]),
                ("resident memory 10 s after launch", "MB", [r[1] for r in results]),
                ("idle CPU over %.0f s, nobody else online" % idle, "%", [r[2] for r in results]),
                ("threads 10 s after launch", "", [r[3] for r in results])):
            print("%-42s median %7.2f %s  min %7.2f  max %7.2f"
                  % (name, statistics.median(values), unit, min(values), max(values)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Message to receipt, in the namespace harness (as root). Three figures, each with median,
99th percentile and the extremes:

1. receiving workstation: the tool host sends N message datagrams, 20 ms apart, to a running
   workstation and times each receipt on its own monotonic clock, from sending the datagram to
   reading the receipt. This is the workstation's answer as a peer sees it on the wire.
2. floor: the same against a plain UDP echo in the same place (a few lines of Python that answer
   every datagram at once with a receipt), which is what the harness's network and the tool
   itself cost.
3. between workstations, as the sender measures it: workstation 1 sends N messages to
   workstation 2 (both with keys: sealed) and N to workstation 3 (whose settings folder cannot
   be written, so it has no key: plain), in turn, through its own send command (the test entry
   opens the conversation, puts the text in and presses Enter 20 ms later, as a person would),
   from the datagram leaving to the receipt being handled; and the ratio of the medians.
4. against iptux, where it is installed (Debian's package; the benchmark installs nothing): the
   tool host sends, alternating, a message to the receiving workstation and an IP Messenger
   message asking for a receipt (SENDMSG with SENDCHECKOPT) to iptux running in another
   workstation's place, and times each answer; then the ratios of the medians and of the 99th
   percentiles (at or below 1: Quillon answers as fast as iptux or faster).

Run it inside tests/with-audio.sh to give the workstations a sound server as on a desktop.

    sudo python3 bench/message_rtt.py build/bin/Quillon [N]
"""

import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
import quillon_harness  # noqa: E402

PORT_TEXT = 18182
PORT_EMPFANG = 18183

# Runs on the tool host: sends count messages to target, one every 20 ms, and prints the
# round trip of each in ms (null when no receipt came within the sender's 2.5 s).
SENDER = r"""
import json, socket, sys, time
target, count, port_text, port_empfang = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
rx.bind(("0.0.0.0", port_empfang))
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
out = []
for i in range(count):
    msg_id = "%08X" % (0x10000000 + i)
    data = ("QL1|bench|Bench|TOOL|Nachricht %d|%s" % (i, msg_id)).encode()
    sent = time.perf_counter_ns()
    tx.sendto(data, (target, port_text))
    deadline = time.monotonic() + 2.5
    rtt = None
    while time.monotonic() < deadline:
        rx.settimeout(max(0.001, deadline - time.monotonic()))
        try:
            reply, _ = rx.recvfrom(2048)
        except socket.timeout:
            break
        if reply.decode(errors="replace").endswith("|" + msg_id):
            rtt = (time.perf_counter_ns() - sent) / 1e6
            break
    out.append(rtt)
    time.sleep(0.02)
print(json.dumps(out))
"""

# Runs on the tool host: alternately a message to a workstation (its receipt on PORT_EMPFANG)
# and an IP Messenger message asking for a receipt to iptux (its answer, RECVMSG with the packet
# number, comes to port 2425). Prints both lists of round trips in ms.
ALTERNATE = r"""
import json, socket, sys, time
quillon, iptux, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
port_text, port_empfang = int(sys.argv[4]), int(sys.argv[5])
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
rx.bind(("0.0.0.0", port_empfang))
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
ipmsg = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
ipmsg.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
ipmsg.bind(("0.0.0.0", 2425))

def wait(sock, matches, sent):
    deadline = time.monotonic() + 2.5
    while time.monotonic() < deadline:
        sock.settimeout(max(0.001, deadline - time.monotonic()))
        try:
            reply, _ = sock.recvfrom(65536)
        except socket.timeout:
            return None
        if matches(reply):
            return (time.perf_counter_ns() - sent) / 1e6
    return None

out = {"quillon": [], "iptux": []}
for i in range(count):
    msg_id = "%08X" % (0x20000000 + i)
    sent = time.perf_counter_ns()
    tx.sendto(("QL1|bench|Bench|TOOL|Nachricht %d|%s" % (i, msg_id)).encode(), (quillon, port_text))
    out["quillon"].append(wait(rx, lambda r: r.decode(errors="replace").endswith("|" + msg_id), sent))
    time.sleep(0.02)
    packet = str(5000 + i).encode()
    sent = time.perf_counter_ns()
    ipmsg.sendto(b"1:" + packet + b":bench:tool:%d:Nachricht %d\0" % (0x20 | 0x100, i), (iptux, 2425))

    def recvmsg(r):
        f = r.split(b":", 5)
        return len(f) == 6 and f[4].isdigit() and (int(f[4]) & 0xff) == 0x21 and f[5].rstrip(b"\0") == packet

    out["iptux"].append(wait(ipmsg, recvmsg, sent))
    time.sleep(0.02)
print(json.dumps(out))
"""


def median_p99(rtts):
    answered = sorted(r for r in rtts if r is not None)
    if not answered:
        return None
    return (statistics.median(answered),
            answered[min(len(answered) - 1, int(round(0.99 * len(answered))) - 1)])


def against_iptux(h, quillon_ws, place, count):
    """iptux in place's namespace (under a virtual display and a session bus of its own) against
    the workstation quillon_ws, alternating. False when a figure is missing."""
    display = ":%d" % (90 + place.index)
    env = dict(place.environment(), DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    xvfb = subprocess.Popen(place.command(["Xvfb", display, "-nolisten", "tcp"]), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    iptux = None
    try:
        time.sleep(1)
        iptux = subprocess.Popen(place.command(["dbus-run-session", "--", "iptux"]), env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        time.sleep(4)
        result = json.loads(h.tool(ALTERNATE, quillon_ws.ip, place.ip, count, PORT_TEXT,
                                   PORT_EMPFANG, timeout=count * 6 + 30))
    finally:
        for process in (iptux, xvfb):
            if process is not None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                process.wait()
    ok = report("message -> receipt at the receiving workstation, alternating with iptux",
                result["quillon"])
    ok &= report("IP Messenger message -> receipt at iptux, alternating", result["iptux"])
    ours, theirs = median_p99(result["quillon"]), median_p99(result["iptux"])
    if ours and theirs:
        print("Quillon / iptux: median %.2f, p99 %.2f (at or below 1: as fast or faster)"
              % (ours[0] / theirs[0], ours[1] / theirs[1]))
    return ok, ours


# Runs on a workstation's namespace in place of the program: answers every message at once.
ECHO = r"""
import socket, sys
port_text, port_empfang = int(sys.argv[1]), int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", port_text))
r = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
r.bind(("0.0.0.0", port_empfang))
print("ready", flush=True)
while True:
    data, (ip, _) = s.recvfrom(9000)
    r.sendto(b"QL1|Angekommen|ECHO|" + data.rsplit(b"|", 1)[-1], (ip, port_empfang))
"""


def report(what, rtts):
    answered = sorted(r for r in rtts if r is not None)
    if not answered:
        print("%s: no receipt for any of %d messages" % (what, len(rtts)))
        return False
    p99 = answered[min(len(answered) - 1, int(round(0.99 * len(answered))) - 1)]
    print("%s, %d of %d answered: median %.3f ms, p99 %.3f ms, min %.3f ms, max %.3f ms"
          % (what, len(answered), len(rtts), statistics.median(answered), p99, answered[0],
             answered[-1]))
    return len(answered) == len(rtts)


def from_tool(h, target, count):
    return json.loads(h.tool(SENDER, target, count, PORT_TEXT, PORT_EMPFANG, timeout=count * 3 + 30))


def main():
    quillon = sys.argv[1] if len(sys.argv) > 1 else "build/bin/Quillon"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    ok = True
    with quillon_harness.Harness(quillon, 3) as h:
        a, b, c = h[0], h[1], h[2]
        # C cannot keep a key: a file stands where its settings folder would be.
        os.makedirs(c.config_dir, exist_ok=True)
        with open(os.path.join(c.config_dir, "Quillon"), "w") as f:
            f.write("kein Ordner\n")
        for ws in h:
            ws.start()
        h.wait_all_see(3)
        # Start-up work that runs after the first presence (voice lists, the spare options
        # dialog) is over before measuring.
        time.sleep(6)
        ok &= report("message -> receipt at the receiving workstation (from the tool host, %d "
                     "within the burst one address may send)" % min(count, 30),
                     from_tool(h, a.ip, min(count, 30)))

        # At most 1.5 messages a second to each: a workstation drops what comes faster from one
        # address than a person writes (2 a second after a burst of 30).
        rtts = {"WS2": [], "WS3": []}
        for i in range(count):
            began = time.monotonic()
            for pc in ("WS2", "WS3"):
                a.entry.send({"cmd": "send", "pc": pc, "text": "Nachricht %d" % i})
                result = a.entry.wait_event("send-result", timeout=5)
                rtts[pc].append(result["rtt_us"] / 1000.0 if result["delivered"] else None)
            time.sleep(max(0.0, 0.7 - (time.monotonic() - began)))
        ok &= report("message -> receipt between two workstations with keys, sealed (as the sender "
                     "measures it)", rtts["WS2"])
        ok &= report("message -> receipt to a workstation without a key, plain, in turn with the "
                     "sealed ones", rtts["WS3"])
        sealed = statistics.median(r for r in rtts["WS2"] if r is not None)
        plain = statistics.median(r for r in rtts["WS3"] if r is not None)
        print("sealed / plain round trip (medians): %.2f" % (sealed / plain))

        ours = None
        if shutil.which("iptux") and shutil.which("Xvfb"):
            c.stop()
            ran, ours = against_iptux(h, b, c, min(count, 30))
            ok &= ran
        else:
            print("iptux: not installed, no comparison (apt-get install iptux xvfb to add it)")

        b.stop()
        echo = subprocess.Popen(["ip", "netns", "exec", b.ns, sys.executable, "-c", ECHO,
                                 str(PORT_TEXT), str(PORT_EMPFANG)], stdout=subprocess.PIPE)
        try:
            echo.stdout.readline()
            floor = from_tool(h, b.ip, count)
            ok &= report("floor: plain UDP echo in the workstation's place (from the tool host)",
                         floor)
        finally:
            echo.kill()
            echo.wait()
        if ours and median_p99(floor):
            print("Quillon above the plain echo (medians): %.3f ms"
                  % (ours[0] - median_p99(floor)[0]))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

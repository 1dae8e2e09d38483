"""Floods do not shut colleagues out: after tens of thousands of messages from made-up senders on
many addresses, a colleague who announces himself where he writes from is receipted at once; and
while five thousand made-up users announce themselves every three seconds, every genuine message
is receipted."""

import subprocess
import sys
import threading
import time
import unittest

import e2e_common
from quillon_harness import NET, PREFIX, TOOL_IP, _run

# Addresses of the tool host that the flood of made-up senders comes from.
FLOOD_ADDRESSES = ["%s.%d" % (NET, 90 + i) for i in range(20)]

# On the tool host: `count` message datagrams from made-up senders, each with a login and a
# computer of its own, spread over the addresses given, sent in `seconds`.
MADE_UP = r"""
import socket, sys, time
target, count, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
sockets = []
for address in sys.argv[4:]:
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, 0))
    sockets.append(s)
start = time.monotonic()
for n in range(count):
    sockets[n % len(sockets)].sendto(("QL1|fake%d|Falsch %d|FAKE%05d|Kaufen Sie jetzt|%08X" % (n, n, n, n)).encode(),
                                     (target, 18182))
    if n % 200 == 199:
        time.sleep(max(0.0, start + seconds * n / count - time.monotonic()))
print("sent %d" % count)
"""

# On the tool host: `count` made-up users announce themselves every 3 s, each with a key, until
# standard input closes.
PRESENCE_FLOOD = r"""
import base64, os, select, socket, sys, time
target, count = sys.argv[1], int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
datagrams = [("QL1|user%d|Benutzer %05d|LAST%05d|0|1|08:00:00|1|%d|QLF=dup,seal|QLK=%s"
              % (i, i, i, count, base64.b64encode(os.urandom(32)).decode())).encode() for i in range(count)]
period, start, i = 3.0, time.monotonic(), 0
print("ready", flush=True)
while True:
    due = int((time.monotonic() - start) / period * count) + count // 100
    while i < due:
        s.sendto(datagrams[i % count], (target, 18181))
        i += 1
    if select.select([sys.stdin], [], [], period / 100)[0]:
        break
print("sent %d" % i, flush=True)
"""

# On the tool host, from the address given: a colleague announces himself every 3 s and sends a
# message every half second, each once (no copies); prints how many of `count` were receipted
# and the slowest receipt in milliseconds.
COLLEAGUE = r"""
import select, socket, sys, time
source, target, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
presence = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
presence.bind((source, 0))
text = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
text.bind((source, 18182))
receipts = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
receipts.bind((source, 18183))
announce = b"QL1|kollege|Kollege|KOLLEGE|0|1|08:00:00|1|2"
presence.sendto(announce, (target, 18181))
time.sleep(1)
sent, got, slowest, last_announce = {}, {}, 0.0, time.monotonic()
next_send = time.monotonic()
n = 0
end = None
while end is None or time.monotonic() < end:
    now = time.monotonic()
    if now - last_announce >= 3:
        presence.sendto(announce, (target, 18181))
        last_announce = now
    if n < count and now >= next_send:
        n += 1
        sent[n] = now
        text.sendto(("QL1|kollege|Kollege|KOLLEGE|Echte Nachricht %d|%08X" % (n, 0xC0DE0000 + n)).encode(),
                    (target, 18182))
        next_send = now + 0.5
        if n == count:
            end = now + 3
    if select.select([receipts], [], [], 0.02)[0]:
        fields = receipts.recv(8192).decode("utf-8", "replace").split("|")
        if len(fields) >= 4 and fields[1].lower() == "angekommen":
            k = int(fields[3], 16) - 0xC0DE0000
            if k in sent and k not in got:
                got[k] = time.monotonic() - sent[k]
print("%d %d %.1f" % (count, len(got), 1000 * max(got.values() or [0])))
"""


class Floods(unittest.TestCase):
    def test_colleague_after_a_flood_of_made_up_senders(self):
        with e2e_common.harness(2) as h:
            target, colleague = h[0], h[1]
            for address in FLOOD_ADDRESSES:
                _run("ip", "-n", h.tool_ns, "addr", "add", "%s/%d" % (address, PREFIX), "dev", "eth0")
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            out = h.tool(MADE_UP, target.ip, 40000, 10, *FLOOD_ADDRESSES, timeout=60)
            self.assertIn("sent 40000", out)
            refused = [e for e in target.entry.history if e.get("event") == "message-refused"]
            self.assertTrue(any(e["why"] == "TooManyNew" for e in refused), "the flood was not cut off")
            # The colleague writes for the first time, within the flood's minute: receipted.
            began = time.monotonic()
            colleague.entry.send({"cmd": "send", "pc": target.pc_name, "text": "Kaffee?"})
            result = colleague.entry.wait_event("send-result", timeout=10)
            self.assertTrue(result["delivered"], "the colleague was shut out")
            filed = target.entry.seen(lambda e: e.get("event") == "message" and e.get("text") == "Kaffee?", 5,
                                      "the colleague's message")
            print("\n40,000 datagrams from %d made-up senders' addresses, %d refused as seen; the "
                  "colleague's first message receipted after %.0f ms"
                  % (len(FLOOD_ADDRESSES), len(refused), (filed["_t"] - began) * 1000))

    def test_genuine_messages_during_a_presence_flood(self):
        with e2e_common.harness(2) as h:
            target, colleague = h[0], h[1]
            kollege = FLOOD_ADDRESSES[0]
            _run("ip", "-n", h.tool_ns, "addr", "add", "%s/%d" % (kollege, PREFIX), "dev", "eth0")
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            flood = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", PRESENCE_FLOOD,
                                      target.ip, "5000"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            try:
                self.assertEqual(flood.stdout.readline().strip(), b"ready")
                # Every made-up user is listed by then.
                target.entry.wait_for(lambda e: e.get("event") == "liste" and len(e["pcs"]) >= 5000, 30,
                                      "5,000 made-up users listed")
                single = {}
                worker = threading.Thread(target=lambda: single.update(
                    out=h.tool(COLLEAGUE, kollege, target.ip, 20, timeout=60)))
                worker.start()
                delivered = []
                for n in range(10):
                    colleague.entry.send({"cmd": "send", "pc": target.pc_name, "text": "Echt %d" % n})
                    delivered.append(colleague.entry.wait_event("send-result", timeout=10)["delivered"])
                worker.join(90)
            finally:
                flood.communicate(b"stop\n", timeout=30)
            count, receipted, slowest = single["out"].split()
            print("\nduring 5,000 announcing every 3 s: %s of %s single-datagram messages receipted "
                  "(slowest %s ms); %d of 10 messages of a workstation delivered"
                  % (receipted, count, slowest, sum(delivered)))
            self.assertEqual(delivered, [True] * 10)
            self.assertEqual(receipted, count)


if __name__ == "__main__":
    unittest.main()

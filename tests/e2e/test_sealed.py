"""Sealed messages on the wire: what a neighbour on the LAN can read, and peers without keys."""

import json
import os
import queue
import secrets
import statistics
import subprocess
import sys
import threading
import time
import unittest

import e2e_common
from quillon_harness import TOOL_IP

# A peer that speaks only the datagrams every peer speaks: its presence has no field beyond the
# layout's; it answers every message with a receipt, files each identifier once, and sends one
# message of its own when told (a line on stdin). Prints what it hears as JSON lines.
PLAIN_PEER = r"""
import json, select, socket, sys, time
own_ip, peer_ip = sys.argv[1], sys.argv[2]
text = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); text.bind((own_ip, 18182))
ack = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); ack.bind((own_ip, 18183))
beacon = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
beacon.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
print(json.dumps({"event": "ready"}), flush=True)
last = 0
while True:
    if time.monotonic() - last >= 3:
        beacon.sendto(b"QL1|alt|Altes Programm|ALTPC|0|1|08:00:00|1|2", (peer_ip, 18181))
        last = time.monotonic()
    ready, _, _ = select.select([text, ack, sys.stdin], [], [], 0.2)
    if sys.stdin in ready:
        line = sys.stdin.readline()
        if not line:
            break
        text.sendto(("QL1|alt|Altes Programm|ALTPC|%s|0000A170" % line.strip()).encode("utf-8"), (peer_ip, 18182))
    if text in ready:
        data, addr = text.recvfrom(9000)
        fields = data.decode("utf-8").split("|")
        ack.sendto(("QL1|Angekommen|ALTPC|%s" % fields[5]).encode(), (addr[0], 18183))
        print(json.dumps({"event": "message", "fields": fields}), flush=True)
    if ack in ready:
        data, addr = ack.recvfrom(9000)
        print(json.dumps({"event": "receipt", "data": data.decode("utf-8")}), flush=True)
"""


def encodings(text):
    return [text.encode("utf-8"), text.encode("utf-16-le"), text.encode("utf-16-be"),
            text.encode("cp1252")]


class Sealed(unittest.TestCase):
    def test_nothing_readable_on_the_wire(self):
        """Two workstations with keys exchange messages with a random marker while every datagram
        crossing the switch is recorded: the marker is nowhere on the wire, both logs hold the
        text, every receipt comes within the wait. A third workstation, whose settings folder
        cannot be written, has no key: it gets plain messages, as a peer without keys must."""
        with e2e_common.harness(3) as h:
            a, b, c = h[0], h[1], h[2]
            # C cannot keep a key: a file stands where its settings folder would be.
            os.makedirs(c.config_dir, exist_ok=True)
            with open(os.path.join(c.config_dir, "Quillon"), "w") as f:
                f.write("kein Ordner\n")
            for ws in h:
                ws.start()
            h.wait_all_see(3)
            # Each has heard the others' keys (or their lack of one).
            time.sleep(3.5)
            marker = "Geheim-%s-Überweisung €" % secrets.token_hex(6)
            stop = h.sniff()
            sealed_rtts, plain_rtts = [], []
            for i in range(10):
                for target, rtts in (("WS2", sealed_rtts), ("WS3", plain_rtts)):
                    a.entry.send({"cmd": "send", "pc": target, "text": "%s %d" % (marker, i)})
                    result = a.entry.wait_event("send-result", timeout=5)
                    self.assertTrue(result["delivered"], result)
                    rtts.append(result["rtt_us"] / 1000.0)
            b.entry.send({"cmd": "send", "pc": "WS1", "text": "%s Antwort" % marker})
            self.assertTrue(b.entry.wait_event("send-result", timeout=5)["delivered"])
            time.sleep(0.5)
            datagrams = stop()
            print("\nreceipt round trips from A, 10 each: sealed to B median %.2f ms (max %.2f), "
                  "plain to C median %.2f ms (max %.2f)"
                  % (statistics.median(sealed_rtts), max(sealed_rtts),
                     statistics.median(plain_rtts), max(plain_rtts)))

            between_keyed = [d for ip, port, d in datagrams
                             if port in (18182, 18183) and ip in (a.ip, b.ip)
                             and (b"|WS2|" in d or b"|WS1|" in d)]
            self.assertGreaterEqual(len(between_keyed), 22)  # 11 messages and their receipts
            to_c = [d for ip, port, d in datagrams if port == 18182 and b"|WS3|" not in d
                    and marker.encode() in d]
            self.assertGreaterEqual(len(to_c), 10)  # the plain peer reads its messages
            for ip, port, data in datagrams:
                if data in to_c or (ip == c.ip and port == 18183):
                    continue
                for encoded in encodings(marker) + encodings("Geheim"):
                    self.assertNotIn(encoded, data, (ip, port, data[:120]))
            # Sealed on the wire, whole in both logs.
            login = next(e["user"] for e in b.entry.history if e.get("event") == "message")
            for ws, name, count in ((b, "%s_WS1.log" % login, 10), (a, "%s_WS2.log" % login, 11)):
                e2e_common.saved(ws)
                with open(os.path.join(ws.app_data_dir, name), "rb") as f:
                    raw = f.read()
                log = raw.decode("utf-8-sig") if raw.startswith(b"\xef\xbb\xbf") else raw.decode("cp1252")
                self.assertEqual(sum(log.count("%s %d" % (marker, i)) for i in range(10)), 10, log[:300])

    def test_a_peer_without_keys(self):
        """A peer that speaks only the datagrams every peer speaks exchanges messages and
        receipts both ways; it gets no copies (it does not announce that it drops them), and its
        messages are marked nowhere as a forgery."""
        with e2e_common.harness(1) as h:
            a = h[0]
            a.start()
            peer = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", PLAIN_PEER,
                                     TOOL_IP, a.ip], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    text=True)
            events = queue.Queue()
            threading.Thread(target=lambda: [events.put(json.loads(l)) for l in peer.stdout],
                             daemon=True).start()
            try:
                self.assertEqual(events.get(timeout=10)["event"], "ready")
                a.entry.wait_for(lambda e: e.get("event") == "liste" and "ALTPC" in e["pcs"], 10,
                                 what="the plain peer listed")
                a.entry.send({"cmd": "send", "pc": "ALTPC", "text": "Hallo altes Programm"})
                result = a.entry.wait_event("send-result", timeout=5)
                self.assertTrue(result["delivered"], result)
                got = events.get(timeout=5)
                self.assertEqual(got["event"], "message")
                self.assertEqual(len(got["fields"]), 6)  # the plain layout, readable
                self.assertEqual(got["fields"][4], "Hallo altes Programm")
                time.sleep(2.5)  # no copy follows within the wait
                self.assertTrue(events.empty(), events.queue)

                peer.stdin.write("Antwort aus der alten Welt\n")
                peer.stdin.flush()
                m = a.entry.wait_event("message", timeout=5)
                self.assertEqual((m["text"], m["sealed"], m["filed"]),
                                 ("Antwort aus der alten Welt", False, True))
                receipt = events.get(timeout=5)
                self.assertEqual(receipt["data"], "QL1|Angekommen|%s|0000A170" % "WS1")
            finally:
                peer.stdin.close()
                peer.wait(timeout=10)


if __name__ == "__main__":
    unittest.main()

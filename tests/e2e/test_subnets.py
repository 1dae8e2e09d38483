"""Workstations on two subnets joined by a router: broadcasts do not cross, an extra presence
target on one side is enough for both to see each other."""

import json
import os
import threading
import time
import unittest

import e2e_common
import quillon_harness


def online(ws):
    return ws.entry.request({"cmd": "liste"}, "liste")["pcs"]


class Subnets(unittest.TestCase):
    def test_extra_presence_target(self):
        with e2e_common.harness(2, far=(2,)) as h:
            a, c = h[0], h[1]  # A on 198.18.0.0/25, C on 198.18.1.0/24
            for ws in h:
                ws.start()
            # Two beacon periods and more: neither hears the other's broadcast.
            time.sleep(7)
            self.assertEqual(online(a), ["WS1"])
            self.assertEqual(online(c), ["WS2"])

            # The extra target on A alone: A announces itself to C, and C answers A directly.
            a.stop()
            with open(os.path.join(a.config_dir, "Quillon", "Quillon.conf"), "a") as f:
                f.write("\n[General]\nPraesenzziele=%s\n" % c.ip)
            began = time.monotonic()
            a.start()
            a.entry.wait_for(lambda e: e.get("event") == "liste" and sorted(e["pcs"]) == ["WS1", "WS2"],
                             timeout=10, what="A seeing C")
            c.entry.wait_for(lambda e: e.get("event") == "liste" and sorted(e["pcs"]) == ["WS1", "WS2"],
                             timeout=10, what="C seeing A")
            seen_after = time.monotonic() - began
            print("\nA and C see each other %.1f s after A started with the extra target" % seen_after)
            # Each broadcast of C goes to A directly as well.
            c.entry.wait_for(lambda e: e.get("event") == "broadcast" and a.ip in e["targets"], timeout=5,
                             what="C answering A")
            self.assertIn(a.ip, c.entry.wait_event("broadcast", timeout=5)["targets"])

            # A message each way, each with its receipt.
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Hallo C"})
            self.assertTrue(a.entry.wait_event("send-result", timeout=5)["delivered"])
            c.entry.wait_event("message", text="Hallo C")
            c.entry.send({"cmd": "send", "pc": "WS1", "text": "Hallo A"})
            self.assertTrue(c.entry.wait_event("send-result", timeout=5)["delivered"])
            a.entry.wait_event("message", text="Hallo A")

    def test_forged_senders_are_not_answered(self):
        """A host outside the subnet that forges presence earns no answer: not for a bare "QL1",
        not for a whole announcement sent to the broadcast address; a workstation that keeps
        announcing itself to this one directly is answered."""
        with e2e_common.harness(1) as h:
            ws = h[0]
            ws.start()
            # The forger's host sends to the limited broadcast address too.
            quillon_harness._run("ip", "-n", h.foreign_ns, "route", "add", "default", "dev", "eth0")
            # The workstation can reach the forger's subnet, so nothing but its own choice keeps
            # it from answering.
            quillon_harness._run("ip", "-n", ws.ns, "route", "add", quillon_harness.NET + ".128/25", "dev", "eth0")
            captured = {}

            def capture():
                out = h.tool(quillon_harness.CAPTURE_SCRIPT, 18181, 24, ns=h.foreign_ns, timeout=60)
                captured["datagrams"] = [(t, ip) for t, ip, _ in json.loads(out)]

            listener = threading.Thread(target=capture)
            listener.start()
            time.sleep(0.5)
            began = time.monotonic()
            far = b"QL1|fern|Fern|FAR|0|1|08:00:00|1|1"
            for _ in range(3):
                h.send_datagrams([(ws.ip, 18181, b"QL1"), ("255.255.255.255", 18181, far)], foreign=True)
                time.sleep(3)
            forged_until = time.monotonic()
            for _ in range(2):
                h.send_datagrams([(ws.ip, 18181, far)], foreign=True)
                time.sleep(3)
            listener.join()
            times = [t for t, ip in captured["datagrams"] if ip == ws.ip]
            self.assertFalse([t for t in times if t < forged_until],
                             "answered a forged sender %s s after the forging began"
                             % [round(t - began, 1) for t in times])
            self.assertTrue([t for t in times if t > forged_until], "a real far workstation was never answered")

    def test_address_with_a_label(self):
        """A second address given a label of its own (eth0:1) is a subnet like any other: the
        workstation announces itself there too."""
        with e2e_common.harness(1) as h:
            ws = h[0]
            quillon_harness._run("ip", "-n", ws.ns, "addr", "add", "198.18.2.11/24", "broadcast",
                                 "198.18.2.255", "dev", "eth0", "label", "eth0:1")
            ws.start()
            broadcast = ws.entry.wait_event("broadcast", timeout=10)
            self.assertEqual(sorted(broadcast["targets"]), [quillon_harness.BROADCAST, "198.18.2.255"])


if __name__ == "__main__":
    unittest.main()

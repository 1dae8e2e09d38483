"""Workstations on two subnets joined by a router: broadcasts do not cross, an extra presence
target on one side is enough for both to see each other."""

import os
import time
import unittest

import e2e_common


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
            broadcast = c.entry.wait_event("broadcast", timeout=5)
            self.assertIn(a.ip, broadcast["targets"])

            # A message each way, each with its receipt.
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Hallo C"})
            self.assertTrue(a.entry.wait_event("send-result", timeout=5)["delivered"])
            c.entry.wait_event("message", text="Hallo C")
            c.entry.send({"cmd": "send", "pc": "WS1", "text": "Hallo A"})
            self.assertTrue(c.entry.wait_event("send-result", timeout=5)["delivered"])
            a.entry.wait_event("message", text="Hallo A")


if __name__ == "__main__":
    unittest.main()

"""Suspend and resume of a running workstation through a mocked logind on a private system bus."""

import time
import unittest

import e2e_common


class Power(unittest.TestCase):
    def test_suspend_and_resume(self):
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            a.start_system_bus()
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            # The delay inhibitor is held while the program runs.
            inhibitors = e2e_common.poll(lambda: a.logind("ListInhibitors"), lambda i: len(i) == 1)
            self.assertEqual(len(inhibitors), 1)
            self.assertEqual(inhibitors[0][:2], ["sleep", "Quillon"])
            self.assertEqual(inhibitors[0][3], "delay")

            # A resume without a suspend does nothing.
            a.logind("PrepareForSleep", False)
            time.sleep(1)
            self.assertFalse(any(e.get("event") == "resumed" for e in a.entry.history))

            began = time.monotonic()
            a.logind("PrepareForSleep", True)
            a.entry.wait_event("suspended", timeout=5)
            gone = b.entry.wait_for(lambda e: e.get("event") == "liste" and "WS1" not in e["pcs"], 5, "WS1 offline")
            self.assertLess(gone["_t"] - began, 2.0)
            # Released, so the sleep may go on.
            self.assertEqual(e2e_common.poll(lambda: a.logind("ListInhibitors"), lambda i: not i), [])

            time.sleep(2)
            resumed_at = time.monotonic()
            a.logind("PrepareForSleep", False)
            a.entry.wait_event("resumed", timeout=5)
            back = b.entry.wait_for(lambda e: e.get("event") == "liste" and "WS1" in e["pcs"], 15, "WS1 back")
            self.assertGreaterEqual(back["_t"] - resumed_at, 5.5)
            self.assertLess(back["_t"] - resumed_at, 8.0)
            self.assertEqual(len(a.logind("ListInhibitors")), 1) # taken again for the next sleep


if __name__ == "__main__":
    unittest.main()

"""Who is online: presence exchange between running workstations."""

import signal
import time
import unittest

import e2e_common


def field(text, n):
    parts = [p for p in text.split("|") if p]
    return parts[n - 1] if len(parts) >= n else ""


class Presence(unittest.TestCase):
    def test_three_workstations_count_three_within_seven_seconds(self):
        with e2e_common.harness(3) as h:
            capture = h.capture_in_background(18181, 12)
            for ws in h:
                ws.start()
            last_start = time.monotonic()
            capture.join()
            for ws in h:
                times = [t for t, ip, text in capture.datagrams if ip == ws.ip and field(text, 9) == "3"]
                self.assertTrue(times, "%s never announced 3 users online" % ws.pc_name)
                self.assertLessEqual(times[0] - last_start, 7.0)
                # Every announcement names its own PC and login, is online and has the fixed field.
                own = [text for t, ip, text in capture.datagrams if ip == ws.ip]
                self.assertTrue(all(field(t, 4) == ws.pc_name and field(t, 6) == "1" and field(t, 8) == "1"
                                    for t in own), own[:3])
            # Three seconds apart, give or take the scheduler.
            ws1 = [t for t, ip, text in capture.datagrams if ip == h[0].ip]
            gaps = [b - a for a, b in zip(ws1, ws1[1:])]
            self.assertTrue(all(2.7 <= g <= 3.5 for g in gaps), gaps)
            for ws in h:
                lines = ws.entry.request({"cmd": "liste"}, "liste")["lines"]
                self.assertEqual(len(lines), 3)
                self.assertTrue(all(" auf WS" in line and "(Online seit " in line for line in lines), lines)

    def test_a_killed_workstation_leaves_after_thirty_seconds(self):
        with e2e_common.harness(3) as h:
            for ws in h:
                ws.start()
            h.wait_all_see(3)
            capture = h.capture_in_background(18181, 42)
            time.sleep(4)  # at least one announcement of WS3 is captured before it dies
            h[2].signal(signal.SIGKILL)
            dropped = {}
            for ws in h[:2]:
                e = ws.entry.wait_for(lambda e: e.get("event") == "liste" and "WS3" not in e["pcs"], 40,
                                      what="%s dropping WS3" % ws.pc_name)
                dropped[ws.pc_name] = e["_t"]
            capture.join()
            last = max(t for t, ip, text in capture.datagrams if ip == h[2].ip)
            for name, t in dropped.items():
                self.assertGreaterEqual(t - last, 30.0, name)
                self.assertLessEqual(t - last, 34.0, name)
            # The silent user went offline without a sign-off of its own.
            self.assertFalse(any(ip == h[2].ip and field(text, 6) == "0" for t, ip, text in capture.datagrams))

    def test_closed_workstations_leave_at_once(self):
        with e2e_common.harness(3) as h:
            for ws in h:
                ws.start()
            h.wait_all_see(3)
            capture = h.capture_in_background(18181, 4)
            began = time.monotonic()
            h[2].signal(signal.SIGTERM)          # end of the session
            h[1].entry.send({"cmd": "close"})    # the window closed by its user
            h[1].entry.wait_for(lambda e: e.get("event") == "question", 5, what="the safety question")
            h[1].entry.send({"cmd": "answer", "yes": True})
            h[1].entry.wait_for(lambda e: e.get("event") == "closing", 5, what="WS2 closing")
            e = h[0].entry.wait_for(lambda e: e.get("event") == "liste" and e["pcs"] == ["WS1"], 5,
                                    what="WS1 alone")
            self.assertLess(e["_t"] - began, 2.0)
            capture.join()
            for ws in h[1:]:
                offline = [text for t, ip, text in capture.datagrams if ip == ws.ip and field(text, 6) == "0"]
                self.assertEqual(len(offline), 1, ws.pc_name)
            for ws in h[1:]:
                ws.process.wait(10)
                self.assertTrue(any(e.get("event") == "closing" for e in ws.entry.history), ws.pc_name)


if __name__ == "__main__":
    unittest.main()

"""Program entry and UDP endpoints of running workstations."""

import os
import time
import unittest

import e2e_common
from quillon_harness import BROADCAST


class Foundation(unittest.TestCase):
    def test_each_port_hands_decoded_work_items_and_drops_the_rest(self):
        with e2e_common.harness(2) as h:
            for ws in h:
                ws.start()
            for ws in h:
                ends = ws.entry.request({"cmd": "endpoints"}, "endpoints")
                self.assertTrue(all(ends[k] for k in ("befehl", "liste", "sender", "text", "empfang")), ends)

            bad = [b"ql1|x|y|PC|0|1|10:00:00|1|1", b"Ql1|x", b"QL2|x", b"QL1|\xc3\x28|x", b"QL1|\xff",
                   b"\xef\xbb\xbfQL1|bom", b"QL1|" + b"x" * 9000, b""]
            datagrams = []
            for ws in h:
                for port in (18180, 18181, 18182, 18183):
                    datagrams += [(ws.ip, port, d) for d in bad]
                datagrams += [
                    (ws.ip, 18181, "QL1|anna|Änne A|TOOLPC|2|1|10:11:12|1|3".encode()),
                    (ws.ip, 18182, "QL1|anna|Änne A|TOOLPC|Grüße\r\nzwei Zeilen|0000ABCD".encode()),
                    (ws.ip, 18183, b"QL1|ANGEKOMMEN|WS9|0000ABCD"),
                    (ws.ip, 18183, b"QL1|Angekommen|WS9"),
                    (ws.ip, 18180, b"QL1|status|5"),
                ]
            # A command sent to the subnet's broadcast address reaches every workstation.
            datagrams.append((BROADCAST, 18180, b"QL1|loaduser"))
            h.send_datagrams(datagrams)

            for ws in h:
                e = ws.entry
                p = e.seen(lambda ev: ev.get("event") == "presence" and "TOOLPC" in ev["data"], 10, "tool presence")
                self.assertEqual(p["data"], "QL1|anna|Änne A|TOOLPC|2|1|10:11:12|1|3")
                self.assertEqual(p["peer"], "198.18.0.10")
                m = e.seen_event("message")
                self.assertEqual((m["user"], m["name"], m["pc"], m["text"], m["id"]),
                                 ("anna", "Änne A", "TOOLPC", "Grüße\r\nzwei Zeilen", "0000ABCD"))
                self.assertEqual(m["peer"], "198.18.0.10")
                r = e.seen_event("receipt")
                self.assertEqual((r["pc"], r["id"]), ("WS9", "0000ABCD"))
                c = e.seen_event("command", cmd="status")
                self.assertEqual(c["sek"], "5")
                e.seen_event("command", cmd="loaduser")
                # Nothing else reached a handler: every malformed datagram was dropped.
                time.sleep(0.5)
                kinds = [ev["event"] for ev in e.history
                         if ev["event"] in ("message", "receipt", "command")
                         or (ev["event"] == "presence" and ev["peer"] == "198.18.0.10")]
                self.assertEqual(sorted(kinds), sorted(["presence", "message", "receipt", "command", "command"]), e.history)
                self.assertTrue(ws.alive())
                e.request({"cmd": "ping"}, "pong")

    def test_second_start_in_the_same_session_exits_at_once(self):
        with e2e_common.harness(1) as h:
            ws = h[0]
            ws.start()
            code, seconds, entry = ws.run_once()
            self.assertEqual(code, 0)
            self.assertLess(seconds, 5)
            # The second program never got as far as creating its window.
            self.assertFalse(entry.connected)
            entry.close()
            self.assertTrue(ws.alive())
            ws.entry.request({"cmd": "ping"}, "pong")

    def test_a_lock_that_cannot_be_made_still_starts_the_program(self):
        with e2e_common.harness(1) as h:
            ws = h[0]
            # The lock's place is taken by a folder nobody can lock or remove.
            os.makedirs(os.path.join(ws.runtime, "Quillon V1.13-harness.lock", "inside"))
            ws.start()
            ws.entry.request({"cmd": "ping"}, "pong")
            with open(ws.log_path, encoding="utf-8", errors="replace") as log:
                self.assertIn("Quillon läuft trotzdem", log.read())


if __name__ == "__main__":
    unittest.main()

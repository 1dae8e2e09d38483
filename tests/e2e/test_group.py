"""One message to a department of twenty, three of whom are not logged on; a department is its
people, not its computers."""

import os
import unittest

import e2e_common


class GroupMessages(unittest.TestCase):
    def test_twenty_recipients_three_not_logged_on(self):
        with e2e_common.harness(21) as h:
            sender, recipients = h[0], h.stations[1:]
            # The directory beside the sender's program puts the twenty into one department.
            with open(os.path.join(sender.program_dir, "User.txt"), "w") as f:
                for ws in recipients:
                    f.write("root|%s|Einkauf\n" % ws.pc_name)
            for ws in h:
                ws.start()
            h.wait_all_see(21, timeout=90)
            # The login each workstation announces is the one its directory row names.
            login = sender.entry.seen(lambda ev: ev.get("event") == "presence"
                                      and ev["data"].split("|")[3] == "WS2", 10, "WS2")["data"].split("|")[1]
            self.assertEqual(login, "root")
            stopped = [h[5], h[11], h[17]]
            for ws in stopped:
                ws.stop()
            sender.entry.wait_for(lambda ev: ev.get("event") == "liste" and len(ev["pcs"]) == 18, 30,
                                  "the three gone")

            sender.entry.send({"cmd": "group-send", "department": "Einkauf", "text": "Rundschreiben"})
            result = sender.entry.wait_event("group-result", timeout=60)
            self.assertEqual(result["summary"], "An 17 von 20 zugestellt; 3 nicht angemeldet")
            delivered = sorted(r["pc"] for r in result["results"] if r["delivered"])
            waiting = {ws.pc_name for ws in stopped}
            self.assertEqual(delivered, sorted(ws.pc_name for ws in recipients if ws.pc_name not in waiting))
            self.assertEqual({r["pc"] for r in result["results"] if not r["delivered"]}, waiting)
            # Each got one message of its own, with an identifier of its own.
            ids = set()
            for ws in recipients:
                if ws.pc_name in waiting:
                    continue
                message = ws.entry.wait_event("message", timeout=10)
                self.assertEqual(message["text"], "Rundschreiben")
                self.assertEqual(message["pc"], "WS1")
                ids.add(message["id"])
            self.assertEqual(len(ids), 17)

            # The three wait in the outbox; they start and receive it.
            sender.entry.send({"cmd": "group-later"})
            state = e2e_common.poll(lambda: sender.entry.request({"cmd": "state"}, "state"),
                                    lambda st: st["outbox"] == 3, timeout=10)
            self.assertEqual(state["outbox"], 3)
            for ws in stopped:
                ws.start()
            for ws in stopped:
                message = ws.entry.wait_event("message", timeout=60)
                self.assertEqual(message["text"], "Rundschreiben")
            state = e2e_common.poll(lambda: sender.entry.request({"cmd": "state"}, "state"),
                                    lambda st: st["outbox"] == 0, timeout=30)
            self.assertEqual(state["outbox"], 0)

    def test_two_people_of_one_pc_in_two_departments(self):
        """The directory puts root at WS2 into Einkauf and fritz at WS2 into Verkauf: root is
        logged on there, so Verkauf reaches WS3 and names fritz as not logged on, and only a
        message to Einkauf reaches WS2."""
        with e2e_common.harness(3) as h:
            sender, ws2, ws3 = h[0], h[1], h[2]
            with open(os.path.join(sender.program_dir, "User.txt"), "w") as f:
                f.write("root|WS2|Einkauf\nfritz|ws2|Verkauf\nroot|WS3|Verkauf\n")
            for ws in h:
                ws.start()
            h.wait_all_see(3, timeout=30)
            # The online list shows each person's own department.
            lines = sender.entry.request({"cmd": "liste"}, "liste")["lines"]
            self.assertTrue(any(line.startswith("root (Einkauf) auf WS2") for line in lines), lines)
            self.assertTrue(any(line.startswith("root (Verkauf) auf WS3") for line in lines), lines)

            sender.entry.send({"cmd": "group-send", "department": "Verkauf", "text": "Für den Verkauf"})
            result = sender.entry.wait_event("group-result", timeout=30)
            self.assertEqual(result["summary"], "An 1 von 2 zugestellt; 1 nicht angemeldet")
            by_person = {(r["login"], r["pc"]): r for r in result["results"]}
            self.assertTrue(by_person[("root", "WS3")]["delivered"])
            self.assertFalse(by_person[("fritz", "WS2")]["delivered"])
            self.assertEqual(ws3.entry.wait_event("message", timeout=10)["text"], "Für den Verkauf")

            sender.entry.send({"cmd": "group-send", "department": "Einkauf", "text": "Für den Einkauf"})
            result = sender.entry.wait_event("group-result", timeout=30)
            self.assertEqual([(r["login"], r["pc"], r["delivered"]) for r in result["results"]],
                             [("root", "WS2", True)])
            # WS2's first message is the one for Einkauf: the one for Verkauf never reached it.
            self.assertEqual(ws2.entry.wait_event("message", timeout=10)["text"], "Für den Einkauf")


if __name__ == "__main__":
    unittest.main()

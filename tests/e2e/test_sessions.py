"""Two logon sessions on one workstation (a shared PC, a terminal server): the program of the
session that holds the message and receipt ports gets the messages; the other one says that no
message can reach it and does not announce itself, and a message sealed for its user is never
filed into the other user's inbox."""

import subprocess
import unittest

import e2e_common

USER = "quillonzwei"


def user_unavailable():
    if subprocess.run(["id", USER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        made = subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if made.returncode != 0:
            return "cannot create the user %s" % USER
    return None


def announced_logins(captured, ip):
    return {data.split("|")[1] for _, source, data in captured if source == ip and data.startswith("QL1|")}


class LogonSessions(unittest.TestCase):
    def test_second_session_on_one_workstation(self):
        problem = user_unavailable()
        if problem:
            self.skipTest(problem)
        with e2e_common.harness(2) as h:
            ws1, ws2 = h[0], h[1]
            second = ws1.session("zwei")
            # The second user's session holds the ports alone at first: WS2 hears it, pins its
            # key, and a message to it is delivered.
            second.start(user=USER)
            ws2.start()
            ws2.entry.seen(lambda e: e.get("event") == "presence" and e["data"].split("|")[1] == USER,
                           15, "the second user")
            ws2.entry.send({"cmd": "send", "pc": "WS1", "user": USER, "text": "Hallo Zwei"})
            self.assertTrue(ws2.entry.wait_event("send-result", timeout=10)["delivered"])
            second.stop()

            # Root's session starts and takes the ports; the second user's session starts again
            # and finds them held: it says so, spoken and in the status bar, and stays silent.
            ws1.start()
            second.start(user=USER)
            said = second.entry.seen(lambda e: e.get("event") == "speak-request"
                                     and "Nachrichten können diese Sitzung nicht erreichen" in e["text"],
                                     10, "that no message can reach it")
            self.assertIn("18182", said["text"])
            state = second.entry.request({"cmd": "state"}, "state")
            self.assertFalse(state["reachable"])
            self.assertIn("Nachrichten können diese Sitzung nicht erreichen", state["panel3"])
            self.assertTrue(ws1.entry.request({"cmd": "state"}, "state")["reachable"])
            captured = h.capture(18181, 7)
            self.assertEqual(announced_logins(captured, ws1.ip), {"root"})

            # WS2 writes to the second user: sealed for him, it reaches root's program, which
            # neither files nor receipts it; WS2 learns that it was not delivered.
            ws2.entry.drain()
            ws2.entry.send({"cmd": "send", "pc": "WS1", "user": USER, "text": "Nur fuer Zwei"})
            self.assertFalse(ws2.entry.wait_event("send-result", timeout=10)["delivered"])
            refused = ws1.entry.seen(lambda e: e.get("event") == "message-refused", 5, "the refusal")
            self.assertEqual(refused["why"], "NotOpened")
            self.assertFalse(any(e.get("event") == "message" for e in ws1.entry.history))

            # Root's session ends: the ports are free, and the second session takes them and
            # announces itself.
            ws1.stop()
            second.entry.seen(lambda e: e.get("event") == "speak-request"
                              and "Ports für Nachrichten sind jetzt frei" in e["text"], 10, "the ports free")
            ws2.entry.seen(lambda e: e.get("event") == "presence" and e["data"].split("|")[1] == USER
                           and e["data"].split("|")[5] == "1" and e["_t"] > refused["_t"], 10,
                           "the second user again")


if __name__ == "__main__":
    unittest.main()

"""Messages over a network that loses datagrams: the copies within the wait, filed once."""

import os
import re
import time
import unittest

import e2e_common
import quillon_harness
from quillon_harness import TOOL_IP

COUNT = 500
# One message every this many seconds at most, from start to start: no faster than the two a
# second that the receiver takes from one address for good (TSenderLimits), which a faster
# sender meets, and then this test would measure the limit instead of the loss.
PACE = 0.5

# A sender without copies: one datagram per message from the tool host, PACE apart; a receipt
# within 300 ms counts (on this wire it takes about a millisecond).
ONCE_COUNT = 100
ONCE_SCRIPT = r"""
import select, socket, sys, time
target, count = sys.argv[1], int(sys.argv[2])
out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
acks = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
acks.bind((sys.argv[3], 18183))
answered = set()
def read(until):
    while True:
        left = until - time.monotonic()
        if left <= 0:
            return
        if select.select([acks], [], [], left)[0]:
            fields = acks.recv(2048).decode("utf-8", "replace").split("|")
            if len(fields) >= 4 and fields[1] == "Angekommen":
                answered.add(fields[3])
for i in range(count):
    ident = "%08X" % (0x10000 + i)
    out.sendto(("QL1|probe|Probe|TOOL|Ohne Kopie %03d|%s" % (i, ident)).encode(), (target, 18182))
    read(time.monotonic() + float(sys.argv[4]))
read(time.monotonic() + 0.3)
print(len(answered))
"""


class Delivery(unittest.TestCase):
    def test_lossy_network(self):
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            dropped = h.lose(10)

            # The same loss without copies, as a sender that sends each message once sees it.
            once = int(h.tool(ONCE_SCRIPT, b.ip, ONCE_COUNT, TOOL_IP, PACE, timeout=120).strip())
            dropped_once = dropped()

            delivered = 0
            in_time = 0
            seen_in_time = 0
            copies = 0
            for i in range(COUNT):
                began = time.monotonic()
                a.entry.send({"cmd": "send", "pc": "WS2", "text": "Verlust-Probe %03d" % i})
                result = a.entry.wait_event("send-result", timeout=8)
                if result["delivered"]:
                    delivered += 1
                    # The round trip as the program measured it, from the datagram leaving to the
                    # receipt; the test's own clock adds the probe's typing and the harness' pipe,
                    # which stretch on a loaded machine and are printed apart.
                    if result["rtt_us"] < 2500000:
                        in_time += 1
                    # The probe's Enter comes 20 ms after the typing.
                    if result["_t"] - began < 2.5 + 0.02:
                        seen_in_time += 1
                time.sleep(max(0.02, began + PACE - time.monotonic()))
            b_events = list(b.entry.history)
            copies = sum(1 for e in b_events if e.get("event") == "message" and e.get("copy"))
            print("\n%d messages with 10 %% loss each way (%d datagrams dropped):" % (COUNT, dropped() - dropped_once))
            print("  with copies within the wait: %d delivered (%.1f %%), %d with the receipt "
                  "inside 2500 ms (%d as the test's clock saw it); B answered %d copies"
                  % (delivered, 100.0 * delivered / COUNT, in_time, seen_in_time, copies))
            print("  %d sent once, without copies: %d answered (%.1f %%; %d datagrams dropped)"
                  % (ONCE_COUNT, once, 100.0 * once / ONCE_COUNT, dropped_once))
            self.assertGreaterEqual(in_time, COUNT * 0.995)
            self.assertGreater(dropped() - dropped_once, 0)  # the loss was real

            # B's log holds each message once, also those it answered more than once.
            login = next(e["user"] for e in b_events if e.get("event") == "message" and e.get("pc") == "WS1")
            e2e_common.saved(b)
            with open(os.path.join(b.app_data_dir, "%s_WS1.log" % login), "rb") as f:
                text = f.read().decode("latin-1")
            counts = {}
            for n in re.findall(r"Verlust-Probe (\d{3})", text):
                counts[n] = counts.get(n, 0) + 1
            self.assertEqual([n for n, c in counts.items() if c > 1], [])
            self.assertGreaterEqual(len(counts), delivered)

    def test_delivery_later(self):
        login = os.environ.get("USER", "root")
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            a.start()  # B is not running
            a.entry.send({"cmd": "send", "pc": "WS2", "user": login, "name": "Bert",
                          "text": "Bitte zur\u00fcckrufen\nDanke"})
            # The box comes as the send ends.
            a.entry.wait_event("info", timeout=8, text="Der Text konnte nicht gesendet werden!")
            self.assertFalse(a.entry.wait_event("send-result")["delivered"])
            a.entry.send({"cmd": "answer", "yes": True})  # "Später zustellen"
            queued = a.entry.wait_event("queued")
            with open(os.path.join(a.app_data_dir, "Ausgang.txt"), encoding="utf-8") as f:
                outbox = f.read()
            self.assertIn("PC=WS2\nGeschrieben=", outbox)
            self.assertIn("Text=Bitte zur\u00fcckrufen\\nDanke\n", outbox)
            state = a.entry.request({"cmd": "state"}, "state")
            self.assertEqual((state["outbox"], state["memo"]), (1, ""))
            self.assertTrue(state["panel2"].endswith("wartend: 1"), state)

            # A restarts: the message still waits.
            a.stop()
            a.start()
            self.assertEqual(a.entry.request({"cmd": "state"}, "state")["outbox"], 1)

            # B comes: the message arrives once, under the identifier of the failed attempt.
            b.start()
            try:
                delivered = a.entry.wait_event("later-delivered", timeout=20, id=queued["id"])
            except AssertionError:
                print([e for e in a.entry.history if e.get("event", "").startswith(("later", "send", "info", "speak"))])
                print([e for e in b.entry.history if e.get("event", "").startswith(("message", "receipt"))])
                raise
            self.assertEqual(delivered["pc"], "WS2")
            a.entry.seen(lambda e: e.get("event") == "speak-request" and "ist zugestellt" in e.get("text", ""),
                         what="A told of the delivery")
            time.sleep(1)
            messages = [e for e in b.entry.history if e.get("event") == "message"]
            self.assertEqual(len(messages), 1, messages)
            self.assertEqual((messages[0]["text"], messages[0]["id"], messages[0]["filed"]),
                             ("Bitte zur\u00fcckrufen\r\nDanke", queued["id"], True))
            self.assertEqual(b.entry.request({"cmd": "state"}, "state")["inbox"], 1)
            e2e_common.saved(a)
            with open(os.path.join(a.app_data_dir, "%s_WS2.log" % login), "rb") as f:
                a_log = f.read().decode("latin-1")
            self.assertIn("Nachricht an ", a_log)
            self.assertIn("Danke\r\n(geschrieben am ", a_log)
            self.assertIn(", sp\xe4ter zugestellt)", a_log)
            self.assertEqual(a.entry.request({"cmd": "state"}, "state")["outbox"], 0)

            # B goes for good: a message for it waits visibly and is taken back.
            b.stop()
            deadline = time.monotonic() + 40
            while time.monotonic() < deadline:
                if a.entry.request({"cmd": "liste"}, "liste")["pcs"] == ["WS1"]:
                    break
                time.sleep(1)
            a.entry.send({"cmd": "send", "pc": "WS2", "user": login, "name": "Bert", "text": "Noch da?"})
            a.entry.wait_event("info", timeout=8)
            self.assertFalse(a.entry.wait_event("send-result")["delivered"])
            a.entry.send({"cmd": "answer", "yes": True})
            waiting = a.entry.wait_event("queued")
            self.assertTrue(a.entry.request({"cmd": "state"}, "state")["panel2"].endswith("wartend: 1"))
            a.entry.send({"cmd": "withdraw", "id": waiting["id"]})
            a.entry.wait_event("withdrawn", id=waiting["id"])
            state = a.entry.request({"cmd": "state"}, "state")
            self.assertEqual((state["outbox"], state["memo"]), (0, "Noch da?"))
            self.assertNotIn("[Nachricht]", open(os.path.join(a.app_data_dir, "Ausgang.txt"), encoding="utf-8").read())

    def test_receipts_that_never_come_back(self):
        """A firewall on B lets messages in but no receipt out, while B signs off and on again:
        the waiting message is tried five times in all, not five times per online period (each
        new one tries at once); A's user is told after three and when it is held; nothing more
        goes out while B comes and goes; B files it once."""
        login = os.environ.get("USER", "root")
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            nft = ["ip", "netns", "exec", b.ns, "nft"]
            quillon_harness._run(*nft, "add", "table", "ip", "q")
            quillon_harness._run(*nft, "add chain ip q out { type filter hook output priority 0 ; }")
            quillon_harness._run(*nft, "add rule ip q out udp dport 18183 drop")
            quillon_harness._run(*nft, "add chain ip q in { type filter hook input priority 0 ; }")
            quillon_harness._run(*nft, "add rule ip q in ip saddr %s udp dport 18182 counter" % a.ip)

            def arrived():
                out = quillon_harness._run(*nft, "list", "chain", "ip", "q", "in").stdout
                return int(re.search(r"counter packets (\d+)", out).group(1))

            filed = []

            def sign_in_anew():
                filed.extend(e for e in b.entry.history if e.get("event") == "message" and e.get("filed"))
                b.stop()
                a.entry.wait_for(lambda e: e.get("event") == "liste" and len(e["pcs"]) == 1, 10, "B gone")
                b.start()
                a.entry.wait_for(lambda e: e.get("event") == "liste" and len(e["pcs"]) == 2, 15, "B back")

            a.entry.send({"cmd": "send", "pc": "WS2", "user": login, "name": "Bert", "text": "Hörst du mich?"})
            a.entry.wait_event("info", timeout=8, text="Der Text konnte nicht gesendet werden!")
            a.entry.send({"cmd": "answer", "yes": True})  # "Später zustellen": the first attempt
            a.entry.wait_event("queued")
            for attempt in range(2, 6):
                sign_in_anew()
                done = a.entry.wait_for(lambda e: e.get("event") == "later-attempt", 15, "attempt %d" % attempt)
                self.assertFalse(done["delivered"])
            told = a.entry.seen(lambda e: e.get("event") == "speak-request" and "kommt nicht an" in e.get("text", ""),
                                5, "A told after three")
            self.assertIn("angemeldet ist; vielleicht", told["text"])
            a.entry.seen(lambda e: e.get("event") == "speak-request" and "nach 5 Versuchen" in e.get("text", "")
                         and "Wartende Nachrichten" in e["text"], 5, "A told that it is held")
            state = a.entry.request({"cmd": "state"}, "state")
            self.assertEqual((state["outbox"], state["held"]), (1, 1))
            count = arrived()
            # Two more online periods of B, and a check of the outbox after each: nothing goes.
            for _ in range(2):
                sign_in_anew()
                time.sleep(6)  # longer than the outbox's own look every five seconds
            self.assertEqual(arrived(), count)
            # The four attempts after the first, and none since.
            self.assertEqual(len([e for e in a.entry.history if e.get("event") == "later-attempt"]), 4)
            print("\nreceipts held back over 7 online periods of B: %d message datagrams reached B "
                  "(5 attempts); A was told after three and when it was held" % count)
            self.assertLessEqual(count, 25)
            filed.extend(e for e in b.entry.history if e.get("event") == "message" and e.get("filed"))
            self.assertEqual(len(filed), 1, filed)

if __name__ == "__main__":
    unittest.main()

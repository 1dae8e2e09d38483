"""Messages and remote control between running workstations."""

import os
import signal
import subprocess
import sys
import time
import unittest

import e2e_common
from quillon_harness import FOREIGN_IP

# Runs on the tool host: for `seconds`, `rate` messages a second of about 8 KB to the target, each
# from a sender made up for it; prints how many went.
FLOOD_SCRIPT = r"""
import socket, sys, time
target, rate, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
text = "\U0001F600" * 2030  # 2,030 characters of four bytes each: 8 KB
start = time.monotonic()
i = 0
while time.monotonic() - start < seconds:
    due = int((time.monotonic() - start) * rate) + 1
    while i < due:
        datagram = "QL1|flood%05d|Flut %d|FLOOD%05d|%s|%08X" % (i, i, i, text, i)
        s.sendto(datagram.encode("utf-8"), (target, 18182))
        i += 1
    time.sleep(0.01)
print(i)
"""


def folder_bytes(path):
    total = 0
    for root, _, files in os.walk(path):
        for name in files:
            try:
                total += os.path.getsize(os.path.join(root, name))
            except OSError:
                pass
    return total


def read(path):
    with open(path, "rb") as f:
        return f.read()


def open_modes(folder):
    """The entries below folder (itself included) that a group or others may use."""
    found = []
    for root, dirs, files in os.walk(folder):
        for path in [root] + [os.path.join(root, n) for n in files]:
            mode = os.lstat(path).st_mode
            if mode & 0o077:
                found.append((path, oct(mode & 0o777)))
    return found


class Messages(unittest.TestCase):
    def test_message_with_receipt_and_a_workstation_that_is_gone(self):
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            # B's folders as an earlier version left them under umask 022.
            os.makedirs(b.app_data_dir, mode=0o755, exist_ok=True)
            os.chmod(b.app_data_dir, 0o755)
            with open(os.path.join(b.app_data_dir, "alt_WS9.log"), "w") as f:
                f.write("alt|Alt|WS9\r\n")
            os.chmod(os.path.join(b.app_data_dir, "alt_WS9.log"), 0o644)
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            began = time.monotonic()
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Hallo B | Grüße\nzweite Zeile"})
            result = a.entry.wait_event("send-result", timeout=5)
            self.assertTrue(result["delivered"], (result, b.entry.history[-15:]))
            self.assertLess(result["_t"] - began, 2.5)
            m = b.entry.wait_event("message")
            self.assertEqual(m["text"], "Hallo B / Grüße\r\nzweite Zeile")
            self.assertEqual(m["pc"], "WS1")
            # B filed it into its inbox, A into its history.
            login = m["user"]
            e2e_common.saved(a)
            e2e_common.saved(b)
            b_log = read(os.path.join(b.app_data_dir, "%s_WS1.log" % login))
            self.assertTrue(b_log.startswith(("%s|%s|WS1\r\nNachricht von " % (login, login)).encode()), b_log)
            self.assertIn("Hallo B / Gr\xfc\xdfe\r\nzweite Zeile\r\n".encode("latin-1"), b_log)
            self.assertEqual(read(os.path.join(b.app_data_dir, "Eingang.txt")), ("%s_WS1\r\n" % login).encode())
            a_log = read(os.path.join(a.app_data_dir, "%s_WS2.log" % login))
            self.assertIn(b"\r\nNachricht an ", a_log)
            self.assertEqual(read(os.path.join(a.app_data_dir, "Eingang.txt")), b"")
            # Only their user may read conversations and settings, old files and new alike.
            for ws in (a, b):
                self.assertEqual(open_modes(ws.app_data_dir), [])
                self.assertEqual(open_modes(os.path.join(ws.config_dir, "Quillon")), [])

            # B disappears without a word: the next send fails after about 2.5 seconds.
            b.signal(signal.SIGKILL)
            began = time.monotonic()
            a.entry.send({"cmd": "send", "pc": "WS2", "text": "Bist du da?"})
            result = a.entry.wait_event("send-result", timeout=6)
            self.assertFalse(result["delivered"])
            self.assertGreaterEqual(result["_t"] - began, 2.5)
            self.assertLess(result["_t"] - began, 4.5)
            self.assertTrue(any(e.get("event") == "info" and e["text"] == "Der Text konnte nicht gesendet werden!"
                                for e in a.entry.history))
            e2e_common.saved(a)
            self.assertEqual(read(os.path.join(a.app_data_dir, "%s_WS2.log" % login)), a_log)
            self.assertEqual(a.entry.request({"cmd": "state"}, "state")["memo"], "Bist du da?")

    def test_flood_from_one_address(self):
        """3,000 messages of 8 KB from one address, 300 made-up senders a second for 10 s: B
        still receipts every message of A within a second, files at most 100 of the flood, and
        its data folder grows by less than 10 MB."""
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            before = folder_bytes(b.app_data_dir)
            flood = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", FLOOD_SCRIPT,
                                      b.ip, "300", "10"], stdout=subprocess.PIPE, text=True)
            round_trips = []
            for i in range(10):
                began = time.monotonic()
                a.entry.send({"cmd": "send", "pc": "WS2", "text": "Echt %d" % i})
                result = a.entry.wait_event("send-result", timeout=5)
                self.assertTrue(result["delivered"], result)
                round_trips.append(result["_t"] - began)
                time.sleep(max(0, 1 - (time.monotonic() - began)))
            sent = int(flood.communicate(timeout=60)[0].strip())
            time.sleep(2)
            filed = [e for e in b.entry.history if e.get("event") == "message" and e.get("filed")]
            flooded = [e for e in filed if e["user"].startswith("flood")]
            grown = folder_bytes(b.app_data_dir) - before
            print("\nflood of %d messages: %d filed, data folder grew by %.1f MB; A's messages "
                  "receipted within %.0f ms at most" % (sent, len(flooded), grown / 1e6, 1000 * max(round_trips)))
            self.assertGreaterEqual(sent, 2900)
            self.assertLessEqual(len(flooded), 100)
            self.assertLess(grown, 10 * 1000 * 1000)
            self.assertEqual(len([e for e in filed if e["pc"] == "WS1"]), 10)
            # The probe's Enter comes 20 ms after the typing.
            self.assertLess(max(round_trips), 1.0 + 0.02)

    def test_remote_commands(self):
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            os.makedirs(os.path.join(a.config_dir, "Quillon"), exist_ok=True)
            with open(os.path.join(a.config_dir, "Quillon", "Quillon.conf"), "w") as f:
                f.write("[General]\nRuhezustand=1\n")
            for ws in h:
                ws.start()
            h.wait_all_see(2)
            link = os.path.join(b.config_dir, "autostart", "Quillon.desktop")

            # Commands from outside the workstations' subnet do nothing.
            h.send_datagrams([(b.ip, 18180, b"QL1|autostartein"), (b.ip, 18180, b"QL1|kick")], foreign=True)
            for _ in range(2):
                c = b.entry.wait_event("command")
                self.assertEqual(c["peer"], FOREIGN_IP)
                self.assertFalse(c["accepted"])
            self.assertFalse(os.path.exists(link))
            self.assertTrue(b.alive())

            # From the LAN: autostart twice leaves one entry; the directory is reloaded.
            with open(os.path.join(b.program_dir, "User.txt"), "w") as f:
                f.write("root|ws1|Verwaltung\r\nroot|ws2|Lager\r\n")
            h.send_datagrams([(b.ip, 18180, b"QL1|autostartein"), (b.ip, 18180, b"QL1|autostartein"),
                              (b.ip, 18180, b"QL1|loaduser")])
            for _ in range(3):
                self.assertTrue(b.entry.wait_event("command")["accepted"])
            self.assertTrue(os.path.exists(link))
            self.assertEqual(os.listdir(os.path.dirname(link)), ["Quillon.desktop"])
            self.assertEqual(b.entry.request({"cmd": "state"}, "state")["departments"], 2)

            # Hibernation from A's online list reaches B, which asks the system to hibernate.
            a.entry.send({"cmd": "ruhezustand", "pc": "WS2"})
            a.entry.wait_event("info", text="\"root\" wird in den Ruhezustand versetzt!")
            b.entry.wait_event("command", cmd="ruhezustand")
            self.assertEqual(e2e_common.poll(h.systemctl_calls, lambda c: "ws2 hibernate" in c),
                             ["ws2 hibernate"])

            # "update|3": B leaves, and the restart helper starts it again about 3 seconds later.
            h.send_datagrams([(b.ip, 18180, b"QL1|update|3")])
            gone = a.entry.wait_for(lambda e: e.get("event") == "liste" and "WS2" not in e["pcs"], 5,
                                    what="WS2 leaving")
            restarted = b.entry.wait_for(lambda e: e.get("event") == "started" and "/qls" in e.get("args", []),
                                         15, what="WS2 restarted")
            self.assertGreaterEqual(restarted["_t"] - gone["_t"], 2.5)
            self.assertLess(restarted["_t"] - gone["_t"], 6.0)
            a.entry.wait_for(lambda e: e.get("event") == "liste" and "WS2" in e["pcs"], 10, what="WS2 back")

            # "kick" closes B after its offline announcement: A drops it at once.
            h.send_datagrams([(b.ip, 18180, b"QL1|kick")])
            a.entry.wait_for(lambda e: e.get("event") == "liste" and "WS2" not in e["pcs"], 3, what="WS2 kicked")
            b.entry.wait_event("closing", timeout=5)

    def test_second_start_brings_the_hidden_first_back(self):
        with e2e_common.harness(1) as h:
            ws = h[0]
            ws.start(args=["/systemstartup"])
            self.assertTrue(ws.entry.request({"cmd": "state"}, "state")["tray"])
            code, seconds, entry = ws.run_once()
            self.assertEqual(code, 0)
            self.assertLess(seconds, 5)
            self.assertFalse(entry.connected)
            entry.close()
            ws.entry.wait_for(lambda e: e.get("event") == "tray" and e["hidden"] is False, 5, what="restored")
            state = ws.entry.request({"cmd": "state"}, "state")
            self.assertFalse(state["tray"])
            self.assertTrue(state["visible"])
            self.assertFalse(os.path.exists(os.path.join(ws.config_dir, "Quillon", "Channel.conf")))


if __name__ == "__main__":
    unittest.main()

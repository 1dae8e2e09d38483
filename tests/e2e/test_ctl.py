"""The administrator's tool against the workstations of the harness."""

import json
import os
import pwd
import subprocess
import sys
import time
import unittest

import e2e_common
import quillon_harness
from quillon_harness import TOOL_IP

# Sends one command datagram signed with a key, at a time of its own, N times.
SIGNED_SCRIPT = r"""
import hashlib, hmac, socket, sys
target, key, cmd, at, nonce, times = sys.argv[1:7]
text = "QL1|%s||S1|%s|%s" % (cmd, at, nonce)
tag = hmac.new(key.encode(), text.encode(), hashlib.sha256).hexdigest()
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for _ in range(int(times)):
    s.sendto(("%s|%s" % (text, tag)).encode(), (target, 18180))
"""


def show(title, result):
    code, out, err = result
    print("\n$ %s  (exit %d)\n%s%s" % (title, code, out, err), end="")


class Ctl(unittest.TestCase):
    def test_who_send_and_commands(self):
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            for ws in h:
                ws.start()
            h.wait_all_see(2)

            who = h.ctl("who", "--json")
            show("quillonctl who --json", who)
            self.assertEqual(who[0], 0)
            stations = json.loads(who[1])
            self.assertEqual(sorted((s["pc"], s["address"]) for s in stations),
                             [("WS1", a.ip), ("WS2", b.ip)])
            self.assertEqual({s["status"] for s in stations}, {"Online"})
            show("quillonctl who", h.ctl("who"))

            sent = h.ctl("send", "WS2", "Server", "steht!", "--name", "Überwachung")
            show("quillonctl send WS2 Server steht! --name Überwachung", sent)
            self.assertEqual(sent[0], 0)
            m = b.entry.wait_event("message", text="Server steht!")
            self.assertEqual((m["name"], m["pc"], m["user"], m["peer"]), ("Überwachung", "TOOL", pwd.getpwuid(os.getuid()).pw_name, TOOL_IP))
            piped = h.ctl("send", "ws1", stdin="Zeile 1\nZeile 2\n".encode())
            self.assertEqual(piped[0], 0, piped)
            a.entry.wait_event("message", text="Zeile 1\r\nZeile 2")

            # A stopped workstation: no receipt, after the wait.
            b.stop()
            began = time.monotonic()
            failed = h.ctl("send", "WS2", "Hallo?")
            show("quillonctl send WS2 Hallo?  (WS2 stopped)", failed)
            self.assertEqual(failed[0], 1)
            self.assertGreaterEqual(time.monotonic() - began, 2.5)

            # The commands, unsigned: A takes them from its own network.
            for args, cmd, sek in ((("WS1", "loaduser"), "loaduser", ""),
                                   ((a.ip, "autostart", "on"), "autostartein", ""),
                                   (("--broadcast", "autostart", "off"), "autostartaus", "")):
                result = h.ctl("command", *args)
                self.assertEqual(result[0], 0, result)
                event = a.entry.wait_event("command", cmd=cmd)
                self.assertTrue(event["accepted"], event)
            show("quillonctl command WS1 loaduser", h.ctl("command", "WS1", "loaduser"))
            a.entry.wait_event("command", cmd="loaduser")
            self.assertEqual(h.ctl("command", "WS1", "update")[0], 2)  # the delay is missing
            self.assertEqual(h.ctl("command", "WS1", "update", "2")[0], 0)
            a.entry.wait_for(lambda e: e.get("event") == "started" and "/qls" in e.get("args", []), 20,
                             what="A started again by its helper")
            self.assertEqual(h.ctl("command", "WS1", "kick")[0], 0)
            deadline = time.monotonic() + 10
            while a.alive() and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertFalse(a.alive())

    def test_signed_commands(self):
        with e2e_common.harness(1) as h:
            a = h[0]
            os.makedirs(os.path.join(a.config_dir, "Quillon"), exist_ok=True)
            with open(os.path.join(a.config_dir, "Quillon", "Quillon.conf"), "w") as f:
                f.write("[General]\nBefehlsschluessel=geheim\n")
            a.start()
            key_file = os.path.join(h.tmp, "key")
            wrong_file = os.path.join(h.tmp, "wrong")
            with open(key_file, "w") as f:
                f.write("geheim\n")
            with open(wrong_file, "w") as f:
                f.write("falsch\n")

            def verdict(*args):
                self.assertEqual(h.ctl("command", a.ip, "loaduser", *args)[0], 0)
                return a.entry.wait_event("command", cmd="loaduser")

            self.assertEqual(verdict()["why"], "unsigned")
            self.assertEqual(verdict("--key-file", wrong_file)["why"], "wrong signature")
            now = int(time.time())
            h.tool(SIGNED_SCRIPT, a.ip, "geheim", "loaduser", now - 600, "00000000000000aa", 1)
            event = a.entry.wait_event("command", cmd="loaduser")
            self.assertEqual((event["accepted"], event["why"]), (False, "stale"))
            h.tool(SIGNED_SCRIPT, a.ip, "geheim", "loaduser", now, "00000000000000bb", 2)
            first = a.entry.wait_event("command", cmd="loaduser")
            again = a.entry.wait_event("command", cmd="loaduser")
            self.assertEqual([(e["accepted"], e["why"]) for e in (first, again)],
                             [(True, "signed"), (False, "replayed")])
            signed = h.ctl("command", a.ip, "loaduser", "--key-file", key_file)
            show("quillonctl command %s loaduser --key-file KEY" % a.ip, signed)
            event = a.entry.wait_event("command", cmd="loaduser")
            self.assertEqual((event["accepted"], event["why"]), (True, "signed"))
            # Signed, "kick" acts.
            self.assertEqual(h.ctl("command", a.ip, "kick", "--key-file", key_file)[0], 0)
            deadline = time.monotonic() + 10
            while a.alive() and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertFalse(a.alive())

    def test_doctor_names_the_cause(self):
        with e2e_common.harness(2, far=(2,)) as h:
            a, c = h[0], h[1]
            for ws in h:
                ws.start()

            # The peer on another subnet without an extra target.
            result = h.ctl("doctor", "WS2", ws=a)
            show("quillonctl doctor WS2  (WS2 on another subnet)", result)
            self.assertEqual(result[0], 1)
            self.assertIn("WS2 (%s) liegt in einem anderen Netz" % c.ip, result[1])
            self.assertIn("Praesenzziele=%s" % c.ip, result[1])
            self.assertNotIn("Firewall-Regel verwirft Quillons", result[1])

            # The ports dropped by an nftables rule inside the workstation.
            nft = ["ip", "netns", "exec", a.ns, "nft"]
            subprocess.run(nft + ["add", "table", "inet", "qdoc"], check=True)
            subprocess.run(nft + ["add chain inet qdoc input { type filter hook input priority 0 ; }"], check=True)
            subprocess.run(nft + ["add rule inet qdoc input udp dport 18181-18183 drop"], check=True)
            result = h.ctl("doctor", ws=a)
            show("quillonctl doctor  (an nftables rule drops 18181-18183)", result)
            self.assertEqual(result[0], 1)
            self.assertIn("Firewall-Regel verwirft Quillons Datagramme: udp dport 18181-18183 drop", result[1])
            self.assertIn("Eine Firewall-Regel (nftables)", result[1])
            subprocess.run(nft + ["delete", "table", "inet", "qdoc"], check=True)

            # The most common blocking set-up: an input chain whose policy drops what no rule
            # lets through.
            subprocess.run(nft + ["add", "table", "inet", "qpol"], check=True)
            subprocess.run(nft + ["add chain inet qpol input { type filter hook input priority 0 ; policy drop ; }"],
                           check=True)
            result = h.ctl("doctor", "--seconds", "1", ws=a)
            show("quillonctl doctor  (an input chain with policy drop)", result)
            self.assertEqual(result[0], 1)
            self.assertIn("policy drop", result[1])
            subprocess.run(nft + ["delete", "table", "inet", "qpol"], check=True)

            # Another computer announces itself under A's name.
            forger = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c",
                                       "import socket,time\n"
                                       "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                                       "for _ in range(40):\n"
                                       "    s.sendto(b'QL1|else|Jemand|WS1|0|1|08:00:00|1|1', ('%s', 18181))\n"
                                       "    time.sleep(0.5)\n" % a.ip])
            try:
                result = h.ctl("doctor", ws=a)
                show("quillonctl doctor  (another computer calls itself WS1)", result)
                self.assertEqual(result[0], 1)
                self.assertIn("Ein anderer Rechner (%s) meldet sich ebenfalls als WS1" % quillon_harness.TOOL_IP,
                              result[1])
            finally:
                forger.kill()
                forger.wait()

            # A second program holding port 18182 without address sharing.
            a.stop()
            holder = subprocess.Popen(a.command(["python3", "-c",
                                                 "import socket,time\n"
                                                 "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                                                 "s.bind(('0.0.0.0',18182))\n"
                                                 "print('ready',flush=True)\n"
                                                 "time.sleep(120)"]),
                                      stdout=subprocess.PIPE)
            try:
                self.assertEqual(holder.stdout.readline().strip(), b"ready")
                a.start()
                result = h.ctl("doctor", ws=a)
                show("quillonctl doctor  (python3 holds 18182)", result)
                self.assertEqual(result[0], 1)
                # Named by the program's path, which a process cannot choose.
                self.assertRegex(result[1], r"Port 18182 \(Nachrichten\) hält /\S*/python3[.0-9]* \(PID \d+\)")
                self.assertNotIn("Firewall-Regel verwirft Quillons", result[1])
            finally:
                holder.kill()
                holder.wait()


if __name__ == "__main__":
    unittest.main()

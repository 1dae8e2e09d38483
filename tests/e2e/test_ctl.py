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
            # The fingerprints the workstations show their users, as the administrator lists them.
            keys = h.ctl("who", "--keys")
            show("quillonctl who --keys", keys)
            for ws in (a, b):
                own = ws.entry.request({"cmd": "state"}, "state")["fingerprint"]
                self.assertRegex(own, r"^\d{5}( \d{5}){4}$")
                self.assertIn(own, keys[1])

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
        """The workstations hold only the administrator's public key: quillonctl signs with the
        private one for the workstation named; the same datagram played to another workstation,
        again, or after a restart does nothing; a key that cannot be read stops every command."""
        with e2e_common.harness(2) as h:
            a, b = h[0], h[1]
            key_file = os.path.join(h.tmp, "befehl.key")
            code, out, err = h.ctl("keygen", "--key-file", key_file)
            show("quillonctl keygen --key-file KEY", (code, out, err))
            self.assertEqual(code, 0, err)
            self.assertEqual(os.stat(key_file).st_mode & 0o777, 0o600)
            line = [l for l in out.splitlines() if l.startswith("Befehlspruefschluessel=")][0]
            system = os.path.join(h.tmp, "xdg")
            os.makedirs(os.path.join(system, "Quillon"))
            conf = os.path.join(system, "Quillon", "Quillon.conf")
            with open(conf, "w") as f:
                f.write("[General]\n%s\n" % line)
            env = {"XDG_CONFIG_DIRS": system}
            for ws in h:
                ws.start(env=env)
            h.wait_all_see(2)

            def sent(ws, *args):
                self.assertEqual(h.ctl("command", *args)[0], 0)
                return ws.entry.wait_event("command", cmd="loaduser")

            self.assertEqual(sent(a, a.ip, "loaduser")["why"], "unsigned")
            first = sent(a, "WS1", "loaduser", "--key-file", key_file)
            self.assertEqual((first["accepted"], first["why"]), (True, "signed"))
            # Captured and played to another workstation, and to the same one again.
            captured = first["text"].encode()
            h.send_datagrams([(b.ip, 18180, captured), (a.ip, 18180, captured)])
            event = b.entry.wait_event("command", cmd="loaduser")
            self.assertEqual((event["accepted"], event["why"]), (False, "other workstation"))
            event = a.entry.wait_event("command", cmd="loaduser")
            self.assertEqual((event["accepted"], event["why"]), (False, "replayed"))
            # A restart does not open the window again.
            a.stop()
            a.start(env=env)
            h.send_datagrams([(a.ip, 18180, captured)])
            event = a.entry.wait_event("command", cmd="loaduser")
            self.assertEqual((event["accepted"], event["why"]), (False, "before start"))
            self.assertTrue(a.alive())

            # A key that is set but cannot be used: no command at all, said at once.
            a.stop()
            with open(conf, "w") as f:
                f.write("[General]\nBefehlspruefschluessel=abc,def\n")
            a.start(env=env)
            self.assertTrue(any(e.get("event") == "speak-request" and
                                "Fernbefehle werden nicht ausgeführt" in e["text"]
                                for e in a.entry.history))
            self.assertEqual(sent(a, a.ip, "loaduser")["why"], "unusable key")
            event = sent(a, "--broadcast", "loaduser", "--key-file", key_file)
            self.assertEqual((event["accepted"], event["why"]), (False, "unusable key"))

            # The administrator's own command acts; "kick" ends the program.
            self.assertEqual(h.ctl("command", "WS2", "kick", "--key-file", key_file)[0], 0)
            deadline = time.monotonic() + 10
            while b.alive() and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertFalse(b.alive())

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

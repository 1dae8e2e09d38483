"""What a receipt promises survives the program being killed at any moment."""

import os
import random
import re
import signal
import socket
import subprocess
import sys
import threading
import time
import unittest

import e2e_common

# On the tool host: sends a numbered message to the workstation every few milliseconds until
# told to stop (standard input closes), and prints every message number whose receipt came.
STREAM = r"""
import select, socket, sys, time
target = sys.argv[1]
out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
out.bind(("0.0.0.0", 18182))
receipts = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
receipts.bind(("0.0.0.0", 18183))
receipted = set()
n = 0
next_send = time.monotonic()
while True:
    now = time.monotonic()
    if now >= next_send:
        n += 1
        out.sendto(("QL1|tool|Werkzeug|TOOL|Nachricht %d|%08X" % (n, n)).encode(), (target, 18182))
        next_send = now + 0.03
    ready, _, _ = select.select([receipts, sys.stdin], [], [], max(0.0, next_send - time.monotonic()))
    if receipts in ready:
        data = receipts.recv(8192).decode("utf-8", "replace").split("|")
        if len(data) >= 4 and data[1].lower() == "angekommen":
            receipted.add(int(data[3], 16))
    if sys.stdin in ready:
        break
# Receipts still on their way.
end = time.monotonic() + 1.0
while time.monotonic() < end:
    ready, _, _ = select.select([receipts], [], [], 0.1)
    if ready:
        data = receipts.recv(8192).decode("utf-8", "replace").split("|")
        if len(data) >= 4 and data[1].lower() == "angekommen":
            receipted.add(int(data[3], 16))
print(" ".join(str(i) for i in sorted(receipted)))
"""

KILLS = 50
TEMPORARY = re.compile(r"\.(log|txt|journal)\.[A-Za-z0-9]{6}$")


def read_log(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8")
    return data.decode("cp1252")


class Durability(unittest.TestCase):
    def test_every_receipted_message_survives_kills(self):
        with e2e_common.harness(1) as h:
            ws = h[0]
            stream = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", STREAM, ws.ip],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            rng = random.Random(1811)
            try:
                for _ in range(KILLS):
                    ws.start(entry=False, wait=False)
                    # Killed at a random moment: while starting, loading, filing or waiting.
                    time.sleep(rng.uniform(0.2, 1.5))
                    ws.signal(signal.SIGKILL)
                    ws.process.wait(10)
                    ws.process = None
            finally:
                out, _ = stream.communicate(b"stop\n", timeout=60)
            receipted = [int(n) for n in out.split()]
            self.assertGreater(len(receipted), 100, "too few messages were receipted to tell anything")

            # One more start files what the journal holds; then an orderly end.
            ws.start()
            ws.entry.request({"cmd": "ping"}, "pong")
            ws.stop()
            log = read_log(os.path.join(ws.app_data_dir, "tool_TOOL.log"))
            filed = {int(n) for n in re.findall(r"^Nachricht (\d+)\r?$", log, re.MULTILINE)}
            lost = sorted(set(receipted) - filed)
            self.assertEqual(lost, [], "receipted but not in the log after %d kills" % KILLS)
            # Nothing is filed twice, and no save left a temporary file behind.
            self.assertEqual(len(re.findall(r"^Nachricht \d+\r?$", log, re.MULTILINE)), len(filed))
            leftovers = [name for name in os.listdir(ws.app_data_dir) if TEMPORARY.search(name)]
            self.assertEqual(leftovers, [])
            self.assertEqual(os.path.getsize(os.path.join(ws.app_data_dir, "Eingang.journal")), 0)
            print("%d kills, %d messages receipted, all of them in the log" % (KILLS, len(receipted)))


    def test_start_with_servers_that_never_answer(self):
        """A sound server, a speech server and the session and system buses take connections and
        never answer: the program starts, announces itself and ends all the same."""
        with e2e_common.harness(1) as h:
            ws = h[0]
            deaf = []

            def listen(path):
                os.makedirs(os.path.dirname(path), exist_ok=True)
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                server.bind(path)
                server.listen(50)
                deaf.append(server)
                threading.Thread(target=lambda: [deaf.append(server.accept()[0]) for _ in iter(int, 1)],
                                 daemon=True).start()

            listen(os.path.join(ws.runtime, "speech-dispatcher", "speechd.sock"))
            pulse = os.path.join(h.tmp, "pulse", "native")
            listen(pulse)
            session = os.path.join(h.tmp, "bus", "session")
            listen(session)
            system = os.path.join(h.tmp, "bus", "system")
            listen(system)
            began = time.monotonic()
            ws.start(env={"PULSE_SERVER": "unix:" + pulse, "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + session,
                          "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + system}, wait=False, session_bus=False)
            ws.entry.wait_event("started", timeout=10)
            ws.entry.wait_event("broadcast", timeout=5)
            self.assertLess(time.monotonic() - began, 10)
            ws.signal(signal.SIGTERM)
            ws.process.wait(10)
            left = e2e_common.poll(
                lambda: subprocess.run(["pgrep", "-f", ws.program], stdout=subprocess.PIPE, text=True).stdout.split(),
                lambda pids: not pids, timeout=10)
            self.assertEqual(left, [], "the program did not end")
            for s in deaf:
                s.close()


if __name__ == "__main__":
    unittest.main()

"""What a receipt promises survives the program being killed at any moment."""

import os
import queue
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
import quillon_harness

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

# On the tool host: prints the time (CLOCK_MONOTONIC, as time.monotonic() here) and the online
# field of every presence datagram from the address given, as it arrives, until standard input
# closes.
PRESENCE = r"""
import select, socket, sys, time
source = sys.argv[1]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", 18181))
print("ready", flush=True)
while True:
    ready, _, _ = select.select([s, sys.stdin], [], [])
    if sys.stdin in ready:
        break
    data, addr = s.recvfrom(65536)
    if addr[0] == source:
        fields = data.decode("utf-8", "replace").split("|")
        print("%.6f %s" % (time.monotonic(), fields[5] if len(fields) > 5 else "-"), flush=True)
"""

KILLS = 50
RESTARTS = 24
# Threads of a media pipeline (GStreamer's elements and queues, a JACK client): none may run.
MEDIA_THREADS = re.compile(r"^(typefind|audioQueue|wavparse|gst|qtdemux|decodebin|queue\d|jack)", re.I)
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


    def test_every_start_announces_itself(self):
        """Killed at random moments while messages arrive and started again on the same home,
        over and over: every start is heard on the network within 5 s, whatever the kill left
        behind, and no media pipeline runs in the program."""
        with e2e_common.harness(1) as h:
            ws = h[0]
            stream = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", STREAM, ws.ip],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            listener = subprocess.Popen(["ip", "netns", "exec", h.tool_ns, sys.executable, "-c", PRESENCE, ws.ip],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            self.assertEqual(listener.stdout.readline().strip(), b"ready")
            heard = queue.Queue()

            def read():
                for line in listener.stdout:
                    at, online = line.decode().split()
                    heard.put((float(at), online))
            threading.Thread(target=read, daemon=True).start()
            rng = random.Random(2043)
            late = []
            heard_after = []
            media = []
            try:
                for round_ in range(RESTARTS):
                    began = time.monotonic()
                    ws.start(entry=False, wait=False)
                    if round_ % 2 == 1:
                        # Killed at any moment: while starting, loading, filing or sounding.
                        time.sleep(rng.uniform(0.05, 1.5))
                    else:
                        # Started after such a kill: heard online within 5 s.
                        first = None
                        while first is None:
                            try:
                                at, online = heard.get(timeout=max(0.01, began + 5 - time.monotonic()))
                            except queue.Empty:
                                break
                            if at >= began and online == "1":
                                first = at - began
                        if first is None:
                            # What the program is doing, and whether it is heard at all.
                            late.append((round_, self.threads_of(ws), self.heard_within(heard, began, 15)))
                        else:
                            heard_after.append(first)
                        time.sleep(rng.uniform(0.0, 1.0))
                        media += self.media_threads(ws)
                    ws.signal(signal.SIGKILL)
                    ws.process.wait(10)
                    ws.process = None
            finally:
                stream.communicate(b"stop\n", timeout=60)
                listener.communicate(b"stop\n", timeout=10)
            print("%d starts after kills: heard after %s s; not within 5 s: rounds %s"
                  % (RESTARTS // 2, ", ".join("%.2f" % t for t in heard_after), late))
            self.assertEqual(late, [], "starts not heard within 5 s after a kill")
            self.assertEqual(media, [], "media pipeline threads in the program")

    @staticmethod
    def threads_of(ws):
        """Each process of the workstation's group with its threads' states and kernel waits."""
        found = []
        for pid in quillon_harness._group_members(ws.process.pid):
            try:
                threads = []
                for task in sorted(os.listdir("/proc/%d/task" % pid)):
                    base = "/proc/%d/task/%s/" % (pid, task)
                    with open(base + "comm") as f, open(base + "wchan") as w, open(base + "stat") as s:
                        threads.append("%s:%s:%s" % (f.read().strip(), s.read().rsplit(")", 1)[1].split()[0],
                                                     w.read().strip()))
                with open("/proc/%d/comm" % pid) as f:
                    found.append("%d %s [%s]" % (pid, f.read().strip(), " ".join(threads)))
            except OSError:
                continue
        return found

    @staticmethod
    def heard_within(heard, began, seconds):
        """When the start was heard after all (seconds after began), waiting up to `seconds`."""
        while True:
            try:
                at, online = heard.get(timeout=max(0.01, began + seconds - time.monotonic()))
            except queue.Empty:
                return None
            if at >= began and online == "1":
                return round(at - began, 2)

    @staticmethod
    def media_threads(ws):
        """The names of the program's threads that belong to a media pipeline."""
        found = []
        for pid in quillon_harness._group_members(ws.process.pid):
            try:
                if os.path.basename(os.readlink("/proc/%d/exe" % pid)) != "Quillon":
                    continue
                for task in os.listdir("/proc/%d/task" % pid):
                    with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                        name = f.read().strip()
                    if MEDIA_THREADS.match(name):
                        found.append(name)
                with open("/proc/%d/maps" % pid) as f:
                    if "libgstreamer" in f.read():
                        found.append("libgstreamer mapped")
            except OSError:
                continue
        return found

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
            # The sign-in sound went to the sound server, which keeps whoever asks it waiting for
            # half a minute; a message's sound follows. The window answers all the while.
            ws.entry.seen_event("played", timeout=5, sound="sSignin")
            h.send_datagrams([(ws.ip, 18182, b"QL1|tool|Werkzeug|TOOL|Hallo|0000ABCD")])
            ws.entry.seen_event("played", timeout=5, sound="sIncoming")
            for _ in range(3):
                asked = time.monotonic()
                ws.entry.request({"cmd": "ping"}, "pong", timeout=5)
                self.assertLess(time.monotonic() - asked, 2, "the window waited for the sound server")
                time.sleep(0.5)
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

"""Several Quillon workstations on one machine, for end-to-end tests.

Every workstation is a network namespace of its own, attached by a veth pair to a bridge that
lives in a further namespace (the "switch"), so the machine's own network is never touched.
Addresses come from 198.18.0.0/24: the workstations and the tool host share 198.18.0.0/25, and
a "foreign" host of 198.18.0.128/25 on the same wire plays a machine outside the LAN. Each workstation has its own host name (hence its own
computer name), a hosts file naming all others, its own home folder and runtime folder, and
runs Quillon on Qt's offscreen platform inside a private D-Bus session. A "tool" namespace on
the same bridge, without Quillon, sends and captures datagrams for the tests. Workstations asked
for as "far" sit on 198.18.1.0/24 behind a second bridge and a router namespace.

Quillon reports what it handles through its test entry: a Unix socket named in
QUILLON_TEST_ENTRY, which the harness listens on before the program starts.
"""

import json
import os
import re
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

NET = "198.18.0"
PREFIX = 25                       # workstations and the tool share 198.18.0.0/25
TOOL_IP = NET + ".10"
BROADCAST = NET + ".127"
FOREIGN_IP = NET + ".200"         # a host of another subnet (198.18.0.128/25) on the same wire
FAR_NET = "198.18.1"              # a second subnet behind a router, for workstations asked for
ROUTER_IP = NET + ".1"
FAR_ROUTER_IP = FAR_NET + ".1"


class HarnessUnavailable(Exception):
    """Raised when the harness cannot run here (not root, no namespaces)."""


def _run(*args, check=True):
    return subprocess.run(list(args), check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def require_root():
    if os.geteuid() != 0:
        raise HarnessUnavailable("the namespace harness needs root (network namespaces, host names)")
    for tool in ("ip", "unshare"):
        if shutil.which(tool) is None:
            raise HarnessUnavailable("the namespace harness needs '%s'" % tool)


class VirtualDisplay:
    """An Xvfb display on a number the X server picks itself (-displayfd), so that tests running
    side by side never meet on one display; with window_manager, openbox runs on it. Every user
    may connect to it with open_to_all."""

    def __init__(self, size="1280x1024x24", window_manager=False, open_to_all=False):
        read_end, write_end = os.pipe()
        args = ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", size]
        if open_to_all:
            args.insert(1, "-ac")
        self.proc = subprocess.Popen(args, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            # The server writes its number once it accepts connections.
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.proc.kill()
            self.proc.wait(5)
            raise HarnessUnavailable("Xvfb did not start")
        self.number = int(number)
        self.name = ":%d" % self.number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(0.5)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True)

    def close(self):
        for proc in (self.wm, self.proc):
            if proc is None:
                continue
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(5)


class TestEntry:
    """The listening end of one program's test entry."""

    def __init__(self, path):
        self.path = path
        self.events = queue.Queue()
        self.history = []
        self.connections = 0
        self._conn = None
        self._connected = threading.Event()
        self._server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._server.bind(path)
        self._server.listen(1)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        # A program restarted in place connects again: every connection is served in turn.
        while True:
            try:
                conn, _ = self._server.accept()
            except OSError:
                return
            self._conn = conn
            self.connections += 1
            self._connected.set()
            self._read(conn)

    def _read(self, conn):
        buf = b""
        while True:
            try:
                data = conn.recv(65536)
            except OSError:
                break
            if not data:
                break
            buf += data
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                try:
                    event = json.loads(line.decode("utf-8"))
                except ValueError:
                    continue
                event["_t"] = time.monotonic()
                self.history.append(event)
                self.events.put(event)
        self.events.put({"event": "disconnected", "_t": time.monotonic()})

    @property
    def connected(self):
        return self._connected.is_set()

    def send(self, command):
        if not self._connected.wait(10):
            raise AssertionError("program never connected to its test entry")
        self._conn.sendall(json.dumps(command).encode("utf-8") + b"\n")

    def wait_for(self, predicate, timeout=10.0, what="event"):
        """The first event (not seen by an earlier wait) for which predicate is true."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out waiting for %s; events: %s" % (what, self.history[-20:]))
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if predicate(event):
                return event

    def seen(self, predicate, timeout=10.0, what="event"):
        """The first event of the whole history for which predicate is true, waiting for it;
        unlike wait_for, the order in which events arrive does not matter."""
        deadline = time.monotonic() + timeout
        while True:
            for event in list(self.history):
                if predicate(event):
                    return event
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; events: %s" % (what, self.history[-20:]))
            time.sleep(0.02)

    def seen_event(self, name, timeout=10.0, **fields):
        return self.seen(lambda e: e.get("event") == name and all(e.get(k) == v for k, v in fields.items()),
                         timeout, what="%s %s" % (name, fields))

    def wait_event(self, name, timeout=10.0, **fields):
        return self.wait_for(
            lambda e: e.get("event") == name and all(e.get(k) == v for k, v in fields.items()),
            timeout, what="%s %s" % (name, fields))

    def drain(self):
        """Forgets the events not yet waited for."""
        while True:
            try:
                self.events.get_nowait()
            except queue.Empty:
                return

    def request(self, command, reply, timeout=10.0):
        """Sends a command and waits for its reply, ignoring events from before the command."""
        self.drain()
        self.send(command)
        return self.wait_event(reply, timeout)

    def close(self):
        for s in (self._conn, self._server):
            if s is not None:
                try:
                    s.close()
                except OSError:
                    pass


class Workstation:
    def __init__(self, harness, index):
        self.harness = harness
        self.index = index
        self.hostname = "ws%d" % index
        self.pc_name = self.hostname.upper()
        self.ip = "%s.%d" % (NET, 10 + index)
        self.ns = "%s-ws%d" % (harness.prefix, index)
        self.root = os.path.join(harness.tmp, self.hostname)
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        self.process = None
        self.entry = None
        self.log_path = os.path.join(self.root, "quillon.log")
        self.program_dir = os.path.join(self.root, "bin")
        os.makedirs(self.home, exist_ok=True)
        # A program folder of its own, as the package installs it: the programs with their sounds
        # (User.txt, the helper and the updater lie beside the program).
        source = os.path.dirname(harness.quillon)
        shutil.copytree(source, self.program_dir,
                        ignore=lambda d, names: [n for n in names
                                                 if n not in ("Quillon", "QuillonStarter", "quillonctl", "sounds")]
                        if os.path.samefile(d, source) else [])
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        # Shared memory of its own: what a program killed here leaves locked in /dev/shm (a sound
        # library's database) locks up only this workstation, never the machine's other tests.
        self.shm = os.path.join(self.root, "shm")
        os.makedirs(self.shm, mode=0o1777, exist_ok=True)
        os.chmod(self.shm, 0o1777)

    def session(self, name):
        """Another logon session on this computer: the same host, address, program folder and
        shared memory, with a home, runtime folder and session of its own. It is stopped with
        the harness."""
        other = Workstation.__new__(Workstation)
        other.__dict__.update(self.__dict__)
        other.root = os.path.join(self.harness.tmp, "%s-%s" % (self.hostname, name))
        other.home = os.path.join(other.root, "home")
        other.runtime = os.path.join(other.root, "run")
        other.log_path = os.path.join(other.root, "quillon.log")
        other.session_id = name
        other.process = None
        other.entry = None
        os.makedirs(other.home, exist_ok=True)
        os.makedirs(other.runtime, mode=0o700, exist_ok=True)
        os.chmod(other.root, 0o755)
        self.harness.sessions.append(other)
        return other

    @property
    def program(self):
        return os.path.join(self.program_dir, "Quillon")

    @property
    def app_data_dir(self):
        return os.path.join(self.home, ".local", "share", "Quillon")

    @property
    def config_dir(self):
        return os.path.join(self.home, ".config")

    def environment(self, extra=None):
        env = {
            # The fake bin folder comes first: "systemctl" there records instead of hibernating.
            "PATH": self.harness.fake_bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "USER": os.environ.get("USER", "root"),
            "LOGNAME": os.environ.get("LOGNAME", "root"),
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": self.config_dir,
            "XDG_SESSION_ID": getattr(self, "session_id", "harness"),
            "QT_QPA_PLATFORM": "offscreen",
            "LANG": "C.UTF-8",
            # A German desktop: the program's texts as the tests expect them.
            "LANGUAGE": "de",
            # Marks every process of this workstation, also those that leave its process group
            # (a speech server spawned as a daemon), so that stop() ends them all.
            SESSION_MARK: self.root,
        }
        # A sound server of the caller's (tests/with-audio.sh) is shared by the workstations.
        for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PULSE_SERVER"):
            if key in os.environ:
                env[key] = os.environ[key]
        if extra:
            env.update(extra)
        return env

    def command(self, argv):
        """argv run inside this workstation's namespace under its own host name."""
        return ["ip", "netns", "exec", self.ns, "unshare", "--uts", "--mount", "--", "sh", "-c",
                'mount --bind "$1" /dev/shm && hostname "$0" && shift && exec "$@"',
                self.hostname, self.shm] + list(argv)

    def start_system_bus(self):
        """A private system bus for this workstation with a mocked logind (python-dbusmock);
        returns the bus address, which start() hands to the program when it is running."""
        socket_path = os.path.join(self.root, "system_bus")
        config = os.path.join(self.root, "system-bus.conf")
        with open(config, "w") as f:
            f.write(SYSTEM_BUS_CONFIG % socket_path)
        self.system_bus = "unix:path=" + socket_path
        self._bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(socket_path):
                break
            time.sleep(0.05)
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.system_bus)
        self._logind = subprocess.Popen([sys.executable, "-m", "dbusmock", "--system", "--template", "logind"],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.logind("ListInhibitors", timeout=10)
        return self.system_bus

    def logind(self, method, *args, timeout=5):
        """Calls the mocked logind's manager; returns the result as JSON-friendly data."""
        script = (
            "import dbus, json, sys, time\n"
            "deadline = time.time() + %d\n"
            "while True:\n"
            "    try:\n"
            "        bus = dbus.bus.BusConnection(%r)\n"
            "        obj = bus.get_object('org.freedesktop.login1', '/org/freedesktop/login1')\n"
            "        break\n"
            "    except dbus.exceptions.DBusException:\n"
            "        if time.time() > deadline: raise\n"
            "        time.sleep(0.1)\n"
            "args = json.loads(sys.argv[1])\n"
            "if %r == 'PrepareForSleep':\n"
            "    obj.EmitSignal('org.freedesktop.login1.Manager', 'PrepareForSleep', 'b', [bool(args[0])],\n"
            "                   dbus_interface='org.freedesktop.DBus.Mock')\n"
            "    print('null')\n"
            "else:\n"
            "    print(json.dumps(obj.get_dbus_method(%r, 'org.freedesktop.login1.Manager')(*args)))\n"
        ) % (timeout, self.system_bus, method, method)
        out = subprocess.run([sys.executable, "-c", script, json.dumps(list(args))], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=timeout + 10, check=True)
        return json.loads(out.stdout.decode())

    def start(self, args=(), env=None, entry=True, wait=True, program=None, session_services=(),
              session_bus=True, user=None, wrapper=()):
        """Starts Quillon here; with wait, returns once it has run its start-up sequence.
        session_services: python-dbusmock templates started on the private session bus first
        (their calls are logged to <root>/<template>.log). Without session_bus no private bus
        is started: env names the buses. user: the login the session runs as (its folders are
        handed to it); wrapper: a command that starts the program as its last arguments."""
        program = program or self.program
        entry_path = os.path.join(self.root, "entry-%d.sock" % int(time.monotonic() * 1000))
        self.entry = TestEntry(entry_path) if entry else None
        extra = dict(env or {})
        if user:
            subprocess.run(["chown", "-R", "%s:%s" % (user, user), self.root], check=True)
            if self.entry:
                os.chmod(entry_path, 0o777)
            extra.update({"USER": user, "LOGNAME": user})
        if getattr(self, "system_bus", None):
            extra["DBUS_SYSTEM_BUS_ADDRESS"] = self.system_bus
        if self.entry:
            extra["QUILLON_TEST_ENTRY"] = entry_path
        argv = list(wrapper) + [program] + list(args)
        if session_services:
            # A template is one of python-dbusmock's or a file of the project's; its log is named
            # after it.
            mocks = "".join("%s -m dbusmock --session --template %s -l %s & "
                            % (sys.executable, name,
                               os.path.join(self.root, os.path.splitext(os.path.basename(name))[0] + ".log"))
                            for name in session_services)
            argv = ["sh", "-c", mocks + 'sleep 1; exec "$@"', "quillon"] + argv
        if session_bus and shutil.which("dbus-run-session"):
            # The bus's address is left for session_call.
            argv = ["dbus-run-session", "--", "sh", "-c",
                    'echo "$DBUS_SESSION_BUS_ADDRESS" > "%s"; exec "$@"' % self.session_bus_file,
                    "quillon"] + argv
        if user:
            argv = ["setpriv", "--reuid=" + user, "--regid=" + user, "--init-groups", "--"] + argv
        log = open(self.log_path, "ab")
        self.process = subprocess.Popen(self.command(argv), env=self.environment(extra),
                                        stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        if wait and self.entry:
            self.entry.wait_event("started", timeout=30)
        return self.process

    @property
    def session_bus_file(self):
        return os.path.join(self.root, "session_bus")

    def session_call(self, script, timeout=10):
        """Runs a Python script (with dbus-python or GObject introspection) on the private
        session bus of the running program, inside this workstation's namespace; returns its
        output."""
        with open(self.session_bus_file) as f:
            address = f.read().strip()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
        out = subprocess.run(self.command([sys.executable, "-c", script]), env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=timeout)
        if out.returncode != 0:
            raise AssertionError("session bus call failed: %s" % out.stderr.decode(errors="replace"))
        return out.stdout.decode()

    def run_once(self, args=(), env=None, timeout=10, program=None):
        """Runs a second program here and waits for it to end; returns (exit code, seconds, entry)."""
        program = program or self.program
        entry_path = os.path.join(self.root, "second-%d.sock" % int(time.monotonic() * 1000))
        entry = TestEntry(entry_path)
        argv = [program] + list(args)
        began = time.monotonic()
        proc = subprocess.run(self.command(argv), env=self.environment(dict(env or {}, QUILLON_TEST_ENTRY=entry_path)),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        return proc.returncode, time.monotonic() - began, entry

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def signal(self, sig):
        if self.alive():
            os.killpg(self.process.pid, sig)

    def _group_gone(self, timeout):
        """Waits until no process of the program's group is left; False if one still is."""
        deadline = time.monotonic() + timeout
        while True:
            if not _group_members(self.process.pid):
                return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)

    def stop(self, timeout=10):
        for proc in (getattr(self, "_logind", None), getattr(self, "_bus", None)):
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait(5)
        if self.process is None:
            return
        if self.alive():
            self.signal(signal.SIGTERM)
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.signal(signal.SIGKILL)
                self.process.wait(5)
        # The process started may be a wrapper (dbus-run-session) that ends at once on SIGTERM
        # while the program is still saving its files: stopped means the whole group is gone.
        if not self._group_gone(timeout):
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._group_gone(5)
        end_marked_processes(self.root)
        if self.entry:
            self.entry.close()
        self.process = None


SESSION_MARK = "QUILLON_TEST_SESSION"


def marked_processes(value):
    """The processes whose environment holds SESSION_MARK=value."""
    needle = ("%s=%s" % (SESSION_MARK, value)).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if needle in environ:
            found.append(int(entry))
    return found


def end_marked_processes(value, timeout=5):
    """Ends every process marked with value (SIGTERM, then SIGKILL) and waits until none is left."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in marked_processes(value):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + timeout
        while marked_processes(value) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not marked_processes(value):
            return


def _group_members(pgid):
    """The running processes of a process group; a zombie (ended, not yet reaped) is none."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # pid (comm) state ppid pgrp ...: comm may hold spaces and parentheses.
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) > 2 and fields[0] != "Z" and int(fields[2]) == pgid:
            members.append(int(entry))
    return members


class Harness:
    """A switch, a tool host and N workstations; use as a context manager."""

    def __init__(self, quillon, workstations=2, far=()):
        """far: numbers (from 1) of the workstations that sit on 198.18.1.0/24, a subnet of its
        own behind a router namespace; broadcasts do not cross the router, unicast does."""
        require_root()
        self.far = set(far)
        self.switch2_ns = None
        self.router_ns = None
        self.quillon = os.path.abspath(quillon)
        self.prefix = "qlh%d" % (os.getpid() % 100000)
        self.switch_ns = self.prefix + "-sw"
        self.tool_ns = self.prefix + "-tool"
        self.foreign_ns = self.prefix + "-far"
        self.tmp = tempfile.mkdtemp(prefix="qlh")
        os.chmod(self.tmp, 0o755)
        self.count = workstations
        self.stations = []
        self.sessions = []  # further logon sessions on the workstations
        self.fake_bin = os.path.join(self.tmp, "fake-bin")
        os.makedirs(self.fake_bin)
        systemctl = os.path.join(self.fake_bin, "systemctl")
        with open(systemctl, "w") as f:
            f.write('#!/bin/sh\necho "$(hostname) $*" >> "%s"\n' % os.path.join(self.tmp, "systemctl.log"))
        os.chmod(systemctl, 0o755)
        self._namespaces = []
        self._etc_dirs = []

    def __enter__(self):
        try:
            self._build()
        except Exception:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _add_ns(self, name):
        _run("ip", "netns", "add", name)
        self._namespaces.append(name)
        _run("ip", "-n", name, "link", "set", "lo", "up")

    def _attach(self, ns, index, ip, switch=None, prefix=None, broadcast=None):
        # veth names are short and unique per harness: the switch end is renamed inside its namespace.
        host_if = "q%dh%d" % (os.getpid() % 100000, index)
        sw_if = "q%ds%d" % (os.getpid() % 100000, index)
        _run("ip", "link", "add", host_if, "type", "veth", "peer", "name", sw_if)
        _run("ip", "link", "set", host_if, "netns", ns)
        switch = switch or self.switch_ns
        _run("ip", "link", "set", sw_if, "netns", switch)
        name = "eth0" if ns != self.router_ns else "eth%d" % (index % 2)
        _run("ip", "-n", ns, "link", "set", host_if, "name", name)
        if prefix is None:
            prefix, broadcast = (PREFIX, BROADCAST) if ip != FOREIGN_IP else (25, NET + ".255")
        _run("ip", "-n", ns, "addr", "add", "%s/%d" % (ip, prefix), "broadcast", broadcast, "dev", name)
        _run("ip", "-n", ns, "link", "set", name, "up")
        _run("ip", "-n", switch, "link", "set", sw_if, "master", "br0")
        _run("ip", "-n", switch, "link", "set", sw_if, "up")

    def _build(self):
        self._add_ns(self.switch_ns)
        _run("ip", "-n", self.switch_ns, "link", "add", "br0", "type", "bridge")
        _run("ip", "-n", self.switch_ns, "link", "set", "br0", "up")
        self._add_ns(self.tool_ns)
        self._attach(self.tool_ns, 0, TOOL_IP)
        self._add_ns(self.foreign_ns)
        self._attach(self.foreign_ns, 99, FOREIGN_IP)
        # The foreign host reaches the workstations' subnet directly on the wire.
        _run("ip", "-n", self.foreign_ns, "route", "add", NET + ".0/25", "dev", "eth0")
        if self.far:
            # A second switch for 198.18.1.0/24 and a router between the two.
            self.switch2_ns = self.prefix + "-sw2"
            self.router_ns = self.prefix + "-rt"
            self._add_ns(self.switch2_ns)
            _run("ip", "-n", self.switch2_ns, "link", "add", "br0", "type", "bridge")
            _run("ip", "-n", self.switch2_ns, "link", "set", "br0", "up")
            self._add_ns(self.router_ns)
            self._attach(self.router_ns, 96, ROUTER_IP)
            self._attach(self.router_ns, 97, FAR_ROUTER_IP, switch=self.switch2_ns, prefix=24,
                         broadcast=FAR_NET + ".255")
            _run("ip", "netns", "exec", self.router_ns, "sysctl", "-q", "-w", "net.ipv4.ip_forward=1")
            _run("ip", "-n", self.tool_ns, "route", "add", FAR_NET + ".0/24", "via", ROUTER_IP)
        for i in range(1, self.count + 1):
            ws = Workstation(self, i)
            self._add_ns(ws.ns)
            if i in self.far:
                ws.ip = "%s.%d" % (FAR_NET, 10 + i)
                self._attach(ws.ns, i, ws.ip, switch=self.switch2_ns, prefix=24,
                             broadcast=FAR_NET + ".255")
                _run("ip", "-n", ws.ns, "route", "add", "default", "via", FAR_ROUTER_IP)
            else:
                self._attach(ws.ns, i, ws.ip)
                if self.far:
                    _run("ip", "-n", ws.ns, "route", "add", FAR_NET + ".0/24", "via", ROUTER_IP)
            # Datagrams from the foreign subnet arrive although no route leads back there.
            for conf in ("all", "default", "eth0"):
                _run("ip", "netns", "exec", ws.ns, "sysctl", "-q", "-w",
                     "net.ipv4.conf.%s.rp_filter=0" % conf, check=False)
            self.stations.append(ws)
        hosts = "127.0.0.1 localhost\n%s tool\n" % TOOL_IP
        hosts += "".join("%s %s\n" % (ws.ip, ws.hostname) for ws in self.stations)
        for ns in [self.tool_ns, self.foreign_ns] + [ws.ns for ws in self.stations]:
            etc = os.path.join("/etc/netns", ns)
            os.makedirs(etc, exist_ok=True)
            self._etc_dirs.append(etc)
            with open(os.path.join(etc, "hosts"), "w") as f:
                f.write(hosts)
            # No name server: names the hosts file does not know fail at once.
            with open(os.path.join(etc, "resolv.conf"), "w") as f:
                f.write("options timeout:1 attempts:1\n")

    def lose(self, percent, ports=(18182, 18183)):
        """Drops about `percent` % of the UDP datagrams to `ports` that cross the switch, both
        ways, at random (nftables' numgen; the kernel here has no netem). Returns a function that
        tells how many were dropped."""
        ns = ["ip", "netns", "exec", self.switch_ns]
        _run(*ns, "nft", "add", "table", "bridge", "qloss")
        _run(*ns, "nft", "add chain bridge qloss forward { type filter hook forward priority 0 ; }")
        _run(*ns, "nft", "add rule bridge qloss forward udp dport { %s } numgen random mod 100 < %d counter drop"
             % (", ".join(str(p) for p in ports), percent))

        def dropped():
            out = _run(*ns, "nft", "list", "chain", "bridge", "qloss", "forward").stdout
            m = re.search(r"counter packets (\d+)", out)
            return int(m.group(1)) if m else 0
        return dropped

    def ctl(self, *args, ws=None, stdin=b"", timeout=60):
        """Runs quillonctl (beside Quillon) on the tool host, or inside workstation ws as its user
        would; returns (exit status, standard output, standard error)."""
        program = os.path.join(os.path.dirname(self.quillon), "quillonctl")
        if ws is not None:
            argv = ws.command([program] + [str(a) for a in args])
            env = ws.environment()
        else:
            home = os.path.join(self.tmp, "tool-home")
            os.makedirs(home, exist_ok=True)
            argv = ["ip", "netns", "exec", self.tool_ns, "unshare", "--uts", "--", "sh", "-c",
                    'hostname tool && exec "$@"', "ctl", program] + [str(a) for a in args]
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                   "LANG": "C.UTF-8", "LANGUAGE": "de",
                   "XDG_CONFIG_HOME": os.path.join(home, ".config")}
            for key in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
                if key in os.environ:
                    env[key] = os.environ[key]
        proc = subprocess.run(argv, input=stdin, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout)
        return proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace")

    def systemctl_calls(self):
        """What the workstations asked systemctl to do: lines "<host name> <arguments>"."""
        try:
            with open(os.path.join(self.tmp, "systemctl.log")) as f:
                return f.read().splitlines()
        except OSError:
            return []

    def __getitem__(self, index):
        return self.stations[index]

    def wait_all_see(self, count, timeout=15):
        """Waits until the online list of every workstation holds count users."""
        for ws in self.stations:
            ws.entry.wait_for(lambda e: e.get("event") == "liste" and len(e["pcs"]) == count, timeout,
                              what="%s seeing %d users" % (ws.pc_name, count))

    def tool(self, script, *args, stdin=b"", timeout=30, ns=None):
        """Runs a Python script on the tool host (or ns); returns its standard output."""
        proc = subprocess.run(["ip", "netns", "exec", ns or self.tool_ns, sys.executable, "-c", script] + [str(a) for a in args],
                              input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if proc.returncode != 0:
            raise AssertionError("tool script failed: %s" % proc.stderr.decode(errors="replace"))
        return proc.stdout.decode("utf-8", errors="replace")

    def send_datagrams(self, datagrams, foreign=False):
        """Sends (address, port, bytes) datagrams from the tool host (or the foreign one), in order."""
        payload = json.dumps([(a, p, d.hex()) for a, p, d in datagrams])
        self.tool(SEND_SCRIPT, stdin=payload.encode(), ns=self.foreign_ns if foreign else None)

    def capture(self, port, seconds):
        """Datagrams arriving at the tool host on port within seconds:
        list of (monotonic time, source ip, text)."""
        out = self.tool(CAPTURE_SCRIPT, port, seconds, timeout=seconds + 30)
        return [(t, ip, bytes.fromhex(data).decode("utf-8", errors="replace")) for t, ip, data in json.loads(out)]

    def sniff(self):
        """Starts recording every UDP datagram that crosses the switch; returns a function that
        stops and returns them as (source ip, destination port, payload bytes)."""
        proc = subprocess.Popen(["ip", "netns", "exec", self.switch_ns, sys.executable, "-c", SNIFF_SCRIPT],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if proc.stdout.readline().strip() != b"ready":
            raise AssertionError("sniffer did not start: %s" % proc.stderr.read().decode(errors="replace"))

        def stop():
            out, _ = proc.communicate(input=b"", timeout=30)
            return [(ip, port, bytes.fromhex(data)) for ip, port, data in json.loads(out)]
        return stop

    def capture_in_background(self, port, seconds):
        """Starts capture(port, seconds) and returns once its socket is bound; call .join() on
        the result, then read .datagrams."""
        proc = subprocess.Popen(["ip", "netns", "exec", self.tool_ns, sys.executable, "-c", CAPTURE_SCRIPT,
                                 str(port), str(seconds), "ready"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if proc.stdout.readline().strip() != b"ready":
            raise AssertionError("capture did not start: %s" % proc.stderr.read().decode(errors="replace"))

        def finish():
            out, _ = proc.communicate(timeout=seconds + 30)
            worker.datagrams = [(t, ip, bytes.fromhex(data).decode("utf-8", errors="replace"))
                                for t, ip, data in json.loads(out)]

        worker = threading.Thread(target=finish, daemon=True)
        worker.datagrams = None
        worker.start()
        return worker

    def close(self):
        for ws in self.sessions + self.stations:
            try:
                ws.stop()
            except Exception:
                pass
        for ns in reversed(self._namespaces):
            _run("ip", "netns", "pids", ns, check=False)
            pids = _run("ip", "netns", "pids", ns, check=False).stdout.split()
            for pid in pids:
                try:
                    os.kill(int(pid), signal.SIGKILL)
                except (OSError, ValueError):
                    pass
            _run("ip", "netns", "del", ns, check=False)
        self._namespaces = []
        for etc in self._etc_dirs:
            shutil.rmtree(etc, ignore_errors=True)
        self._etc_dirs = []
        shutil.rmtree(self.tmp, ignore_errors=True)


SEND_SCRIPT = r"""
import json, socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
for addr, port, data in json.loads(sys.stdin.read()):
    s.sendto(bytes.fromhex(data), (addr, int(port)))
    time.sleep(0.002)
"""

# Each datagram's time is when the kernel received it (SO_TIMESTAMPNS), on the monotonic clock,
# not when this script came to read it: a loaded machine may let the script wait.
CAPTURE_SCRIPT = r"""
import json, socket, struct, sys, time
port, seconds = int(sys.argv[1]), float(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)  # Linux's number, where Python has no name
s.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
s.bind(("0.0.0.0", port))
s.settimeout(0.2)
if len(sys.argv) > 3:
    print("ready", flush=True)  # the socket is bound
offset = time.monotonic() - time.time()
out = []
end = time.monotonic() + seconds
while time.monotonic() < end:
    try:
        data, ancillary, _, addr = s.recvmsg(65536, 64)
    except socket.timeout:
        continue
    at = time.monotonic()
    for level, kind, value in ancillary:
        if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(value) >= 16:
            sec, nsec = struct.unpack("qq", value[:16])
            at = sec + nsec / 1e9 + offset
    out.append((at, addr[0], data.hex()))
print(json.dumps(out))
"""

# Every UDP datagram that crosses the switch (all its ports, frames as they enter), until stdin
# closes: a JSON list of [source ip, destination port, payload hex]. Each frame is seen once on
# the port it enters by.
SNIFF_SCRIPT = r"""
import json, select, socket, struct, sys
s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003))
print("ready", flush=True)
out = []
while True:
    ready, _, _ = select.select([s, sys.stdin], [], [], 0.5)
    if sys.stdin in ready:
        break
    if s not in ready:
        continue
    frame, meta = s.recvfrom(65536)
    if meta[2] == socket.PACKET_OUTGOING or len(frame) < 42 or frame[12:14] != b"\x08\x00":
        continue
    ihl = (frame[14] & 0x0F) * 4
    if frame[23] != 17:
        continue
    src = socket.inet_ntoa(frame[26:30])
    udp = 14 + ihl
    dport = struct.unpack("!H", frame[udp + 2:udp + 4])[0]
    out.append([src, dport, frame[udp + 8:].hex()])
print(json.dumps(out))
"""

SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

"""The Debian package: built from the build folder, checked by the distribution's tools, installed
with apt, run from where it is installed inside a namespace of the harness, and removed again.

  test_package.py lint BUILD_DIR      desktop-file-validate, appstreamcli, lintian
  test_package.py install BUILD_DIR   install, run, update through the installed starter, remove

Exits 77 (skipped) where a tool is missing or the machine may not be changed (not root)."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "harness"))


def run(*args, **kw):
    print("$ " + " ".join(args), flush=True)
    return subprocess.run(list(args), check=True, **kw)


def build_package(build_dir, out_dir):
    run("cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out_dir,
        stdout=subprocess.DEVNULL)
    debs = glob.glob(os.path.join(out_dir, "quillon_*.deb"))
    if len(debs) != 1:
        raise SystemExit("cpack made %s" % debs)
    return debs[0]


def lint(build_dir):
    tools = ("desktop-file-validate", "appstreamcli", "lintian")
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("SKIPPED: missing %s" % ", ".join(missing))
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        deb = build_package(build_dir, tmp)
        root = os.path.join(tmp, "root")
        run("dpkg-deb", "-x", deb, root)
        run("desktop-file-validate", os.path.join(root, "usr/share/applications/de.quillon.Quillon.desktop"))
        run("appstreamcli", "validate", "--no-net", "--pedantic",
            os.path.join(root, "usr/share/metainfo/de.quillon.Quillon.metainfo.xml"))
        # Errors fail; the one warning left (a first upload that closes no bug report) is for
        # Debian's own archive, which this package is not meant for.
        run("lintian", "--fail-on", "error,warning", "--suppress-tags", "initial-upload-closes-no-bugs",
            "--allow-root", deb)
        # Every program answers --help with the text its manual page is made of, in the
        # desktop's language.
        for program in ("Quillon", "QuillonStarter", "quillonctl"):
            for language, usage in (("de", "Aufruf: "), ("en", "Usage: ")):
                env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "LANGUAGE": language}
                out = subprocess.run([os.path.join(root, "usr/lib/quillon", program), "--help"],
                                     env=env, stdout=subprocess.PIPE, check=True).stdout.decode()
                if not out.startswith(usage):
                    raise SystemExit("%s --help in %s: %r" % (program, language, out[:80]))
            out = subprocess.run([os.path.join(root, "usr/lib/quillon", program), "--version"],
                                 stdout=subprocess.PIPE, check=True).stdout.decode()
            if not re.fullmatch(r"%s \d+\.\d+\n" % program, out):
                raise SystemExit("%s --version: %r" % (program, out[:80]))
    return 0


def install(build_dir):
    if os.geteuid() != 0 or shutil.which("apt-get") is None:
        print("SKIPPED: installing a package needs root and apt")
        return 77
    import quillon_harness
    if subprocess.run(["dpkg", "-s", "quillon"], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode == 0:
        raise SystemExit("a quillon package is installed on this machine already; not touching it")
    tmp = tempfile.mkdtemp(prefix="qlpkg")
    files = []
    try:
        deb = build_package(build_dir, tmp)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        run("apt-get", "install", "-y", "-qq", "--no-install-recommends", deb, env=env,
            stdout=subprocess.DEVNULL)
        listed = subprocess.run(["dpkg", "-L", "quillon"], stdout=subprocess.PIPE, check=True).stdout.decode()
        files = [p for p in listed.splitlines() if p and not os.path.isdir(p)]
        for path in ("/usr/bin/quillon", "/usr/lib/quillon/QuillonStarter", "/usr/share/quillon/sounds/signin.wav",
                     "/usr/share/man/man1/quillonctl.1.gz", "/usr/share/man/de/man1/quillonctl.1.gz",
                     "/usr/share/icons/hicolor/48x48/apps/quillon.png"):
            assert path in files or os.path.realpath(path) in files, path
        # The administrator's tool and its manual page in both languages.
        for language, usage, summary in (("de", "Aufruf: quillonctl BEFEHL", "das Werkzeug des Administrators"),
                                         ("en", "Usage: quillonctl COMMAND", "the administrator's tool")):
            env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "LANGUAGE": language}
            helped = subprocess.run(["/usr/bin/quillonctl", "--help"], env=env, stdout=subprocess.PIPE,
                                    check=True).stdout.decode()
            assert helped.startswith(usage), helped[:200]
            page = "/usr/share/man/%s/quillonctl.1.gz" % ("man1" if language == "en" else language + "/man1")
            text = subprocess.run(["zcat", page], stdout=subprocess.PIPE, check=True).stdout.decode()
            assert summary in text, text[:300]
            if shutil.which("man"):
                shown = subprocess.run(["man", "-L", language, "-P", "cat", "quillonctl"],
                                       env=dict(env, MANWIDTH="100"),
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
                assert summary in shown, shown[:300]
            print("quillonctl --help and its manual page in %s" % language)

        with quillon_harness.Harness("/usr/lib/quillon/Quillon", 1) as h:
            ws = h[0]
            ws.start(program="/usr/bin/quillon")
            started = ws.entry.seen_event("started")
            assert started["program"] == "/usr/lib/quillon/Quillon", started
            broadcast = ws.entry.seen_event("broadcast")
            assert broadcast["data"].startswith("QL1|") and broadcast["targets"], broadcast
            played = ws.entry.seen_event("played", sound="sSignin")
            assert played["file"] == "/usr/share/quillon/sounds/signin.wav", played
            print("installed program: announced itself, played %s" % played["file"])
            # "update": the installed starter brings the installed program back.
            h.send_datagrams([(ws.ip, 18180, b"QL1|update|2")])
            again = ws.entry.wait_for(lambda e: e.get("event") == "started" and "/qls" in e.get("args", []),
                                      25, what="the program started again by QuillonStarter")
            assert again["program"] == "/usr/lib/quillon/Quillon", again
            print("restarted by /usr/lib/quillon/QuillonStarter after update")
    finally:
        subprocess.run(["apt-get", "purge", "-y", "-qq", "quillon"], stdout=subprocess.DEVNULL,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        shutil.rmtree(tmp, ignore_errors=True)
    left = [p for p in files if os.path.lexists(p)]
    assert not left, "left behind: %s" % left
    assert not os.path.exists("/usr/lib/quillon") and not os.path.exists("/usr/share/quillon")
    assert subprocess.run(["dpkg", "-s", "quillon"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0
    print("removed: none of its %d files is left" % len(files))
    return 0


if __name__ == "__main__":
    mode, build_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    sys.exit(lint(build_dir) if mode == "lint" else install(build_dir))

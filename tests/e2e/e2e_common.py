import os
import time

import quillon_harness


def quillon():
    return os.path.join(os.environ["QUILLON_BIN_DIR"], "Quillon")


def harness(workstations=2, far=()):
    return quillon_harness.Harness(quillon(), workstations, far)


def poll(read, done, timeout=5.0):
    """Calls read every 0.1 s until done(value) holds or the time is up; returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if done(value) or time.monotonic() >= deadline:
            return value
        time.sleep(0.1)


_saved_rounds = iter(range(1, 1 << 30))


def saved(ws):
    """Waits until ws has written every log and inbox file asked for so far (they are written
    in the background); the events waiting for other waits stay."""
    nr = next(_saved_rounds)
    ws.entry.send({"cmd": "saved", "id": nr})
    ws.entry.seen_event("saved", id=nr)


def read_text(path):
    """The file's text, or "" while it does not exist."""
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""

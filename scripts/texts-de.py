#!/usr/bin/env python3
"""The German texts the program shows, speaks and writes, as they stand in the sources.

    scripts/texts-de.py list            prints them, one a line (\\n, \\r, \\t and \\\\ escaped)
    scripts/texts-de.py check FILE      fails when a text FILE lists is no longer in the sources,
                                        as a literal or as the source text of a translation
    scripts/texts-de.py unmarked FILE   fails when a text in the sources is neither marked for
                                        translation nor listed in FILE (the texts that stay German
                                        on purpose: words on the wire, in files, in the system log)

The list in tests/data/texts-de.txt was taken before the texts were marked for translation:
the check keeps every German text exactly as it was while they are marked and translated.
"""

import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE_DIRS = ["src"]

ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0", "a": "\a"}


def decode(body):
    """A C++ string literal's body as text; its bytes are UTF-8."""
    out = bytearray()
    i = 0
    raw = body.encode("utf-8")
    while i < len(raw):
        c = raw[i:i + 1]
        if c != b"\\":
            out += c
            i += 1
            continue
        e = chr(raw[i + 1])
        if e == "x":
            m = re.match(rb"[0-9A-Fa-f]+", raw[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "uU":
            n = 4 if e == "u" else 8
            out += chr(int(raw[i + 2:i + 2 + n], 16)).encode("utf-8")
            i += 2 + n
        elif e in "01234567" and e != "0" or re.match(rb"0[0-7]", raw[i + 1:i + 3] or b""):
            m = re.match(rb"[0-7]{1,3}", raw[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += ESCAPES.get(e, e).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="replace")


TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|u8?"(?:[^"\\\n]|\\.)*"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|\S',
                   re.S)


def literals(text):
    """Every string literal of a C++ source, adjacent ones joined as the compiler joins them."""
    found = []
    current = None
    for m in TOKEN.finditer(text):
        token = m.group(0)
        if token.startswith("//") or token.startswith("/*"):
            continue
        if token.startswith('"') or token.startswith('u"') or token.startswith('u8"'):
            body = decode(token[token.index('"') + 1:-1])
            current = body if current is None else current + body
            continue
        if current is not None:
            found.append(current)
            current = None
    if current is not None:
        found.append(current)
    return found


LITERAL_GROUP = re.compile(r'(?:u8?)?"(?:[^"\\\n]|\\.)*"(?:\s*(?:u8?)?"(?:[^"\\\n]|\\.)*")*')
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
# What stands before a literal that is marked for translation.
MARKED_BEFORE = re.compile(r'(?:\btr|\btranslate\(\s*"[^"]*"\s*,|\bQT_TRANSLATE_NOOP\(\s*"[^"]*"\s*,|'
                           r'\bQT_TR_NOOP)\s*\(?\s*$')


def unmarked_literals(text):
    """The literals of a C++ source that are not marked for translation, as (line, text)."""
    # Comments blanked (kept the same length) so that positions and line numbers stay.
    text = COMMENTS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    found = []
    for m in LITERAL_GROUP.finditer(text):
        if text[m.start() - 1:m.start()] == "'":
            continue
        before = text[max(0, m.start() - 120):m.start()]
        if MARKED_BEFORE.search(before):
            continue
        body = "".join(decode(b) for b in re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(0)))
        found.append((text.count("\n", 0, m.start()) + 1, body))
    return found


def looks_like_text(s):
    if not re.search(r"[A-Za-zÄÖÜäöüß]", s):
        return False
    if re.search(r"[\s&]|[^\x00-\x7f]|[:.!?]$", s):
        return True
    return re.fullmatch(r"[A-ZÄÖÜ][a-zäöüß]+", s) is not None


def source_literals():
    found = set()
    for d in SOURCE_DIRS:
        for path in sorted(glob.glob(os.path.join(ROOT, d, "**", "*.cpp"), recursive=True) +
                           glob.glob(os.path.join(ROOT, d, "**", "*.h"), recursive=True)):
            with open(path, encoding="utf-8") as f:
                found.update(literals(f.read()))
    return found


def translation_sources():
    found = set()
    for path in glob.glob(os.path.join(ROOT, "translations", "*.ts")):
        for source in ET.parse(path).getroot().iter("source"):
            found.add(source.text or "")
    return found


def escape(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def unescape(s):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)), s)


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "list":
        for s in sorted(t for t in source_literals() if looks_like_text(t)):
            print(escape(s))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        present = source_literals() | translation_sources()
        with open(sys.argv[2], encoding="utf-8") as f:
            listed = [unescape(line.rstrip("\n")) for line in f if line.rstrip("\n")]
        missing = [s for s in listed if s not in present]
        for s in missing:
            print("no longer in the sources: %r" % s)
        print("%d German texts listed, %d missing" % (len(listed), len(missing)))
        return 1 if missing else 0
    if len(sys.argv) == 3 and sys.argv[1] == "unmarked":
        with open(sys.argv[2], encoding="utf-8") as f:
            kept = {unescape(line.rstrip("\n")) for line in f
                    if line.rstrip("\n") and not line.startswith("#")}
        bad = []
        for d in SOURCE_DIRS:
            for path in sorted(glob.glob(os.path.join(ROOT, d, "**", "*.cpp"), recursive=True) +
                               glob.glob(os.path.join(ROOT, d, "**", "*.h"), recursive=True)):
                with open(path, encoding="utf-8") as f:
                    for line, body in unmarked_literals(f.read()):
                        if looks_like_text(body) and body not in kept:
                            bad.append("%s:%d: %s" % (os.path.relpath(path, ROOT), line, escape(body)))
        for b in bad:
            print("not marked for translation: " + b)
        print("%d texts not marked for translation and not listed in %s" % (len(bad), sys.argv[2]))
        return 1 if bad else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())

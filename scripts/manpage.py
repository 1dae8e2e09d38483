#!/usr/bin/env python3
"""Turns a program's help text (man/<page>.txt, which the program also prints for --help) into
a manual page: manpage.py SOURCE OUTPUT [DATE]. The text's first line is "name(section) --
summary"; a line in capitals starts a section; a line indented by two blanks is a term, and
the lines indented further below it are its description."""

import re
import sys


# The line that shows how the program is called, in each language, and its section's heading.
USAGE = {"Aufruf": "AUFRUF", "Usage": "SYNOPSIS"}


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text


def line_out(text):
    text = escape(text)
    if text.startswith(".") or text.startswith("'"):
        text = "\\&" + text
    return text


def convert(source, date):
    lines = source.splitlines()
    m = re.match(r"^(\S+)\((\d)\) -- (.*)$", lines[0])
    if not m:
        raise SystemExit("%s: the first line must be 'name(section) -- summary'" % sys.argv[1])
    name, section, summary = m.groups()
    out = ['.\\" Generated from %s by scripts/manpage.py; edit that file.' % ("man/" + sys.argv[1].split("/man/")[-1]),
           '.TH "%s" "%s" "%s" "Quillon" "Quillon"' % (name.upper(), section, date),
           ".SH NAME", "%s \\- %s" % (escape(name), escape(summary))]
    after_heading = False
    for raw in lines[1:]:
        if not raw.strip():
            if not after_heading:
                out.append(".PP")
            continue
        usage = next((u for u in USAGE if raw.startswith(u + ": ")), None)
        if usage:
            out += ['.SH "%s"' % USAGE[usage], ".B " + line_out(raw[len(usage) + 2:])]
            after_heading = False
            continue
        if not raw.startswith(" ") and raw == raw.upper() and any(c.isalpha() for c in raw):
            out.append('.SH "%s"' % escape(raw.strip()))
            after_heading = True
            continue
        after_heading = False
        indent = len(raw) - len(raw.lstrip(" "))
        if indent == 2:
            out += [".TP", ".B " + line_out(raw.strip())]
        else:
            out.append(line_out(raw.strip()))
    # Empty paragraphs before a section or a term are dropped.
    cleaned = []
    for i, line in enumerate(out):
        if line == ".PP" and (i + 1 >= len(out) or out[i + 1].startswith((".SH", ".TP", ".PP"))):
            continue
        cleaned.append(line)
    return "\n".join(cleaned) + "\n"


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        source = f.read()
    date = sys.argv[3] if len(sys.argv) > 3 else "2026-12-16"
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(convert(source, date))


if __name__ == "__main__":
    main()

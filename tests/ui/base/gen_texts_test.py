#!/usr/bin/env python3
"""The text-table generator: escapes come out as the C++ literals they stand for, every name
comes out with the id of its own row, and every kind of malformed table fails loudly with its line
number instead of shifting texts or names.

usage: gen_texts_test.py GENERATOR
"""

import os
import re
import subprocess
import sys
import tempfile

HEADER = "id\tname\tkr\ten\tjp\tde\tfr\tes\tit\tch\n"


def row(tid, cells, name="-"):
    return "\t".join([str(tid), name] + cells) + "\n"


def run(generator, table_text, rows=4, raw=None):
    """Returns (exit code, stderr, table source, ids header)."""
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "t.tsv")
        out = os.path.join(d, "t.cpp")
        ids = os.path.join(d, "TextIds.h")
        with open(src, "wb") as f:
            f.write(raw if raw is not None else table_text.encode("utf-8"))
        p = subprocess.run([sys.executable, generator, "--rows", str(rows), src, out, "--ids-header", ids],
                           capture_output=True, text=True)
        if p.returncode != 0:
            return p.returncode, p.stderr, None, None
        return p.returncode, p.stderr, open(out, encoding="utf-8").read(), open(ids, encoding="utf-8").read()


def main():
    generator = sys.argv[1]
    failures = []

    # A good table: escapes, quotes, '??' and a skipped id.
    good = ("# comment\n" + HEADER + "\n" +
            row(0, ["a\\nb", "tab\\there", "back\\\\slash", 'say "hi"', "what??!", "", "é", "中"], "TEXT_FIRST") +
            row(2, ["x"] * 8) +
            row(3, ["y"] * 8, "TEXT_LAST_2"))
    code, err, out, ids = run(generator, good, rows=5)
    if code != 0:
        failures.append(f"good table rejected: {err}")
    else:
        for want in ['"a\\nb",', '"tab\\there",', '"back\\\\slash",', '"say \\"hi\\"",',
                     '"what?\\?!",', '"é",', '"中",', '/* 1 */ "", "", "", "", "", "", "", "",',
                     '/* 4 */ "", "", "", "", "", "", "", "",']:
            if want not in out:
                failures.append(f"good table: {want!r} missing from the output")
        if out.count('"x",') != 8:
            failures.append("good table: row 2 not written in all eight languages")
        # Each name with its own row's id, in table order; the unnamed row gets none.
        names = re.findall(r"^  (\w+) = (\d+),$", ids, re.M)
        if names != [("TEXT_FIRST", "0"), ("TEXT_LAST_2", "3")]:
            failures.append(f"good table: names {names} instead of TEXT_FIRST = 0, TEXT_LAST_2 = 3")

    bad = [
        ("seven languages", HEADER + row(0, ["a"] * 7), 2),
        ("nine languages", HEADER + row(0, ["a"] * 9), 2),
        ("unknown escape", HEADER + row(0, ["a\\qb"] + ["a"] * 7), 2),
        ("backslash at the end", HEADER + row(0, ["a"] * 7 + ["b\\"]), 2),
        ("id beyond the rows", HEADER + row(4, ["a"] * 8), 2),
        ("id twice", HEADER + row(1, ["a"] * 8) + row(1, ["b"] * 8), 3),
        ("ids descending", HEADER + row(2, ["a"] * 8) + row(1, ["b"] * 8), 3),
        ("id not a number", HEADER + row("x", ["a"] * 8), 2),
        ("columns in another order", HEADER.replace("kr\ten", "en\tkr") + row(0, ["a"] * 8), 1),
        ("trailing blank", HEADER + row(0, ["a"] * 7 + ["b "]), 2),
        ("no header", row(0, ["a"] * 8), 1),
        ("CR line ends", (HEADER + row(0, ["a"] * 8)).replace("\n", "\r\n"), 1),
        ("header without the name column", HEADER.replace("name\t", "") + row(0, ["a"] * 8), 1),
        ("name missing", HEADER + row(0, ["a"] * 8, ""), 2),
        ("name twice", HEADER + row(0, ["a"] * 8, "TEXT_A") + row(1, ["b"] * 8, "TEXT_A"), 3),
        ("name without TEXT_", HEADER + row(0, ["a"] * 8, "NO_NETWORK"), 2),
        ("name in lower case", HEADER + row(0, ["a"] * 8, "TEXT_noNetwork"), 2),
        ("a text where the name belongs", HEADER + "0\t" + "\t".join(["a"] * 8) + "\n", 2),
    ]
    for name, text, where in bad:
        code, err, _, _ = run(generator, text)
        if code == 0:
            failures.append(f"{name}: accepted")
        elif not re.search(rf"\.tsv:{where}\b", err):
            failures.append(f"{name}: message does not name the line ({err.strip()!r})")

    code, err, _, _ = run(generator, None, raw=HEADER.encode() + b"0\t-\t\xff" + b"\ta" * 7 + b"\n")
    if code == 0:
        failures.append("invalid UTF-8: accepted")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

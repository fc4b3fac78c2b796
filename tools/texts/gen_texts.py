#!/usr/bin/env python3
"""Turns the text table (data/texts/stringTotal.tsv) into the C++ array stringTotal and the
header of text-id names.

The input is UTF-8, one line per text id: the id, its name, then one cell per language in the
order of the header line. Lines starting with '#' and blank lines are skipped. In a cell, \\n is a
newline, \\t a tab and \\\\ a backslash; any other backslash sequence is an error, so a typo cannot
slip into a text. Ids not listed are empty rows. A name is TEXT_ and capitals, digits or '_',
given once; "-" leaves a row the game never reads unnamed. Every problem is reported with its line
number and fails the build: a half-read table would shift texts silently.

usage: gen_texts.py --rows N INPUT OUTPUT [--ids-header HEADER]
"""

import argparse
import re
import sys

LANGUAGES = ["kr", "en", "jp", "de", "fr", "es", "it", "ch"]
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\"}
NAME_RE = re.compile(r"^TEXT_[A-Z0-9_]+$")
UNNAMED = "-"


class TableError(Exception):
    pass


def unescape(cell, where):
    out = []
    i = 0
    while i < len(cell):
        c = cell[i]
        if c == "\\":
            if i + 1 >= len(cell) or cell[i + 1] not in ESCAPES:
                raise TableError(f"{where}: unknown escape in {cell!r} (use \\n, \\t or \\\\)")
            out.append(ESCAPES[cell[i + 1]])
            i += 2
            continue
        if ord(c) < 0x20 or ord(c) == 0x7F:
            raise TableError(f"{where}: raw control character U+{ord(c):04X}")
        out.append(c)
        i += 1
    return "".join(out)


def parse(text, rows, source):
    """Returns the table (rows x languages) and the names as a list of (id, name)."""
    table = [[""] * len(LANGUAGES) for _ in range(rows)]
    names = []
    name_lines = {}
    seen_header = False
    last_id = -1
    for lineno, line in enumerate(text.split("\n"), start=1):
        where = f"{source}:{lineno}"
        if line.endswith("\r"):
            raise TableError(f"{where}: CR line ending")
        if line == "" or line.startswith("#"):
            continue
        fields = line.split("\t")
        if not seen_header:
            if fields != ["id", "name"] + LANGUAGES:
                raise TableError(f"{where}: header must be: id name {' '.join(LANGUAGES)} (tab-separated)")
            seen_header = True
            continue
        if len(fields) != 2 + len(LANGUAGES):
            raise TableError(f"{where}: {len(fields)} fields, expected {2 + len(LANGUAGES)}")
        if line != line.rstrip(" \u00a0"):
            # Editors strip trailing blanks; a text must not depend on surviving that.
            raise TableError(f"{where}: trailing blank at the end of the line")
        if not (fields[0].isascii() and fields[0].isdigit()):
            raise TableError(f"{where}: id {fields[0]!r} is not a number")
        tid = int(fields[0])
        if tid >= rows:
            raise TableError(f"{where}: id {tid} outside 0..{rows - 1}")
        if tid <= last_id:
            raise TableError(f"{where}: id {tid} after id {last_id}; ids must be unique and ascending")
        last_id = tid
        name = fields[1]
        if name != UNNAMED:
            if not NAME_RE.match(name):
                raise TableError(f"{where}: name {name!r} is not TEXT_ and capitals, digits or '_' (or \"-\")")
            if name in name_lines:
                raise TableError(f"{where}: name {name} already given on line {name_lines[name]}")
            name_lines[name] = lineno
            names.append((tid, name))
        table[tid] = [unescape(cell, f"{where} [{lang}]") for cell, lang in zip(fields[2:], LANGUAGES)]
    if not seen_header:
        raise TableError(f"{source}: no header line")
    return table, names


def c_literal(s):
    out = ['"']
    prev = ""
    for c in s:
        if c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c == "?" and prev == "?":
            out.append("\\?")  # never a trigraph
        else:
            out.append(c)
        prev = c
    out.append('"')
    return "".join(out)


def render(table, source_name):
    lines = [
        f"// Generated at build time from data/texts/{source_name}; edit that file instead.",
        '#include "src/ui/base/Text.h"',
        "",
        f"static_assert({len(table)} * {len(LANGUAGES)} == TEXT_ROW_CNT * LANGUAGE_CNT,",
        '              "data/texts and src/ui/base/Text.h disagree on the table size");',
        "",
        "const char* const stringTotal[TEXT_ROW_CNT * LANGUAGE_CNT] = {",
    ]
    for tid, row in enumerate(table):
        if all(cell == "" for cell in row):
            lines.append(f"    /* {tid} */ " + ", ".join(['""'] * len(row)) + ",")
            continue
        lines.append(f"    /* {tid} */")
        for cell, lang in zip(row, LANGUAGES):
            lines.append(f"    {c_literal(cell)},  // {lang}")
    lines.append("};")
    return "\n".join(lines) + "\n"


def render_ids(names, source_name):
    lines = [
        f"// Generated at build time from data/texts/{source_name}; edit that file instead.",
        "#pragma once",
        "",
        "// Every text id the game reads, by name (the name column of the table).",
        "enum TextId : int {",
    ]
    lines += [f"  {name} = {tid}," for tid, name in names]
    lines += ["};", "", "// The named ids in table order: the rows the game reads.",
              "inline constexpr int TEXT_NAMED_IDS[] = {"]
    lines += [f"    {name}," for _, name in names]
    lines.append("};")
    return "\n".join(lines) + "\n"


def main(argv):
    ap = argparse.ArgumentParser(description="text table -> C++")
    ap.add_argument("--rows", type=int, required=True)
    ap.add_argument("input")
    ap.add_argument("output")
    ap.add_argument("--ids-header", help="also write the enum of text-id names here")
    args = ap.parse_args(argv)
    try:
        with open(args.input, encoding="utf-8", newline="") as f:
            text = f.read()
    except UnicodeDecodeError as e:
        print(f"{args.input}: not valid UTF-8 ({e})", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"{args.input}: {e.strerror}", file=sys.stderr)
        return 1
    if text.startswith("\ufeff"):
        text = text[1:]
    try:
        table, names = parse(text, args.rows, args.input)
    except TableError as e:
        print(e, file=sys.stderr)
        return 1
    source_name = args.input.replace("\\", "/").rsplit("/", 1)[-1]
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(render(table, source_name))
    if args.ids_header:
        with open(args.ids_header, "w", encoding="utf-8", newline="\n") as f:
            f.write(render_ids(names, source_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

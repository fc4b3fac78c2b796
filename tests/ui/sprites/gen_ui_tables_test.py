#!/usr/bin/env python3
"""The UI table generator: the real data goes through, and each kind of broken line stops the
build with the file and line instead of shifting ids or inventing rectangles.

usage: gen_ui_tables_test.py GENERATOR RECTS_CSV SHEETS_CSV
"""

import os
import subprocess
import sys
import tempfile


def run(generator, rects, sheets):
    with tempfile.TemporaryDirectory() as d:
        paths = [os.path.join(d, n) for n in ("rects.csv", "sheets.csv", "UiIds.h", "UiTableData.cpp")]
        for path, text in zip(paths, (rects, sheets)):
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        p = subprocess.run([sys.executable, generator] + paths, capture_output=True, text=True)
        outputs = None
        if p.returncode == 0:
            outputs = [open(path, encoding="utf-8").read() for path in paths[2:]]
        return p.returncode, p.stderr, outputs


def line_of(lines, prefix):
    for i, line in enumerate(lines):
        if line.startswith(prefix):
            return i
    raise AssertionError(f"no line starts with {prefix!r}")


def main():
    generator, rects_path, sheets_path = sys.argv[1:4]
    rects = open(rects_path, encoding="utf-8").read().splitlines(keepends=True)
    sheets = open(sheets_path, encoding="utf-8").read()
    failures = []

    code, err, out = run(generator, "".join(rects), sheets)
    if code != 0:
        failures.append(f"the real data failed: {err}")
    else:
        header, source = out
        if "UI_ADDFRIENDS_CAPTION = 79," not in header:
            failures.append("UiIds.h lacks id 79's name")
        if "{2, 2, 186, 24},  // 79 " not in source:
            failures.append("id 79's rectangle is not stored as written")
        if '{UiSheetKind::LanguagePattern, 0, "wobbletmax_%s.png"}' not in source:
            failures.append("id 239 is not a language pattern")

    def edited(prefix, replacement):
        lines = list(rects)
        i = line_of(lines, prefix)
        if replacement is None:
            del lines[i]
        else:
            lines[i] = replacement + "\n"
        return "".join(lines), i + 1

    def duplicated(prefix):
        lines = list(rects)
        i = line_of(lines, prefix)
        lines.insert(i + 1, lines[i])
        return "".join(lines), i + 2

    cases = [
        ("a missing id", edited("5,", None), "ids missing: [5]", False),
        ("an id twice", duplicated("5,"), "listed twice", True),
        ("a whole picture with a rectangle", edited("238,", "238,UI_COIN_ICON,coin_icon.png,0,0,30,30,coin"),
         "empty rectangle", True),
        ("an unknown sheet", edited("11,", "11,UI_ITEM_ICON_1,nowhere.png,0,0,44,44,icon"), "not in the sheet list",
         True),
        ("a width that is no number", edited("12,", "12,UI_ITEM_ICON_2,ui_obj_01.png,0,0,4x,44,icon"),
         "not a whole number", True),
        ("a language id on a point sheet", edited("100,", "100,UI_SPARE_100,ui_obj_01.png,0,0,4,4,spare"),
         "per-language", True),
        ("a fixed id on a language sheet", edited("13,", "13,UI_ITEM_ICON_3,text:3,0,0,4,4,icon"), "per-language",
         True),
        ("a short line", edited("14,", "14,UI_ITEM_ICON_4,ui_obj_01.png,0,0,44"), "expected 8 columns", True),
        ("an id out of range", edited("15,", "247,UI_ITEM_ICON_5,ui_obj_01.png,0,0,44,44,icon"), "outside 0..246",
         True),
    ]
    for what, (text, lineno), message, has_line in cases:
        code, err, _ = run(generator, text, sheets)
        if code == 0:
            failures.append(f"{what}: accepted")
        elif message not in err or (has_line and f"rects.csv:{lineno}:" not in err):
            failures.append(f"{what}: unexpected message {err.strip()!r}")

    code, err, _ = run(generator, "".join(rects), sheets.replace("num.png,800,70,pt", "num.png,800,70,mm"))
    if code == 0 or "sheets.csv:" not in err:
        failures.append(f"a sheet with unknown units: {err.strip()!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Turns data/ui/ui_rects.csv and data/ui/ui_sheets.csv into C++ at build time.

Writes a header with the UiId constants and a source with the rectangle table, the sheet of every
id and the artwork description tables. Checks the shape of the data (every id once, numbers that
are numbers, sheets that exist, no rectangle where there must be none) and stops the build with
"file:line: message" otherwise. Whether rectangles overlap or leave their sheet is left to the unit
tests, which read the same tables.

usage: gen_ui_tables.py RECTS_CSV SHEETS_CSV OUT_HEADER OUT_SOURCE
"""

import csv
import os
import re
import sys

UI_ID_COUNT = 247
FIRST_WHOLE_PICTURE = 230  # ids from here on name a whole picture and have no rectangle
LANGUAGE_SHEET_IDS = range(78, 230)
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class DataError(Exception):
    pass


def rows_of(path):
    """Yields (line number, fields) for every non-comment, non-blank line."""
    with open(path, newline="", encoding="utf-8") as f:
        lines = list(enumerate(f, start=1))
    for lineno, line in lines:
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = next(csv.reader([line]))
        yield lineno, [x.strip() for x in fields]


def whole_number(text, where, what):
    if not re.fullmatch(r"-?[0-9]+", text):
        raise DataError(f"{where}: {what} \"{text}\" is not a whole number")
    return int(text)


def read_sheets(path):
    sheets = {}
    for lineno, f in rows_of(path):
        where = f"{path}:{lineno}"
        if len(f) != 5:
            raise DataError(f"{where}: expected 5 columns, found {len(f)}")
        name, w, h, units, desc = f
        if name in sheets:
            raise DataError(f"{where}: sheet {name} listed twice")
        w = whole_number(w, where, "width")
        h = whole_number(h, where, "height")
        if w <= 0 or h <= 0:
            raise DataError(f"{where}: the size must be positive")
        if units not in ("pt", "px"):
            raise DataError(f"{where}: rects must be \"pt\" or \"px\", not \"{units}\"")
        if name.startswith("text:"):
            whole_number(name[5:], where, "text id")
        # A point is 2 pixels of every picture; "px" sheets store their rectangles in pixels.
        sheets[name] = dict(width=w, height=h, px_per_unit=2 if units == "pt" else 1, desc=desc, line=lineno)
    return sheets


def read_rects(path, sheets):
    ids = {}
    extras = []
    names = set()

    def claim(name, where):
        if name in names:
            raise DataError(f"{where}: name {name} used twice")
        names.add(name)

    for lineno, f in rows_of(path):
        where = f"{path}:{lineno}"
        if len(f) != 8:
            raise DataError(f"{where}: expected 8 columns, found {len(f)}")
        id_text, name, sheet, x, y, w, h, desc = f
        if not NAME_RE.match(name):
            raise DataError(f"{where}: \"{name}\" is not a valid name")
        rect = [whole_number(v, where, col) for v, col in zip((x, y, w, h), ("x", "y", "width", "height"))]
        if min(rect) < 0:
            raise DataError(f"{where}: negative rectangle value")
        if sheet != "-" and sheet not in sheets:
            raise DataError(f"{where}: sheet {sheet} is not in the sheet list")
        row = dict(name=name, sheet=sheet, rect=rect, desc=desc, line=lineno)
        if id_text == "@":
            if sheet == "-" or rect[2] == 0 or rect[3] == 0:
                raise DataError(f"{where}: an artwork region needs a sheet and a rectangle")
            claim(name, where)
            extras.append(row)
            continue
        uid = whole_number(id_text, where, "id")
        if not 0 <= uid < UI_ID_COUNT:
            raise DataError(f"{where}: id {uid} outside 0..{UI_ID_COUNT - 1}")
        if uid in ids:
            raise DataError(f"{where}: id {uid} listed twice (first on line {ids[uid]['line']})")
        if uid >= FIRST_WHOLE_PICTURE and rect != [0, 0, 0, 0]:
            raise DataError(f"{where}: id {uid} is a whole picture and must have an empty rectangle")
        is_language = sheet.startswith("text:")
        if is_language != (uid in LANGUAGE_SHEET_IDS):
            raise DataError(f"{where}: per-language sheets hold exactly the ids 78..229")
        stores_pixels = sheet != "-" and sheets[sheet]["px_per_unit"] == 1
        if is_language != stores_pixels:
            raise DataError(f"{where}: per-language sheets, and only they, store pixels (\"px\")")
        claim(name, where)
        ids[uid] = row
    missing = [i for i in range(UI_ID_COUNT) if i not in ids]
    if missing:
        raise DataError(f"{path}: ids missing: {missing}")
    return ids, extras


def c_string(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"')
    return f'"{out}"'


def sheet_ref(sheet):
    if sheet == "-":
        return "{UiSheetKind::None, 0, nullptr}"
    if sheet.startswith("text:"):
        return f"{{UiSheetKind::LanguageSheet, {int(sheet[5:])}, nullptr}}"
    if "%s" in sheet:
        if sheet.count("%") != 1:
            raise DataError(f"sheet {sheet}: a pattern holds exactly one %s")
        return f"{{UiSheetKind::LanguagePattern, 0, {c_string(sheet)}}}"
    if "%" in sheet:
        raise DataError(f"sheet {sheet}: '%' only as %s")
    return f"{{UiSheetKind::File, 0, {c_string(sheet)}}}"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def generate(rects_path, sheets_path, header_path, source_path):
    sheets = read_sheets(sheets_path)
    ids, extras = read_rects(rects_path, sheets)
    origin = "data/ui/" + os.path.basename(rects_path)

    h = [f"// Generated at build time from {origin}; edit that file instead.", "#pragma once", "",
         "// Every UI id by name; a UI id selects a sheet and a rectangle in it.", "enum UiId : int {"]
    for uid in range(UI_ID_COUNT):
        h.append(f"  {ids[uid]['name']} = {uid},")
    h += ["};", "", f"inline constexpr int UI_ID_COUNT = {UI_ID_COUNT};", ""]

    s = [f"// Generated at build time from {origin} and ui_sheets.csv; edit those files instead.",
         '#include "src/ui/sprites/UiArtwork.h"', '#include "src/ui/sprites/UiTables.h"', "",
         "const bz::Rect uiRectList[UI_ID_COUNT] = {"]
    for uid in range(UI_ID_COUNT):
        x, y, w, hh = ids[uid]["rect"]
        s.append(f"    {{{x}, {y}, {w}, {hh}}},  // {uid} {ids[uid]['name']}")
    s += ["};", "", "const UiSheetRef uiSheetList[UI_ID_COUNT] = {"]
    for uid in range(UI_ID_COUNT):
        s.append(f"    {sheet_ref(ids[uid]['sheet'])},  // {uid}")
    s += ["};", "", "const UiArtSheet uiArtSheetList[] = {"]
    for name, sh in sheets.items():
        s.append(f"    {{{c_string(name)}, {sh['width']}, {sh['height']}, {sh['px_per_unit']}, {c_string(sh['desc'])}}},")
    s += ["};", "const size_t uiArtSheetCount = sizeof uiArtSheetList / sizeof uiArtSheetList[0];", "",
          "const UiArtRegion uiArtRegionList[] = {"]
    regions = [(uid, ids[uid]) for uid in range(UI_ID_COUNT)] + [(-1, row) for row in extras]
    for uid, row in regions:
        x, y, w, hh = row["rect"]
        s.append(f"    {{{uid}, {c_string(row['name'])}, {c_string(row['sheet'])}, {x}, {y}, {w}, {hh}, "
                 f"{c_string(row['desc'])}}},")
    s += ["};", "const size_t uiArtRegionCount = sizeof uiArtRegionList / sizeof uiArtRegionList[0];", ""]

    write(header_path, "\n".join(h))
    write(source_path, "\n".join(s))


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    try:
        generate(*argv[1:])
    except DataError as e:
        sys.stderr.write(f"{e}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Derive the pinyin initials of the GB2312 level-2 characters.

Reads the Unihan database of the installed Debian package unicode-data
(kGB0 for the GB2312 position, kMandarin for the reading), applies the
hand-reviewed readings of data/pinyin/overrides.tsv and writes
src/common/text/PinyinTable.cpp: 32 rows (first byte 0xD8..0xF7) of 94 entries
(second byte 0xA1..0xFE), each the upper-case initial letter or 0.

    python3 tools/derive-pinyin-level2.py            # write the table
    python3 tools/derive-pinyin-level2.py --check    # fail if it is stale
    python3 tools/derive-pinyin-level2.py --heteronyms  # list for review

Standard library only.
"""

import argparse
import bz2
import glob
import os
import re
import sys
import unicodedata

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OVERRIDES = os.path.join(REPO, "data", "pinyin", "overrides.tsv")
OUTPUT = os.path.join(REPO, "src", "common", "text", "PinyinTable.cpp")

FIRST_ROW = 56  # GB2312 row 56 = first byte 0xD8
LAST_ROW = 87  # row 87 = first byte 0xF7
COLUMNS = 94
# Syllables of Mandarin never start with these.
NOT_INITIALS = set("IUV")


def find_unihan_file(name, unihan_dir):
    folders = [unihan_dir] if unihan_dir else sorted(glob.glob("/usr/share/unicode*"))
    for folder in folders:
        for ext in ("", ".bz2"):
            path = os.path.join(folder, name + ext)
            if os.path.isfile(path):
                return path
    sys.exit(f"{name} not found (apt-get install unicode-data, or pass --unihan-dir)")


def read_unihan(path, fields):
    """Returns ({code point: {field: value}}, Unicode version)."""
    opener = bz2.open if path.endswith(".bz2") else open
    data, version = {}, None
    with opener(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                m = re.match(r"#\s*Unicode version:\s*(\S+)", line)
                if m:
                    version = m.group(1)
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in fields:
                data.setdefault(int(parts[0][2:], 16), {})[parts[1]] = parts[2]
    return data, version


def all_readings(fields):
    """Every reading Unihan records for a character, in any reading field."""
    out = fields.get("kMandarin", "").split()
    out += re.sub(r"\([0-9]+\)", "", fields.get("kHanyuPinlu", "")).split()
    for key in ("kXHC1983", "kHanyuPinyin", "kTGHZ2013"):
        for entry in fields.get(key, "").split():
            out += entry.split(":", 1)[1].split(",")
    return out


def initial(reading):
    letter = unicodedata.normalize("NFD", reading)[0].upper()
    if not ("A" <= letter <= "Z") or letter in NOT_INITIALS:
        sys.exit(f"reading {reading!r} gives no pinyin initial")
    return letter


def read_overrides(path):
    """{GB2312 code as 'D9B9': (character, reading, reason)}"""
    out = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 4 or not all(parts):
                sys.exit(f"{path}:{number}: expected code, character, reading, reason")
            code, char, reading, reason = parts
            if code.upper() in out:
                sys.exit(f"{path}:{number}: {code} listed twice")
            out[code.upper()] = (char, reading, reason)
    return out


def derive(unihan_dir, overrides_path):
    mapping_path = find_unihan_file("Unihan_OtherMappings.txt", unihan_dir)
    readings_path = find_unihan_file("Unihan_Readings.txt", unihan_dir)
    gb0, version = read_unihan(mapping_path, {"kGB0"})
    readings, _ = read_unihan(
        readings_path, {"kMandarin", "kHanyuPinlu", "kXHC1983", "kHanyuPinyin", "kTGHZ2013"}
    )

    by_position = {}  # (row, column) -> code point
    for cp, fields in gb0.items():
        position = int(fields["kGB0"])
        row, column = divmod(position, 100)
        if FIRST_ROW <= row <= LAST_ROW:
            by_position[(row, column)] = cp
    if len(by_position) != (LAST_ROW - FIRST_ROW + 1) * COLUMNS:
        sys.exit(f"expected 3008 level-2 characters in kGB0, found {len(by_position)}")

    overrides = read_overrides(overrides_path)
    table = []  # rows of (character, letter)
    heteronyms = []
    used = set()
    for row in range(FIRST_ROW, LAST_ROW + 1):
        cells = []
        for column in range(1, COLUMNS + 1):
            cp = by_position[(row, column)]
            char = chr(cp)
            fields = readings.get(cp, {})
            if "kMandarin" not in fields:
                sys.exit(f"U+{cp:04X} {char} has no kMandarin reading")
            # The first value is the one preferred in the mainland.
            reading = fields["kMandarin"].split()[0]
            code = f"{0xA0 + row:02X}{0xA0 + column:02X}"
            known = all_readings(fields)
            if code in overrides:
                o_char, o_reading, _ = overrides[code]
                if o_char != char:
                    sys.exit(f"override {code}: {o_char} given, but the code holds {char}")
                if o_reading not in known:
                    sys.exit(f"override {code} {char}: {o_reading} is not among {known}")
                if initial(o_reading) == initial(reading):
                    sys.exit(f"override {code} {char}: changes nothing, remove it")
                reading = o_reading
                used.add(code)
            letter = initial(reading)
            others = sorted({initial(r) for r in known} - {letter})
            if others:
                heteronyms.append((code, char, letter, reading, " ".join(known)))
            cells.append((char, letter))
        table.append(cells)
    unknown = set(overrides) - used
    if unknown:
        sys.exit(f"overrides for codes outside level 2: {sorted(unknown)}")
    return table, version, heteronyms, len(overrides)


def render(table, version, override_count):
    lines = [
        "// Generated by tools/derive-pinyin-level2.py; do not edit by hand, edit",
        "// data/pinyin/overrides.tsv or the script and run it again.",
        f"// Source: Unihan {version} (kGB0, kMandarin) from Debian's unicode-data, with",
        f"// {override_count} hand-reviewed readings; Unicode License, see data/pinyin/SOURCE.md.",
        "#include \"common/text/Pinyin.h\"",
        "",
        "// clang-format off",
        "const char kPinyinLevel2Initials[32][94] = {",
    ]
    for r, cells in enumerate(table):
        lead = 0xD8 + r
        lines.append(f"    {{  // {lead:02X}")
        for start in range(0, COLUMNS, 16):
            chunk = cells[start : start + 16]
            letters = ",".join(f"'{letter}'" for _, letter in chunk)
            chars = "".join(char for char, _ in chunk)
            lines.append(f"        {letters},  // {lead:02X}{0xA1 + start:02X} {chars}")
        lines.append("    },")
    lines += ["};", "// clang-format on", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan-dir", help="folder with Unihan_*.txt[.bz2] (default: /usr/share/unicode*)")
    parser.add_argument("--overrides", default=OVERRIDES)
    parser.add_argument("--output", default=OUTPUT)
    parser.add_argument("--check", action="store_true", help="exit 1 if the output file is not up to date")
    parser.add_argument(
        "--heteronyms", action="store_true", help="list characters whose Unihan readings start with different letters"
    )
    args = parser.parse_args()

    table, version, heteronyms, override_count = derive(args.unihan_dir, args.overrides)
    if args.heteronyms:
        for code, char, letter, reading, known in heteronyms:
            print(f"{code}\t{char}\t{letter}\t{reading}\t{known}")
        print(f"{len(heteronyms)} characters with readings of different initials", file=sys.stderr)
        return
    text = render(table, version, override_count)
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{args.output} is not up to date; run {sys.argv[0]}")
        return
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"wrote {args.output}: 3008 entries, {override_count} overrides", file=sys.stderr)


if __name__ == "__main__":
    main()

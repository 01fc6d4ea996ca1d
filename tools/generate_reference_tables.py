#!/usr/bin/env python3
"""Writes reference/tables/<module>.cpp from the listings in reference/data/.

A reference set is a folder of listings with a manifest.json saying what it
holds: reference/data/1995/ (five s.d. values, one module per listing) and
reference/data/who/ (WHO's L, M, S parameters, one generated module with
every table of the manifest).

Each module holds its listing as one constant row per line and a fill_table
that stores it. Run from the project root after changing a data file:

    python3 tools/generate_reference_tables.py
"""
import csv
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "reference" / "data" / "1995"
WHO = ROOT / "reference" / "data" / "who"
OUT = ROOT / "reference" / "tables"

AGE_MODULES = {
    "bweight": ("boys", "weight", "kg"),
    "bheight": ("boys", "height", "cm"),
    "bseat": ("boys", "sitting height", "cm"),
    "bhead": ("boys", "head circumference", "cm"),
    "bchest": ("boys", "chest circumference", "cm"),
    "gweight": ("girls", "weight", "kg"),
    "gheight": ("girls", "height", "cm"),
    "gseat": ("girls", "sitting height", "cm"),
    "ghead": ("girls", "head circumference", "cm"),
    "gchest": ("girls", "chest circumference", "cm"),
}
HEIGHT_MODULES = {"boyhw": "boys", "girlhw": "girls"}

AGE_PROVENANCE = """\
// {sex_title}' {measure} in {unit} by age, 0:0 to 7:0 (years:months), at -2 s.d.,
// -1 s.d., mean, +1 s.d. and +2 s.d.: the reference listing the program
// grades against, one line per age or run of ages with identical values.
// Entries that break the steady growth of their neighbours are the
// reference as published and are kept exactly; they are not typos."""

HEIGHT_PROVENANCE = """\
// {sex_title}' weight-for-height in kg, {first} to {last} cm every 0.5 cm, at -2 s.d.,
// -1 s.d., median, +1 s.d. and +2 s.d. Reference: the NCHS/CDC/WHO
// international growth reference for weight-for-stature of prepubertal
// children (WHO 1983, "Measuring change in nutritional status"). The rows at
// every whole 5 cm and the first and last two rows are the program's
// reference rows; most cells between them are interpolated (monotone
// piecewise-cubic through the reference rows, the NCHS 1977 median at whole
// centimetres and a published excerpt of the 1983 table, rounded to 0.1 kg).
// The data file names the source of every cell."""

HEADER = """\
// GENERATED FILE, do not edit by hand.
// Source: reference/data/1995/{module}.csv
// Regenerate: python3 tools/generate_reference_tables.py
"""


def single(text):
    value = f"{float(text):.1f}"
    assert value == text, f"{text} is not written with one decimal"
    return value + "F"


def age(text):
    years, months = text.split(":")
    return f"{{{int(years)}, {int(months)}}}"


def write(module, body):
    (OUT / f"{module}.cpp").write_text(body, encoding="utf-8")


def age_module(module, sex, measure, unit):
    with open(DATA / f"{module}.csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    lines = [
        f"    {{{age(r['from'])}, {age(r['to'])}, "
        f"{{{', '.join(single(r[c]) for c in ('minus_2sd', 'minus_1sd', 'mean', 'plus_1sd', 'plus_2sd'))}}}}},"
        for r in rows
    ]
    write(module, HEADER.format(module=module) + AGE_PROVENANCE.format(
        sex_title=sex.capitalize(), measure=measure, unit=unit) + f"""

#include "reference/table_modules.h"

namespace tovrenal::{module} {{
namespace {{

// clang-format off
// BEGIN GENERATED ROWS
constexpr AgeRow kRows[] = {{
{chr(10).join(lines)}
}};
// END GENERATED ROWS
// clang-format on

}}  // namespace

void fill_table(AgeReferenceTable& {module}_table) {{ {module}_table.store(kRows); }}

}}  // namespace tovrenal::{module}
""")


def height_module(module, sex):
    with open(DATA / f"{module}.csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    lines = []
    for r in rows:
        key = round(float(r["height_cm"]) * 10)
        values = ", ".join(single(r[c]) for c in ("minus_2sd", "minus_1sd", "median", "plus_1sd", "plus_2sd"))
        lines.append(f"    {{{key}, {{{values}}}}},")
    write(module, HEADER.format(module=module) + HEIGHT_PROVENANCE.format(
        sex_title=sex.capitalize(), first=rows[0]["height_cm"], last=rows[-1]["height_cm"]) + f"""

#include "reference/table_modules.h"

namespace tovrenal::{module} {{
namespace {{

// clang-format off
// BEGIN GENERATED ROWS: height key (mm), then -2 s.d. .. +2 s.d.
constexpr HeightRow kRows[] = {{
{chr(10).join(lines)}
}};
// END GENERATED ROWS
// clang-format on

}}  // namespace

void fill_table(HeightReferenceTable& {module}_table) {{ {module}_table.store(kRows); }}

}}  // namespace tovrenal::{module}
""")


def who_module():
    import json

    manifest = json.loads((WHO / "manifest.json").read_text(encoding="utf-8"))
    blocks, entries = [], []
    for table in manifest["tables"]:
        with open(WHO / table["file"], newline="", encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        for sex, sex_name in (("1", "boys"), ("2", "girls")):
            mine = [r for r in rows if r["sex"] == sex]
            indices = [float(r[table["index"]]) for r in mine]
            step = round(indices[1] - indices[0], 6)
            assert all(abs((b - a) - step) < 1e-9 for a, b in zip(indices, indices[1:])), table["file"]
            name = "k" + "".join(part.capitalize() for part in table["id"].split("_")) + sex_name.capitalize()
            lines = [f"    {{{r['l']}, {r['m']}, {r['s']}}}," for r in mine]
            blocks.append(f"// {table['file']}, {sex_name}: {table['index']} {mine[0][table['index']]} to "
                          f"{mine[-1][table['index']]} {table['unit']}, every {step:g}\n"
                          f"constexpr Lms {name}[] = {{\n" + "\n".join(lines) + "\n};")
            last_used = table.get("last_used", indices[-1])
            entries.append((table["id"], sex_name, name, indices[0], step, table["restricted"], last_used))
    cases = []
    for table_id, sex_name, name, first, step, restricted, last_used in entries:
        cases.append(f"    {{WhoTable::{table_id}, {'true' if sex_name == 'boys' else 'false'}, "
                     f"{{{first:g}, {step:g}, {'true' if restricted else 'false'}, {name}, {last_used:g}}}}},")
    body = f"""\
// GENERATED FILE, do not edit by hand.
// Source: reference/data/who/manifest.json and the listings it names
// Regenerate: python3 tools/generate_reference_tables.py
//
// {manifest['name']}: {manifest['provenance']}

#include "reference/who_lms.h"

#include <array>

namespace tovrenal::who {{
namespace {{

// clang-format off
// BEGIN GENERATED ROWS
{chr(10).join(blocks)}

struct Entry {{
    WhoTable table;
    bool boys;
    LmsTable rows;
}};
constexpr std::array<Entry, {len(entries)}> kTables{{{{
{chr(10).join(cases)}
}}}};
// END GENERATED ROWS
// clang-format on

}}  // namespace

const LmsTable& table(WhoTable which, bool boys) {{
    for (const Entry& e : kTables)
        if (e.table == which && e.boys == boys) return e.rows;
    return kTables[0].rows;  // unreachable: every table is listed for both sexes
}}

}}  // namespace tovrenal::who
"""
    write("who_lms", body)


def main():
    for module, (sex, measure, unit) in AGE_MODULES.items():
        age_module(module, sex, measure, unit)
    for module, sex in HEIGHT_MODULES.items():
        height_module(module, sex)
    who_module()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes reference/tables/<module>.cpp from the listings in reference/data/.

A reference set is a folder of listings with a manifest.json saying what it
holds: reference/data/1995/ (five s.d. values, one module per listing, the
built-in set) and every set of L, M, S parameters (reference/data/who/),
which go with the plans their manifests give into one generated registry,
reference/tables/reference_sets.cpp.

Each module holds its listing as one constant row per line and a fill_table
that stores it. Run from the project root after changing a data file:

    python3 tools/generate_reference_tables.py
"""
import csv
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The sets' folders and where the modules go; the tests point both elsewhere.
SETS = ROOT / "reference" / "data"
DATA = SETS / "1995"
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
// -1 s.d., median, +1 s.d. and +2 s.d., of the built-in tables. The rows at
// every whole 5 cm and the first and last two rows are the program's
// reference rows; most cells between them are interpolated (monotone
// piecewise-cubic through the reference rows, the NCHS 1977 median at whole
// centimetres and an excerpt of the NCHS/CDC/WHO 1983 weight-for-stature
// table, rounded to 0.1 kg). The data file names the source of every cell;
// reference/data/1995/README.md says what is known of each."""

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


GRID_ROWS = ("height", "weight", "sitting_height", "chest", "head", "weight_for_height")


def camel(text):
    return "".join(part.capitalize() for part in text.replace("-", "_").split("_"))


def cstr(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def added_set(manifest, folder, blocks):
    """The tables (L, M, S or five s.d. values) and the plans of a set
    other than the built-in; returns its registry entry."""
    prefix = "k" + camel(manifest["id"])
    lms = manifest["form"] == "lms"
    if manifest["form"] not in ("lms", "five_sd"):
        raise SystemExit(f"{folder}: form is lms or five_sd, not {manifest['form']}")
    tables = {}
    for table in manifest["tables"]:
        with open(folder / table["file"], newline="", encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        unit = table["unit"]
        kind = {"days": "age_days", "months": "age_months", "cm": "length_or_height_cm"}[unit]
        for sex, sex_name in (("1", "boys"), ("2", "girls")):
            mine = [r for r in rows if r["sex"] == sex]
            indices = [float(r[table["index"]]) for r in mine]
            step = round(indices[1] - indices[0], 6)
            assert all(abs((b - a) - step) < 1e-9 for a, b in zip(indices, indices[1:])), table["file"]
            name = prefix + camel(table["id"]) + sex_name.capitalize()
            heading = (f"// {table['file']}, {sex_name}: {table['index']} {mine[0][table['index']]} to "
                       f"{mine[-1][table['index']]} {unit}, every {step:g}\n")
            if lms:
                lines = [f"    {{{r['l']}, {r['m']}, {r['s']}}}," for r in mine]
                last_used = table.get("last_used", indices[-1])
                blocks.append(heading + f"constexpr Lms {name}Rows[] = {{\n" + "\n".join(lines) + "\n};\n"
                              f"constexpr LmsTable {name}{{{cstr(table['id'])}, {indices[0]:g}, {step:g}, "
                              f"{'true' if table['restricted'] else 'false'}, {name}Rows, {last_used:g}}};")
            else:
                columns = ("minus_2sd", "minus_1sd", "mean", "plus_1sd", "plus_2sd")
                lines = [f"    {{{', '.join(single(r[c]) for c in columns)}}}," for r in mine]
                blocks.append(heading + f"constexpr BandValues {name}Rows[] = {{\n" + "\n".join(lines) + "\n};\n"
                              f"constexpr BandTable {name}{{{cstr(table['id'])}, {indices[0]:g}, {step:g}, "
                              f"{name}Rows}};")
        tables[table["id"]] = (prefix + camel(table["id"]), kind)

    def plan(key):
        measure_plan = manifest["measures"].get(key)
        if measure_plan is None:
            raise SystemExit(f"{folder}: no plan for {key} (a measure the set lacks has an \"uncovered\" note)")
        steps = measure_plan.get("steps", [])
        low, high = measure_plan.get("plausible_z", [-5, 5])
        if steps:
            name = prefix + camel(key) + "Steps"
            lines = []
            for step in steps:
                if step["table"] not in tables:
                    raise SystemExit(f"{folder}: {key} names the table {step['table']}, which the manifest lacks")
                table, kind = tables[step["table"]]
                if step.get("without_age") and kind != "length_or_height_cm":
                    raise SystemExit(f"{folder}: {key}: only a table by length or height can serve an unknown age")
                first, last = step["days"]
                pointers = f"&{table}Boys, &{table}Girls, nullptr, nullptr" if lms else \
                    f"nullptr, nullptr, &{table}Boys, &{table}Girls"
                lines.append(f"    {{{pointers}, LookupIndex::{kind}, {first}, "
                             f"{-1 if last is None else last}, {'true' if step.get('without_age') else 'false'}, "
                             f"{cstr(step.get('out_of_range', ''))}, {cstr(step.get('axis', ''))}}},")
            blocks.append(f"constexpr TableLookup {name}[] = {{\n" + "\n".join(lines) + "\n};")
            span = name
        else:
            span = "{}"
        return f"{{{span}, {cstr(measure_plan.get('uncovered', ''))}, {low:g}, {high:g}}}"

    rows = ", ".join(plan(key) for key in GRID_ROWS)
    return (f"    {{{cstr(manifest['id'])}, {cstr(manifest['name'])}, {cstr(manifest['report'])}, "
            f"ReferenceForm::{manifest['form']}, false, {manifest['days_per_month']:g},\n"
            f"     {{{{{rows}}}}},\n     {plan('bmi_for_age')}}},")


def registry_module():
    """Every reference set under reference/data/, the built-in first."""
    import json
    manifests = []
    for path in sorted(SETS.glob("*/manifest.json")):
        manifests.append((json.loads(path.read_text(encoding="utf-8")), path.parent))
    built_in = [m for m, _ in manifests if m.get("built_in")]
    if len(built_in) != 1 or built_in[0]["form"] != "five_sd":
        raise SystemExit("exactly one set is the built-in one, and it gives five s.d. values")
    keys = [m["id"] for m, _ in manifests]
    if len(set(keys)) != len(keys):
        raise SystemExit(f"two sets share a key: {sorted(keys)}")
    manifests.sort(key=lambda mf: (not mf[0].get("built_in"), mf[0]["id"]))
    blocks, entries, sources = [], [], []
    for manifest, folder in manifests:
        sources.append(f"//   reference/data/{folder.name}/: {manifest['name']}: {manifest['provenance']}")
        if manifest.get("built_in"):
            entries.append(f"    {{{cstr(manifest['id'])}, {cstr(manifest['name'])}, {cstr(manifest['report'])}, "
                           f"ReferenceForm::five_sd, true, 30.4375, {{}}, {{}}}},")
        else:
            entries.append(added_set(manifest, folder, blocks))
    body = f"""\
// GENERATED FILE, do not edit by hand.
// Source: reference/data/*/manifest.json and the listings they name
// Regenerate: python3 tools/generate_reference_tables.py
//
// The reference sets:
{chr(10).join(sources)}
#include <array>

#include "reference/reference_sets.h"

namespace tovrenal {{
namespace {{

// clang-format off
// BEGIN GENERATED ROWS
{chr(10).join(blocks)}

constexpr std::array<ReferenceSetInfo, {len(entries)}> kSets{{{{
{chr(10).join(entries)}
}}}};
// END GENERATED ROWS
// clang-format on

}}  // namespace

std::span<const ReferenceSetInfo> reference_sets() {{ return kSets; }}

}}  // namespace tovrenal
"""
    write("reference_sets", body)


def main():
    import argparse
    global SETS, DATA, OUT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, default=SETS, help="the folder of reference sets")
    parser.add_argument("--out", type=pathlib.Path, default=OUT, help="where the modules are written")
    args = parser.parse_args()
    SETS, DATA, OUT = args.data, args.data / "1995", args.out
    for module, (sex, measure, unit) in AGE_MODULES.items():
        age_module(module, sex, measure, unit)
    for module, sex in HEIGHT_MODULES.items():
        height_module(module, sex)
    registry_module()


if __name__ == "__main__":
    main()

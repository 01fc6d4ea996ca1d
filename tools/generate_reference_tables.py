#!/usr/bin/env python3
"""Writes the reference tables' C++ modules from the listings in reference/data/.

A reference set is a folder of listings with a manifest.json saying what it
holds: reference/data/1995/ (five s.d. values, one module per listing, the
built-in set) and every other set (L, M, S parameters as reference/data/who/,
five s.d. values, or seven SD values and seven percentiles as printed, as
reference/data/wst423/), which go with the plans their manifests give into
one generated registry, reference_sets.cpp.

Each module holds its listing as one constant row per line and a fill_table
that stores it. The build runs it (reference/CMakeLists.txt) into its own
folder; nothing it writes is kept in the source tree:

    python3 tools/generate_reference_tables.py --out DIR
"""
import csv
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The sets' folders and where the modules go; the tests point both elsewhere.
SETS = ROOT / "reference" / "data"
DATA = SETS / "1995"
OUT = ROOT / "build" / "reference" / "tables"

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
// Made by the build from reference/data/1995/{module}.csv
// (tools/generate_reference_tables.py); the listing is the source.
"""


def single(text):
    value = f"{float(text):.1f}"
    assert value == text, f"{text} is not written with one decimal"
    return value + "F"


def age(text):
    years, months = text.split(":")
    return f"{{{int(years)}, {int(months)}}}"


def write(module, body):
    # An unchanged module keeps its time stamp: the build need not compile it again.
    path = OUT / f"{module}.cpp"
    if path.exists() and path.read_text(encoding="utf-8") == body:
        return
    path.write_text(body, encoding="utf-8")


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


PRINTED_SD = ("sd_neg3", "sd_neg2", "sd_neg1", "median", "sd_pos1", "sd_pos2", "sd_pos3")
PRINTED_PERCENTILES = ("p3", "p10", "p25", "p50", "p75", "p90", "p97")


def tenths(text, where):
    value = round(float(text) * 10)
    if f"{value / 10:.1f}" != text:
        raise SystemExit(f"{where}: {text} is not written with one decimal")
    return str(value)


def printed_tables(prefix, table, rows, folder, blocks):
    """A table of seven SD values and seven percentiles by sex, as printed;
    returns its name and its index kind."""
    unit = table["unit"]
    if unit not in ("months", "cm"):
        raise SystemExit(f"{folder}: {table['file']}: printed tables are indexed by months or cm, not {unit}")
    # Lengths and heights are kept in hundredths of a cm, so a child's
    # length to 0.01 cm is read without rounding.
    scale = 1 if unit == "months" else 100
    kind = "completed_months" if unit == "months" else "length_or_height_cm"
    name = prefix + camel(table["id"])
    for sex, sex_name in (("1", "boys"), ("2", "girls")):
        mine = [r for r in rows if r["sex"] == sex]
        if not mine:
            raise SystemExit(f"{folder}: {table['file']} has no rows for {sex_name}")
        indices = [round(float(r[table["index"]]) * scale) for r in mine]
        if any(b <= a for a, b in zip(indices, indices[1:])):
            raise SystemExit(f"{folder}: {table['file']}: {sex_name}' rows do not ascend")
        lines = []
        for index, r in zip(indices, mine):
            where = f"{folder}/{table['file']}, {sex_name}, {table['index']} {r[table['index']]}"
            sd = [tenths(r[c], where) for c in PRINTED_SD]
            percentiles = [tenths(r[c], where) for c in PRINTED_PERCENTILES]
            if r["median"] != r["p50"]:
                raise SystemExit(f"{where}: the median and P50 differ")
            if any(int(b) <= int(a) for a, b in zip(sd, sd[1:])) or \
                    any(int(b) <= int(a) for a, b in zip(percentiles, percentiles[1:])):
                raise SystemExit(f"{where}: the seven values do not rise")
            lines.append(f"    {{{index}, {{{{{', '.join(sd)}}}, {{{', '.join(percentiles)}}}}}}},")
        read_to = round(table.get("read_to", float(mine[-1][table["index"]])) * scale)
        if read_to < indices[-1]:
            raise SystemExit(f"{folder}: {table['file']}: read_to lies before the last row")
        heading = (f"// {table['file']}, {sex_name}: {table['index']} {mine[0][table['index']]} to "
                   f"{mine[-1][table['index']]} as printed (-3 .. +3 SD, then P3 .. P97, in tenths)\n")
        blocks.append(heading + f"constexpr PrintedRow {name}{sex_name.capitalize()}Rows[] = {{\n" +
                      "\n".join(lines) + "\n};\n" +
                      f"constexpr PrintedTable {name}{sex_name.capitalize()}{{{cstr(table['id'])}, "
                      f"{name}{sex_name.capitalize()}Rows, {read_to}}};")
    return name, kind


def added_set(manifest, folder, blocks):
    """The tables (L, M, S or five s.d. values) and the plans of a set
    other than the built-in; returns its registry entry."""
    prefix = "k" + camel(manifest["id"])
    form = manifest["form"]
    lms = form == "lms"
    if form not in ("lms", "five_sd", "seven_sd"):
        raise SystemExit(f"{folder}: form is lms, five_sd or seven_sd, not {form}")
    tables = {}
    for table in manifest["tables"]:
        with open(folder / table["file"], newline="", encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        unit = table["unit"]
        if form == "seven_sd":
            tables[table["id"]] = printed_tables(prefix, table, rows, folder, blocks)
            continue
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
                # A set of printed values serves ages in completed months, any other in days.
                span_unit = "months" if form == "seven_sd" else "days"
                if span_unit not in step:
                    raise SystemExit(f"{folder}: {key}: a step of a {form} set gives its ages in {span_unit}")
                first, last = step[span_unit]
                printed = "nullptr, nullptr"
                if lms:
                    pointers = f"&{table}Boys, &{table}Girls, nullptr, nullptr"
                elif form == "five_sd":
                    pointers = f"nullptr, nullptr, &{table}Boys, &{table}Girls"
                else:
                    pointers = "nullptr, nullptr, nullptr, nullptr"
                    printed = f"&{table}Boys, &{table}Girls"
                lines.append(f"    {{{pointers}, LookupIndex::{kind}, {first}, "
                             f"{-1 if last is None else last}, {'true' if step.get('without_age') else 'false'}, "
                             f"{cstr(step.get('out_of_range', ''))}, {cstr(step.get('axis', ''))}, {printed}}},")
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
// Made by the build from reference/data/*/manifest.json and the listings
// they name (tools/generate_reference_tables.py); the data is the source.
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
    OUT.mkdir(parents=True, exist_ok=True)
    for module, (sex, measure, unit) in AGE_MODULES.items():
        age_module(module, sex, measure, unit)
    for module, sex in HEIGHT_MODULES.items():
        height_module(module, sex)
    registry_module()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Every line tovrenal-assess writes reads back in a reader of its format:
JSON Lines in python's own JSON reader (numbers as numbers, null where a
number cannot be given, never NaN or Infinity), CSV in python's csv reader
with the header's number of fields, under every reference set the tool
offers, for rosters of ordinary children and of every kind of odd one.
Usage: outputs_parse_test.py TOOL"""
import csv
import io
import json
import re
import subprocess
import sys

TOOL = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


HEADER = "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm\n"
TINY = "0." + "0" * 44 + "1"
HUGE = "1" + "0" * 45
ROSTER = HEADER + "".join(
    f"{name},{sex},{birth},{measured},{weight},{height},{sitting},{head},{chest}\n"
    for name, sex, birth, measured, weight, height, sitting, head, chest in [
        ("小明", "男", "2023-03-10", "2024-03-10", "10.2", "76.0", "47.0", "46.0", "46.0"),
        ("小红", "女", "2018-09-01", "2024-09-01", "20.1", "115", "64", "50", "55"),   # past five
        ("大明", "男", "2016-01-01", "2024-03-10", "22", "120", "60", "50", "55"),     # past seven
        ("新生", "女", "2024-03-10", "2024-03-10", "3.2", "49.9", "33", "34", "33"),   # day 0
        # Heights of micrometres: a BMI past any figure.
        ("微米", "男", "2021-03-05", "2024-09-01", "16", "0.000001", "", "", ""),
        ("微米2", "女", "2021-03-05", "2024-09-01", "16", "0.0001", "", "", ""),
        # Measures past what the record holds, and as small as it holds.
        ("巨大", "男", "2021-03-05", "2024-09-01", HUGE, "100", "", "", ""),
        ("极小", "男", "2021-03-05", "2024-09-01", TINY, HUGE, "99999999999999999", "", ""),
        ("零", "女", "2021-03-05", "2024-09-01", "0", "0", "0", "0", "0"),
        ("空", "女", "2021-03-05", "", "", "", "", "", ""),
        # Bad lines, and texts JSON must escape.
        ("坏名", "女\x01", "2020-11-30", "2024-09-01", "x", "101", "", "", ""),  # a name never holds one
        ('"引""号"', "男", "2021/3/5", "2024年9月1日", "16", "100", "", "", ""),
        ("=1+1", "?", "2021-03-05", "2024-09-01", "16", "100", "", "", ""),
        ("日期", "男", "2021-02-30", "2024-09-01", "16", "100", "", "", ""),
    ]
) + '"没有闭合,男,2021-03-05,2024-09-01,16,100,,,\n'

help_text = subprocess.run([TOOL, "--help"], capture_output=True, text=True).stdout
sets = re.search(r"--reference[^{]*\{([^}]*)\}", help_text)
check(sets is not None, f"--help lists the reference sets: {help_text}")
sets = sets.group(1).split(",") if sets else ["1995", "who"]
check("1995" in sets and "who" in sets, f"the sets offered: {sets}")


def is_number(v):
    return v is None or (isinstance(v, (int, float)) and not isinstance(v, bool))


def reject_constant(name):
    raise ValueError(f"{name} is no JSON number")


for reference in sets:
    result = subprocess.run([TOOL, "--format", "json", "--reference", reference], input=ROSTER.encode(),
                            capture_output=True)
    check(result.returncode == 1, f"{reference}: exit 1 for the bad lines, got {result.returncode}")
    lines = result.stdout.decode().splitlines()
    check(len(lines) == ROSTER.count("\n") - 1, f"{reference}: one JSON line a child, got {len(lines)}")
    for number, line in enumerate(lines, start=1):
        try:
            child = json.loads(line, parse_constant=reject_constant)
        except ValueError as error:
            check(False, f"{reference} JSON line {number} does not parse ({error}): {line}")
            continue
        check(isinstance(child, dict) and isinstance(child.get("line"), int), f"{reference} JSON line {number}: {line}")
        if child.get("status") == "error":
            continue
        for key in ("height", "weight", "sitting_height", "chest", "head", "weight_for_height", "bmi"):
            row = child.get(key, {})
            figures = [row.get("value"), row.get("z"), row.get("percentile")] + row.get("bands", [])
            check(all(is_number(v) for v in figures), f"{reference} JSON line {number}: {key} figures {figures}")
    result = subprocess.run([TOOL, "--reference", reference], input=ROSTER.encode(), capture_output=True)
    rows = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
    check(len(rows) == ROSTER.count("\n"), f"{reference}: a CSV line a child and the header, got {len(rows)}")
    check(all(len(row) == len(rows[0]) for row in rows), f"{reference}: every CSV line has the header's fields")

print("all passed" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)

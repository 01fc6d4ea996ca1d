#!/usr/bin/python3
"""tovrenal-assess with workbooks: a workbook roster reads as the same CSV
roster does, and --format xlsx writes a workbook that openpyxl (a
spreadsheet library's own reader) reads back with the same values, numbers
as numbers, texts never formulas, grades tinted. Usage:
tool_workbooks_test.py TOOL WORKBOOKS WORK"""
import csv
import io
import json
import os
import pty
import re
import subprocess
import sys

import openpyxl

TOOL, BOOKS, WORK = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def run(args, stdin=None):
    return subprocess.run([TOOL, *args], input=stdin, capture_output=True)


os.makedirs(WORK, exist_ok=True)

# The same class as a CSV roster gives the same output, line numbers aside
# (the sheet keeps its own numbering, with an empty row 4).
roster_csv = (
    "姓名,性别,出生日期,测量日期,体重(kg),身高(cm),坐高,头围,胸围\n"
    "张三,男,2021-03-05,2024-09-01,16.2,102.5,58,49,52\n"
    "李四,女,2020-11-30,2024-09-01,15.8,101,57.5,48.5,51\n"
    "\n"
    "王五,男,2019-01-01,2024-09-01,abc,110,,,\n"
    "赵六,女,2022-02-02,,12.3,90.1,,,\n"
).encode()
from_csv = run(["--reference", "who"], roster_csv)
for book in ("class.xlsx", "class-1904.xlsx"):
    from_book = run(["--reference", "who", os.path.join(BOOKS, book)])
    check(from_book.returncode == 1, f"{book}: exit 1 for the bad row, got {from_book.returncode}")
    check(from_book.stdout == from_csv.stdout, f"{book}: the same output as the CSV roster")
    check("第 5 行（E5）：体重“abc”不是数字" in from_book.stderr.decode(), f"{book}: the bad cell named: {from_book.stderr.decode()}")
    # Standard input too.
    with open(os.path.join(BOOKS, book), "rb") as f:
        piped = run([], f.read())
    check(piped.stdout == run([os.path.join(BOOKS, book)]).stdout, f"{book}: read from standard input")

for bad, says in (("photos.zip", "没有 Excel 工作簿"), ("truncated.xlsx", "损坏"), ("old.xls", ".xls")):
    result = run([os.path.join(BOOKS, bad)])
    check(result.returncode == 2 and says in result.stderr.decode() and not result.stdout,
          f"{bad}: exit 2 with a clear message, got {result.returncode} {result.stderr.decode()}")

# A formula a library wrote without its result is a bad cell, named; the
# other children (dates typed as a kindergarten types them among them) are graded.
result = run([os.path.join(BOOKS, "formula.xlsx")])
check(result.returncode == 1, f"formula.xlsx: exit 1 for the bad cell, got {result.returncode}")
check("第 5 行（E5）：公式没有保存的结果，请在表格程序里保存后再打开" in result.stderr.decode(),
      f"formula.xlsx: the cell named: {result.stderr.decode()}")
graded = list(csv.reader(io.StringIO(result.stdout.decode())))
status = graded[0].index("status")
check([(r[0], r[status]) for r in graded[1:]] == [("2", "ok"), ("3", "ok"), ("4", "ok"), ("5", "error")],
      f"formula.xlsx: row 5 bad, the rest graded: {[(r[0], r[status]) for r in graded[1:]]}")

# A name with a line break or a tab in its cell is a bad cell, named; the
# name is not written to the output, where it would break the line.
result = run([os.path.join(BOOKS, "control-names.xlsx")])
check(result.returncode == 1, f"control-names.xlsx: exit 1 for the bad cells, got {result.returncode}")
for cell in ("第 2 行（A2）", "第 3 行（A3）"):
    check(f"{cell}：姓名含有换行、制表符等控制字符" in result.stderr.decode(),
          f"control-names.xlsx: {cell} named: {result.stderr.decode()}")
graded = list(csv.reader(io.StringIO(result.stdout.decode())))
check([r[:2] for r in graded[1:]] == [["2", ""], ["3", ""], ["4", "小刚"]],
      f"control-names.xlsx: the bad names left out: {graded[1:]}")


def name_in_each_output(roster, *options):
    """The first child's name as the CSV, JSON and workbook outputs give it."""
    as_csv = list(csv.reader(io.StringIO(run([*options], roster).stdout.decode())))[1][1]
    as_json = json.loads(run(["-f", "json", *options], roster).stdout.decode().splitlines()[0])["name"]
    path = os.path.join(WORK, "name.xlsx")
    with open(path, "wb") as f:
        subprocess.run([TOOL, "-f", "xlsx", *options], input=roster, stdout=f, check=True)
    as_book = openpyxl.load_workbook(path).worksheets[0].cell(row=2, column=2).value
    return as_csv, as_json, as_book


# One reading rule for every output: the guarding apostrophe a CSV roster
# (the tool's own output among them) puts before a formula-like name is
# dropped on reading, and only the CSV output puts it back.
guarded = "name,sex,birth_date,measurement_date,weight_kg,height_cm\n\"'=SUM(A1)\",男,2021-03-05,2024-09-01,16.2,102.5\n".encode()
check(name_in_each_output(guarded) == ("'=SUM(A1)", "=SUM(A1)", "=SUM(A1)"),
      f"the name read once for all outputs: {name_in_each_output(guarded)}")
check(name_in_each_output(guarded, "--raw-text") == ("'=SUM(A1)",) * 3,
      f"--raw-text: the name as typed in every output: {name_in_each_output(guarded, '--raw-text')}")

# --format xlsx, read back by openpyxl.
tricky = (
    "name,sex,birth_date,measurement_date,weight_kg,height_cm\n"
    "=1+1,男,2021-03-05,2024-09-01,16.2,102.5\n"
    "\"@SUM(A1)\",女,2020-11-30,2024-09-01,15.8,101\n"
    "坏名,女\x01,2020-11-30,2024-09-01,x,101\n"
    "123,男,2021-03-05,2024-09-01,16.2,102.5\n"
).encode()
out = os.path.join(WORK, "out.xlsx")
with open(out, "wb") as f:
    result = subprocess.run([TOOL, "-f", "xlsx"], input=tricky, stdout=f, stderr=subprocess.PIPE)
check(result.returncode == 1, f"xlsx: exit 1 for the bad row, got {result.returncode}")
as_csv = list(csv.reader(io.StringIO(run(["--raw-text"], tricky).stdout.decode())))
book = openpyxl.load_workbook(out)
sheet = book.worksheets[0]
rows = list(sheet.iter_rows(values_only=True))
check(len(rows) == len(as_csv), f"xlsx: {len(as_csv)} rows, got {len(rows)}")
check(list(rows[0]) == as_csv[0], "xlsx: the header is the CSV's")
check(sheet.freeze_panes == "A2", "xlsx: the header stays in view")
header = as_csv[0]
for r, (got, want) in enumerate(zip(rows[1:], as_csv[1:]), start=2):
    for c, (g, w) in enumerate(zip(got, want)):
        cell = sheet.cell(row=r, column=c + 1)
        check(cell.data_type != "f", f"xlsx: {cell.coordinate} is no formula")
        if w == "":
            check(g is None, f"xlsx: {cell.coordinate} empty, got {g!r}")
        elif header[c] in ("name", "sex", "birth_date", "measurement_date", "status", "message", "reference",
                           "z_kind") or header[c].endswith(("_grade", "_note")):
            # A control character is written as OOXML's escape, which Excel
            # shows as the character and openpyxl leaves as it is.
            shown = re.sub(r"_x([0-9A-F]{4})_", lambda m: chr(int(m.group(1), 16)), g or "")
            check(shown == w, f"xlsx: {cell.coordinate} the text {w!r}, got {g!r}")
        else:
            check(isinstance(g, (int, float)) and abs(g - float(w)) < 1e-9,
                  f"xlsx: {cell.coordinate} the number {w}, got {g!r}")
check(rows[1][1] == "=1+1" and rows[4][1] == "123", "xlsx: names kept as typed, as texts")
grade = header.index("height_grade") + 1
fills = {sheet.cell(row=r, column=grade).value: sheet.cell(row=r, column=grade).fill.fgColor.rgb
         for r in range(2, len(rows) + 1)}
check(all(v is None or f.endswith(("F4C7C3", "FCE8B2", "D9EAD3", "DCE8F7")) for v, f in fills.items() if v),
      f"xlsx: grades tinted, got {fills}")

# Under every set, with figures that are no numbers (a measure past any
# figure shows "∞"), an over-age child and the appended columns of a set of
# printed values (levels, spans such as "≥P97", statuses): each cell is the
# CSV field, a number exactly where the CSV's field reads as one in a
# column of figures, a text everywhere else, a blank where it is empty.
odd = (
    "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm\n"
    "小明,男,2023-03-10,2024-03-10,10.2,76.0,47.0,46.0,46.0\n"
    "巨大,男,2021-03-05,2024-09-01," + "1" + "0" * 45 + ",100,,,\n"
    "高个,女,2021-03-05,2024-09-01,30,140,80,55,70\n"
    "大明,男,2016-01-01,2024-03-10,22,120,60,50,55\n"
    "坏,女,2020-11-30,2024-09-01,x,101,,,\n"
).encode()
text_columns = ("name", "sex", "birth_date", "measurement_date", "status", "message", "reference", "z_kind",
                "nutrition")
for reference in ("1995", "who", "wst423"):
    out = os.path.join(WORK, f"odd-{reference}.xlsx")
    with open(out, "wb") as f:
        subprocess.run([TOOL, "-f", "xlsx", "-r", reference], input=odd, stdout=f, stderr=subprocess.PIPE)
    as_csv = list(csv.reader(io.StringIO(run(["--raw-text", "-r", reference], odd).stdout.decode())))
    sheet = openpyxl.load_workbook(out).worksheets[0]
    rows = [list(r) for r in sheet.iter_rows(values_only=True)]
    check([len(r) for r in rows] == [len(r) for r in as_csv], f"xlsx {reference}: the CSV's rows and columns")
    header = as_csv[0]
    for r, (got, want) in enumerate(zip(rows[1:], as_csv[1:]), start=2):
        for c, (g, w) in enumerate(zip(got, want)):
            name = header[c]
            figures = not (name in text_columns or name.endswith(("_grade", "_note", "_level_sd",
                                                                   "_level_percentiles", "_span", "_status")))
            number = figures and re.fullmatch(r"-?[0-9]+(\.[0-9]+)?(E[-+][0-9]+)?", w) is not None
            if w == "":
                ok = g is None
            elif number:
                ok = isinstance(g, (int, float)) and not isinstance(g, bool) and abs(g - float(w)) <= 1e-12 * max(1, abs(g))
            else:
                ok = g == w
            check(ok, f"xlsx {reference}: {name} of row {r} is {w!r} as in the CSV, got {g!r}")
    check(any("∞" in r for r in as_csv[1:]), f"xlsx {reference}: the roster shows a figure past any number")
    if reference == "wst423":
        check(any(w.startswith(("≥P", "<P")) for r in as_csv[1:] for w in r),
              f"xlsx {reference}: the roster reaches an open span of percentiles")

# A workbook is not written to a terminal.
leader, follower = pty.openpty()
result = subprocess.run([TOOL, "-f", "xlsx"], input=tricky, stdout=follower, stderr=subprocess.PIPE)
os.close(follower)
os.close(leader)
check(result.returncode == 2 and "重定向" in result.stderr.decode(), "xlsx: refused on a terminal")

print("all passed" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)

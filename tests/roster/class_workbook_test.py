#!/usr/bin/python3
"""The class workbook read back by openpyxl: a roster written by openpyxl,
graded and exported as the class window exports it, has the children with
numbers as numbers, grades tinted, texts never formulas; the summary as
numbers with the definitions; the bad rows with their cells. The CSV
export has the same cells. Usage: class_workbook_test.py WRITER WORK"""
import csv
import datetime
import io
import os
import subprocess
import sys

import openpyxl

WRITER, WORK = sys.argv[1:3]
os.makedirs(WORK, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


roster = openpyxl.Workbook()
sheet = roster.active
sheet.append(["姓名", "性别", "出生日期", "测量日期", "体重", "身高"])
sheet.append(["=HYPERLINK(\"x\")", "男", datetime.date(2021, 3, 5), datetime.date(2024, 9, 1), 16.2, 102.5])
sheet.append(["小红", "女", datetime.date(2020, 6, 1), datetime.date(2024, 9, 1), 9.0, 103])
sheet.append(["坏", "女", "2020-13-01", datetime.date(2024, 9, 1), 9.0, 103])
# Typed as text, as a spreadsheet keeps a name typed after an apostrophe.
sheet["A2"].data_type = "s"
source = os.path.join(WORK, "roster.xlsx")
roster.save(source)

for reference in ("1995", "who"):
    book_path = os.path.join(WORK, f"class-{reference}.xlsx")
    csv_path = os.path.join(WORK, f"class-{reference}.csv")
    result = subprocess.run([WRITER, source, reference, book_path, csv_path], capture_output=True)
    check(result.returncode == 0, f"{reference}: written, got {result.returncode} {result.stderr.decode()}")
    book = openpyxl.load_workbook(book_path)
    check(book.sheetnames == ["儿童", "汇总", "有误的行"], f"{reference}: sheets {book.sheetnames}")
    children = book["儿童"]
    rows = list(children.iter_rows(values_only=True))
    with open(csv_path, encoding="utf-8-sig") as f:
        as_csv = list(csv.reader(f))
    check(len(rows) == 3 and len(as_csv) == 3, f"{reference}: two children and a heading")
    heading = list(rows[0])
    check(heading == as_csv[0], f"{reference}: the CSV's heading is the workbook's")
    check(heading[:6] == ["行", "姓名", "性别", "出生日期", "测量日期", "年龄"], f"{reference}: heading {heading[:6]}")
    check(rows[1][1] == "=HYPERLINK(\"x\")" and children["B2"].data_type == "s", f"{reference}: a name is text")
    check(as_csv[1][1] == "'=HYPERLINK(\"x\")", f"{reference}: the CSV guards it: {as_csv[1][1]}")
    weight = heading.index("体重")
    check(rows[1][weight] == 16.2, f"{reference}: the weight a number, got {rows[1][weight]!r}")
    grade_col = heading.index("体重评价") + 1
    grade = children.cell(row=3, column=grade_col)
    check(grade.value == "超-2s.d." and grade.fill.fgColor.rgb.endswith("F4C7C3"),
          f"{reference}: 9 kg at four is 超-2s.d., tinted rose: {grade.value} {grade.fill.fgColor.rgb}")
    z = children.cell(row=3, column=heading.index("体重z") + 1)
    check(isinstance(z.value, float) and z.value < -2 and z.number_format == "0.00", f"{reference}: z {z.value!r}")
    check(any(c.data_type == "f" for r in children.iter_rows() for c in r) is False, f"{reference}: no formulas")
    for r in range(1, 3):
        for c, (got, want) in enumerate(zip(rows[r], as_csv[r])):
            shown = "" if got is None else (f"{got:.2f}" if isinstance(got, float) and heading[c].endswith("z") else str(got))
            want = want[1:] if want.startswith("'") else want
            want = want.replace("约 ", "")
            check(shown == want or (isinstance(got, (int, float)) and want and abs(got - float(want)) < 1e-9),
                  f"{reference}: {heading[c]} row {r}: {got!r} vs CSV {want!r}")

    summary = book["汇总"]
    srows = list(summary.iter_rows(values_only=True))
    check(srows[1][0] == "全班" and srows[1][1] == 2, f"{reference}: two measured, got {srows[1][:2]}")
    under = srows[0].index("低体重人数")
    check(srows[1][under] == 1 and abs(srows[1][under + 1] - 50.0) < 1e-9, f"{reference}: one of two underweight")
    lines = [r[0] for r in srows if r[0] and str(r[0]).startswith("参考标准")]
    check(lines and ("WHO" in lines[0]) == (reference == "who"), f"{reference}: the set named: {lines}")
    obese = srows[1][srows[0].index("肥胖人数")]
    check((obese == "—") == (reference == "1995"), f"{reference}: +3 s.d. only where the set gives it: {obese!r}")

    bad = list(book["有误的行"].iter_rows(values_only=True))
    check(bad[1][0] == "第 4 行（C4）" and "出生日期" in bad[1][2], f"{reference}: the bad cell named: {bad[1]}")

    check("出生孕周" not in heading, f"{reference}: no details columns without them in the roster")

# A roster with the children's details: the same columns, then the details
# and the age that graded each child, in the workbook and the CSV alike; a
# gestation that is none is named with its cell.
roster = openpyxl.Workbook()
sheet = roster.active
sheet.append(["姓名", "性别", "出生日期", "测量日期", "体重", "身高", "胎龄", "父亲身高(cm)", "母亲身高(cm)"])
sheet.append(["早", "男", datetime.date(2022, 1, 10), datetime.date(2024, 1, 9), 11.5, 84.5, "31+6", 175, 162.5])
sheet.append(["足", "女", datetime.date(2020, 6, 1), datetime.date(2024, 9, 1), 15.0, 103, None, None, 158])
sheet.append(["坏", "女", datetime.date(2020, 6, 1), datetime.date(2024, 9, 1), 15.0, 103, "21+0", None, None])
source = os.path.join(WORK, "roster-details.xlsx")
roster.save(source)
book_path = os.path.join(WORK, "class-details.xlsx")
csv_path = os.path.join(WORK, "class-details.csv")
result = subprocess.run([WRITER, source, "who", book_path, csv_path], capture_output=True)
check(result.returncode == 0, f"details: written, got {result.returncode} {result.stderr.decode()}")
book = openpyxl.load_workbook(book_path)
rows = list(book["儿童"].iter_rows(values_only=True))
with open(csv_path, encoding="utf-8-sig") as f:
    as_csv = list(csv.reader(f))
check(list(rows[0][-4:]) == ["出生孕周", "父亲身高(cm)", "母亲身高(cm)", "评价年龄"], f"details: heading {rows[0][-4:]}")
check(list(rows[0]) == as_csv[0], "details: the CSV's heading is the workbook's")
check(list(rows[1][-4:]) == ["31+6", 175, 162.5, "矫正 1岁10月"], f"details: first child {rows[1][-4:]}")
check(list(rows[2][-4:]) == [None, None, 158, "实际"], f"details: second child {rows[2][-4:]}")
check(as_csv[1][-4:] == ["31+6", "175", "162.5", "矫正 1岁10月"], f"details: CSV {as_csv[1][-4:]}")
bad = list(book["有误的行"].iter_rows(values_only=True))
check(bad[1][0] == "第 4 行（G4）" and "22+0" in bad[1][2], f"details: the bad gestation named: {bad[1]}")

print("all passed" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)

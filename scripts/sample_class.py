#!/usr/bin/python3
"""Writes a made-up kindergarten class roster for screenshots and
benchmarks: children of 2.5 to 6.5 years (a few younger and one over
seven), both sexes, measures spread around what children of that age
measure, as an Excel workbook (by openpyxl, dates as spreadsheet dates) or
as CSV, by the file name's ending.
Usage: sample_class.py COUNT OUT.xlsx|OUT.csv [SEED] [MEASURED YYYY-MM-DD]"""
import bisect
import csv
import datetime
import random
import sys

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
GIVEN = "子涵欣怡梓轩浩宇一诺雨桐思远若曦俊杰诗涵嘉怡宇航子墨梓萱明轩语嫣天佑可馨博文佳琪晨曦"

# Age in months, and mean height, weight, head and chest there.
AGES = [0, 12, 24, 36, 48, 60, 72, 84]
HEIGHT = [50, 75.5, 87.5, 96.5, 103.5, 110.5, 116.5, 122.5]
WEIGHT = [3.3, 9.7, 12.3, 14.4, 16.4, 18.5, 20.8, 23.2]
HEAD = [34.5, 46.0, 48.3, 49.4, 50.1, 50.6, 51.1, 51.5]
CHEST = [33, 46, 49, 51, 53, 55, 57, 59]


def at(table, months):
    i = min(bisect.bisect_right(AGES, months), len(AGES) - 1)
    a0, a1 = AGES[i - 1], AGES[i]
    t = (months - a0) / (a1 - a0)
    return table[i - 1] + t * (table[i] - table[i - 1])


def children(count, seed, measured):
    rng = random.Random(seed)
    for n in range(count):
        months = rng.uniform(30, 78) if n % 20 else rng.uniform(3, 30)
        if n == 7:
            months = 86  # one over seven
        born = measured - datetime.timedelta(days=round(months * 30.44))
        boy = n % 2 == 0
        scale = 1.0 if boy else 0.985
        z = rng.gauss(0, 1)
        height = at(HEIGHT, months) * scale * (1 + 0.038 * z)
        weight = at(WEIGHT, months) * scale * (1 + 0.11 * (0.6 * z + 0.8 * rng.gauss(0, 1)))
        sitting = height * (0.655 - 0.115 * min(months, 84) / 84) * (1 + 0.02 * rng.gauss(0, 1))
        name = SURNAMES[rng.randrange(len(SURNAMES))] + GIVEN[rng.randrange(len(GIVEN) // 2) * 2:][:2]
        yield [name, "男" if boy else "女", born, measured, round(weight, 1), round(height, 1), round(sitting, 1),
               round(at(HEAD, months) + 1.3 * rng.gauss(0, 1), 1), round(at(CHEST, months) + 2.5 * rng.gauss(0, 1), 1)]


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    measured = datetime.date.fromisoformat(sys.argv[4]) if len(sys.argv) > 4 else datetime.date(2026, 9, 1)
    header = ["姓名", "性别", "出生日期", "测量日期", "体重(kg)", "身高(cm)", "坐高(cm)", "头围(cm)", "胸围(cm)"]
    rows = list(children(count, seed, measured))
    if out.endswith(".xlsx"):
        import openpyxl
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.title = "大一班"
        sheet.append(header)
        for row in rows:
            sheet.append(row)
        # A birth date typed as text, and not a day: the row to mend.
        sheet.append([rows[0][0] + "二", "女", "2021-02-30", measured, 15.5, 101.0])
        for column in ("C", "D"):
            for cell in sheet[column][1:]:
                cell.number_format = "yyyy-mm-dd"
        book.save(out)
    else:
        with open(out, "w", newline="", encoding="utf-8") as f:
            w = csv.writer(f)
            w.writerow(header)
            for row in rows:
                w.writerow([v.isoformat() if isinstance(v, datetime.date) else v for v in row])


if __name__ == "__main__":
    main()

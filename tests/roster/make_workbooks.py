#!/usr/bin/python3
"""Writes the workbooks the roster tests read: some by openpyxl, a
spreadsheet library's own writer, and one by hand with the parts of the
format openpyxl never writes (inline strings, formatted runs, prefixed
element names, cells without positions). Usage: make_workbooks.py FOLDER"""
import datetime
import os
import sys
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

HEADER = ["姓名", "性别", "出生日期", "测量日期", "体重(kg)", "身高(cm)", "坐高", "头围", "胸围"]


def class_book(path, epoch=None):
    book = openpyxl.Workbook()
    if epoch is not None:
        book.epoch = epoch
    sheet = book.active
    sheet.title = "大一班"
    sheet.append(HEADER)
    # Dates as spreadsheet dates, measures as numbers.
    sheet.append(["张三", "男", datetime.date(2021, 3, 5), datetime.date(2024, 9, 1), 16.2, 102.5, 58, 49, 52])
    # Dates and a measure typed as text.
    sheet.append(["李四", "女", "2020-11-30", "2024-09-01", "15.8", 101, 57.5, 48.5, 51])
    sheet.append([])  # an empty row is no record
    sheet.append(["王五", "男", datetime.date(2019, 1, 1), datetime.date(2024, 9, 1), "abc", 110, None, None, None])
    # A birth date with a time of day; no measurement date (today).
    sheet.append(["赵六", "女", datetime.datetime(2022, 2, 2, 13, 45), None, 12.3, 90.1, None, None, None])
    notes = book.create_sheet("备注")
    notes.append(["这一张不是名单", 1, 2, 3])
    book.save(path)


def control_names(path):
    """Names holding a line break (a cell typed over two lines) and a tab,
    as a spreadsheet library writes them; the last child is sound."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(HEADER)
    sheet.append(["小\n红", "女", "2021-03-05", "2024-09-01", 16.2, 102.5, None, None, None])
    sheet.append(["小\t明", "男", "2021-03-05", "2024-09-01", 16.2, 102.5, None, None, None])
    sheet.append(["小刚", "男", "2021-03-05", "2024-09-01", 16.2, 102.5, None, None, None])
    book.save(path)


def handmade(path):
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/main.xml"/>'
        "</Relationships>",
        "book/main.xml": '<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<x:workbookPr date1904="true"/><x:sheets><x:sheet name="名单" sheetId="7" rel:id="R9"/>'
        '<x:sheet name="其他" sheetId="1" rel:id="R1"/></x:sheets></x:workbook>',
        "book/_rels/main.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="R1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/other.xml"/>'
        '<Relationship Id="R9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/../sheets/roll.xml"/>'
        '<Relationship Id="R2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/book/strings.xml"/>'
        "</Relationships>",
        "book/strings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        "<si><t>姓名</t></si>"
        '<si><r><rPr><b/></rPr><t>小</t></r><r><t xml:space="preserve">明 </t></r><rPh sb="0" eb="1"><t>xiao</t></rPh></si>'
        "<si><t>第一行_x000D_第二行</t></si>"
        "</sst>",
        "book/sheets/roll.xml": '<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>'
        '<x:row r="2"><x:c r="A2" t="s"><x:v>0</x:v></x:c><x:c r="B2" t="inlineStr"><x:is><x:t>性别</x:t></x:is></x:c>'
        '<x:c r="C2" t="inlineStr"><x:is><x:t>出生日期</x:t></x:is></x:c><x:c r="E2" t="inlineStr"><x:is><x:t>体重</x:t></x:is></x:c>'
        '<x:c t="inlineStr"><x:is><x:t>身高</x:t></x:is></x:c></x:row>'
        '<x:row><x:c t="s"><x:v>1</x:v></x:c><x:c t="str"><x:v>男</x:v></x:c><x:c><x:v>43000.75</x:v></x:c>'
        '<x:c r="D3" s="1"/><x:c r="E3"><x:v>1.55E1</x:v></x:c><x:c><x:v>100</x:v></x:c><x:c r="AB3" t="b"><x:v>1</x:v></x:c>'
        '<x:c r="AC3" t="e"><x:v>#N/A</x:v></x:c></x:row>'
        '<x:row r="9"><x:c r="A9" t="s"><x:v>2</x:v></x:c></x:row>'
        "</x:sheetData></x:worksheet>",
        "book/sheets/other.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>别的表</t></is></c></row></sheetData></worksheet>',
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def formula_book(path):
    """Formulas as a library writes them: no result is saved until a
    spreadsheet program opens and saves the workbook."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(HEADER + ["备注"])
    # A formula in a column the roster does not read is no harm.
    sheet.append(["张三", "男", datetime.date(2021, 3, 5), datetime.date(2024, 9, 1), 16.2, 102.5, 58, 49, 52, "=1+1"])
    sheet.append(["李四", "女", "2020-11-30", "2024-09-01", "15.8", 101, 57.5, 48.5, 51])
    sheet.append(["王五", "男", "2019/1/1", "2024年9月1日", 20, 110, None, None, None])
    sheet.append(["赵六", "女", "2022-02-02", "2024-09-01", "=10+2.3", 90.1, None, None, None])  # E5
    book.save(path)


def sheet_book(path, rows, strings):
    """A workbook of one sheet written by hand: `rows` is its sheetData."""
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        "</Relationships>",
        "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="名单" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
        "</Relationships>",
        "xl/sharedStrings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        + "".join(f"<si><t>{s}</t></si>" for s in strings) + "</sst>",
        "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        f"<sheetData>{rows}</sheetData></worksheet>",
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


HEADER_ROW = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>出生日期</t></is></c>'
              '<c r="D1" t="inlineStr"><is><t>测量日期</t></is></c><c r="E1" t="inlineStr"><is><t>体重</t></is></c>'
              '<c r="F1" t="inlineStr"><is><t>身高</t></is></c></row>')


def saved_formulas(path):
    """Formulas a spreadsheet program saved with their results: a number,
    and an empty text (a "str" with an empty value)."""
    sheet_book(path, HEADER_ROW + '<row r="2"><c r="A2" t="inlineStr"><is><t>张三</t></is></c><c r="B2" t="inlineStr"><is><t>男</t></is></c>'
               '<c r="C2" t="inlineStr"><is><t>2021-03-05</t></is></c><c r="D2" t="str"><f>IF(1,"")</f><v></v></c>'
               '<c r="E2"><f>16+0.2</f><v>16.2</v></c><c r="F2"><v>102.5</v></c></row>', ["姓名", "性别"])


def past_the_strings(path):
    """A cell pointing one past the last shared string, as a damaged file
    or a writer counting from 1 would."""
    sheet_book(path, HEADER_ROW + '<row r="2"><c r="A2" t="s"><v>2</v></c></row>', ["姓名", "性别"])


def not_workbooks(folder):
    with zipfile.ZipFile(os.path.join(folder, "photos.zip"), "w") as z:
        z.writestr("hello.txt", "not a workbook")
    with open(os.path.join(folder, "class.xlsx"), "rb") as f:
        whole = f.read()
    with open(os.path.join(folder, "truncated.xlsx"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    with open(os.path.join(folder, "old.xls"), "wb") as f:
        f.write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    class_book(os.path.join(folder, "class.xlsx"))
    class_book(os.path.join(folder, "class-1904.xlsx"), CALENDAR_MAC_1904)
    handmade(os.path.join(folder, "handmade.xlsx"))
    control_names(os.path.join(folder, "control-names.xlsx"))
    formula_book(os.path.join(folder, "formula.xlsx"))
    saved_formulas(os.path.join(folder, "saved-formulas.xlsx"))
    past_the_strings(os.path.join(folder, "past-the-strings.xlsx"))
    not_workbooks(folder)


if __name__ == "__main__":
    main()

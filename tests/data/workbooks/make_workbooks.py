#!/usr/bin/python3
"""Writes the workbooks the workbook reader's tests read, once; they are
committed, so the tests need neither Python nor openpyxl.

sounding.xlsx is written by openpyxl, as a spreadsheet program's library
writes it; the others are zipped XML written here by hand, each to show one
thing the reader must take or refuse.

    /usr/bin/python3 tests/data/workbooks/make_workbooks.py   (Debian: python3-openpyxl)
"""
import os
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))

ROWS = [(2, 0.5, 48.9, 3), (3, 0.5, 47.6, 3), (5, 0.5, 44.2, 3), (8, 0.5, 37.5, 3),
        (12, 5, 29.6, 3), (20, 5, 20.3, 3)]


def sounding_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "VES 7"
    sheet.append(["Station:", "VES 7"])
    sheet.append(["Easting:", 512300.5])
    sheet.append(["operator: T. Mokoena"])
    sheet.append([])
    sheet.append(["AB/2 (m)", "MN/2 (m)", "rho_a (ohm.m)", "error %"])
    for row in ROWS:
        sheet.append(list(row))
    sheet.append([])
    sheet.append(["Total", "checked by", "nobody"])  # below the empty row: not the table's
    second = book.create_sheet("Wenner")
    second.append(["a (m)", "rhoa"])
    for a, rho in [(1, 30.0), (2, 28.5), (4, 25.0)]:
        second.append([a, rho])
    book.save(os.path.join(HERE, "sounding.xlsx"))

    # openpyxl stores a formula without the value a spreadsheet program would
    # compute and keep with it.
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["AB/2", "rhoa"])
    sheet.append([2, 40])
    sheet.append([3, "=B2*2"])
    book.save(os.path.join(HERE, "formula-without-value.xlsx"))


CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
WORKBOOK = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<x:sheets><x:sheet name="Data" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
        'Target="/xl/worksheets/data.xml"/></Relationships>')


def sheet_xml(rows):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>'
            + rows + '</x:sheetData></x:worksheet>')


def hand_xlsx(name, sheet, extra=None):
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RELS)
        z.writestr("xl/worksheets/data.xml", sheet)
        for part, text in (extra or {}).items():
            z.writestr(part, text)


def hand_xlsx_files():
    # Prefixed element names, inline strings, a formula with its stored value,
    # cells without references, and a formula that stored a text.
    hand_xlsx("formula.xlsx", sheet_xml(
        '<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>AB/2</x:t></x:is></x:c>'
        '<x:c r="B1" t="inlineStr"><x:is><x:r><x:t>rho</x:t></x:r><x:r><x:t>a</x:t></x:r></x:is></x:c></x:row>'
        '<x:row r="2"><x:c><x:v>2</x:v></x:c><x:c><x:f>40</x:f><x:v>40</x:v></x:c></x:row>'
        '<x:row r="3"><x:c r="A3"><x:v>3</x:v></x:c><x:c r="B3"><x:f>B2*2</x:f><x:v>80</x:v></x:c></x:row>'))
    hand_xlsx("bad-xml.xlsx", sheet_xml('<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c>')[:-30])
    hand_xlsx("bad-shared-string.xlsx", sheet_xml(
        '<x:row r="1"><x:c r="A1" t="s"><x:v>7</x:v></x:c></x:row>'),
        {"xl/sharedStrings.xml": '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                                 '<si><t>AB/2</t></si></sst>'})
    hand_xlsx("text-in-rhoa.xlsx", sheet_xml(
        '<x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>AB/2</x:t></x:is></x:c>'
        '<x:c r="C2" t="inlineStr"><x:is><x:t>rhoa</x:t></x:is></x:c></x:row>'
        '<x:row r="3"><x:c r="B3"><x:v>2</x:v></x:c><x:c r="C3"><x:v>40</x:v></x:c></x:row>'
        '<x:row r="4"><x:c r="B4"><x:v>3</x:v></x:c><x:c r="C4" t="e"><x:v>#DIV/0!</x:v></x:c></x:row>'))
    # 65 MiB of blanks inside the sheet: a file of some 65 KB.
    blanks = " " * (65 << 20)
    hand_xlsx("bomb.xlsx", sheet_xml('<x:row r="1">' + blanks + '</x:row>'))
    # The same with the sheet's size declared as 1000 bytes in the zip's
    # headers: the reader must stop as it unpacks, not trust the headers.
    with open(os.path.join(HERE, "bomb.xlsx"), "rb") as f:
        data = bytearray(f.read())
    size = (len(sheet_xml('<x:row r="1"></x:row>')) + len(blanks)).to_bytes(4, "little")
    at = data.find(size)
    while at >= 0:
        data[at:at + 4] = (1000).to_bytes(4, "little")
        at = data.find(size, at + 4)
    with open(os.path.join(HERE, "bomb-declared-small.xlsx"), "wb") as f:
        f.write(data)
    with zipfile.ZipFile(os.path.join(HERE, "not-a-workbook.zip"), "w") as z:
        z.writestr("readme.txt", "AB/2,rhoa\n2,40\n")


ODS_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
            '<office:body><office:spreadsheet>')
ODS_TAIL = '</office:spreadsheet></office:body></office:document-content>'


def text_cell(text, repeat=1):
    extra = f' table:number-columns-repeated="{repeat}"' if repeat > 1 else ""
    return f'<table:table-cell office:value-type="string"{extra}><text:p>{text}</text:p></table:table-cell>'


def number_cell(value, formula=None):
    f = f' table:formula="of:{formula}"' if formula else ""
    return f'<table:table-cell office:value-type="float" office:value="{value}"{f}><text:p>{value}</text:p></table:table-cell>'


def row(cells, repeat=1):
    extra = f' table:number-rows-repeated="{repeat}"' if repeat > 1 else ""
    return f'<table:table-row{extra}>' + "".join(cells) + '</table:table-row>'


EMPTY_ROW = '<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>'


def ods(name, tables):
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        body = "".join(f'<table:table table:name="{n}">{rows}</table:table>' for n, rows in tables)
        z.writestr("content.xml", ODS_HEAD + body + ODS_TAIL, zipfile.ZIP_DEFLATED)


def ods_files():
    # A header row group, a cell of two paragraphs, a number written with
    # another display ("4,2" shown, 4.2 stored), a cached formula, padding
    # cells and rows repeated to the sheet's end as spreadsheet programs
    # write them.
    data = (row([text_cell("Station: VES 9")]) + row([]) +
            '<table:table-header-rows>' + row([text_cell("AB/2"), text_cell("rhoa"),
                                               '<table:table-cell office:value-type="string"><text:p>err</text:p>'
                                               '<text:p>(%)</text:p></table:table-cell>']) + '</table:table-header-rows>' +
            row([number_cell(2), number_cell(40), number_cell(5),
                 '<table:table-cell table:number-columns-repeated="1020"/>']) +
            row([number_cell(3), '<table:table-cell office:value-type="float" office:value="42.5">'
                                 '<text:p>42,5</text:p></table:table-cell>', number_cell(5)]) +
            row([number_cell(5), number_cell(45, "[.B5]+2.5"), number_cell(5)]) +
            EMPTY_ROW)
    ods("sounding.ods", [("Field", data), ("Notes", row([text_cell("nothing here")]))])
    ods("formula-without-value.ods", [("Data", row([text_cell("AB/2"), text_cell("rhoa")]) +
                                       row([number_cell(2), '<table:table-cell table:formula="of:1/0"/>']))])
    ods("repeated-row.ods", [("Data", row([text_cell("AB/2"), text_cell("rhoa")]) +
                              row([number_cell(2), number_cell(40)], repeat=2000000))])
    deep_nesting_ods()


def deep_nesting_ods():
    # Spans nested 200000 deep in one cell: read by recursion, they would run
    # the stack out.
    spans = "<text:span>" * 200000 + "AB/2" + "</text:span>" * 200000
    ods("deep-nesting.ods", [("Data", row([text_cell(spans), text_cell("rhoa")]))])


if __name__ == "__main__":
    sounding_xlsx()
    hand_xlsx_files()
    ods_files()

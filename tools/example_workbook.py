#!/usr/bin/python3
"""Writes docs/examples/ves7.xlsx from docs/examples/ves7.csv with openpyxl
(Debian: python3-openpyxl), as a field geophysicist keeps a sounding in a
spreadsheet: the station details as "key:" and value cells above the table.
Run once; the workbook is committed.

    /usr/bin/python3 tools/example_workbook.py
"""
import csv
import os

import openpyxl

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "examples")

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "VES 7"
with open(os.path.join(EXAMPLES, "ves7.csv"), encoding="utf-8") as f:
    lines = f.read().splitlines()
details = [line[1:].split(":", 1) for line in lines if line.startswith("#") and ":" in line]
details = [(key, value) for key, value in details if " " not in key.strip()]  # not the prose comments
for key, value in details:
    sheet.append([key.strip() + ":", value.strip()])
sheet.append([])
table = [line for line in lines if not line.startswith("#")]
for i, row in enumerate(csv.reader(table)):
    sheet.append(row if i == 0 else [float(cell) for cell in row])
book.save(os.path.join(EXAMPLES, "ves7.xlsx"))

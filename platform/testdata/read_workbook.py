"""Reads a workbook back with openpyxl, a reader other than the one that wrote it, for the tests.

read_workbook.py BOOK
    prints, one fact a line: "title T", "subject S", "created ISO-TIME", then for each sheet "sheet NAME",
    "freeze CELL", "filter RANGE", "width COLUMN WIDTH" for each column given a width,
    "formats F|F|..." (the number formats of the sheet's second row), each row's stored
    values as "row " and a CSV line (texts quoted, numbers as written, no cell as ""),
    and "formula CELL TEXT" for each formula.
read_workbook.py BOOK SHEET CELL VALUE OUT
    sets the cell to the number VALUE, as a clerk correcting a row would, and saves the
    workbook as OUT (openpyxl keeps the formulas but not the values stored beside them).
"""
import sys

import openpyxl


def number_text(value):
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        return str(int(value))
    return repr(value)


def cell_text(value):
    if value is None:
        return '""'
    if isinstance(value, str):
        return '"' + value.replace('"', '""') + '"'
    return number_text(value)


def show(path):
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    print("title", values.properties.title or "")
    print("subject", values.properties.subject or "")
    print("created", values.properties.created.isoformat() if values.properties.created else "")
    for sheet in values.worksheets:
        print("sheet", sheet.title)
        print("freeze", sheet.freeze_panes or "")
        print("filter", sheet.auto_filter.ref or "")
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.customWidth:
                print("width", letter, dimension.width)
        if sheet.max_row >= 2:
            print("formats", "|".join(cell.number_format for cell in sheet[2]))
        for row in sheet.iter_rows(values_only=True):
            print("row", ",".join(cell_text(value) for value in row))
        for row in formulas[sheet.title].iter_rows():
            for cell in row:
                if cell.data_type == "f":
                    print("formula", cell.coordinate, cell.value)


def correct(path, sheet, cell, value, out):
    book = openpyxl.load_workbook(path)
    book[sheet][cell] = float(value)
    book.save(out)


if __name__ == "__main__":
    if len(sys.argv) == 2:
        show(sys.argv[1])
    else:
        correct(*sys.argv[1:])

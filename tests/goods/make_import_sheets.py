"""Writes the workbooks the goods import tests read, into the folder given."""
import os
import sys
import zipfile

import openpyxl
import xlwt

TITLE = ["PLU", "Наименование", "Состав", "Цена", "Срок годности",
         "Шаблон основной этикетки", "Шаблон итоговой этикетки"]

# name -> (first cell, rows after the title row)
BOOKS = {
    "good.xlsx": ("A1", [
        [25, "Сыр\nроссийский", "молоко|соль", 318.5, 30, 1, 1],
        [None, "Хлеб", None, "42,1", None, 2, 5],
        [7, "Молоко", "", 80, 5, None, None],
    ]),
    "few_columns.xlsx": ("A1", [[1, "Сыр", "", 10, 5, 1]]),
    # The data starts at B3, so the faulty cells are B15 and E15.
    "plu_exhausted.xlsx": ("B3", [[999999, "last", "", 1, 1, 1, 1]] + [[None] * 7] * 10
                           + [[None, "one too many", "", 1, 1, 1, 1]]),
    "negative_price.xlsx": ("B3", [[1, "a", "", 5, 1, 1, 1]] * 11 + [[2, "b", "", -5, 1, 1, 1]]),
    "price_too_high.xlsx": ("A1", [[1, "a", "", "1000000", 1, 1, 1]]),
    # openpyxl saves formulas without calculating them.
    "formula_price.xlsx": ("A1", [[1, "a", "", 10, 1, 1, 1], [2, "b", "", "=2+3", 1, 1, 1]]),
    "price_text.xlsx": ("A1", [[1, "a", "", 10, 1, 1, 1], [2, "b", "", "318 руб.", 1, 1, 1]]),
    # "boom" makes the test's trigger refuse the insert after the first good.
    "titles_only.xlsx": ("A1", []),
    "write_fails.xlsx": ("A1", [[1, "fine", "", 1, 1, 1, 1], [2, "boom", "", 1, 1, 1, 1]]),
}


# Hand-written sheets for references at and past the sheet's end.
PARTS = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>""",
    "_rels/.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>""",
    "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
  xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Goods" sheetId="1" r:id="rId1"/></sheets>
</workbook>""",
    "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheet.xml"/>
</Relationships>""",
}


def text(ref, value):
    return f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>'


def good_row(r, extra=""):
    return (f'<row r="{r}"><c r="A{r}"><v>{r}</v></c>' + text(f"B{r}", "good")
            + f'<c r="D{r}"><v>10</v></c><c r="E{r}"><v>5</v></c>'
            + f'<c r="F{r}"><v>1</v></c><c r="G{r}"><v>1</v></c>{extra}</row>')


TITLE_ROW = '<row r="1">' + "".join(text(f"{c}1", t) for c, t in zip("ABCDEFG", TITLE)) + "</row>"

FAR_SHEETS = {
    "far_reference.xlsx": TITLE_ROW + good_row(2) + '<row r="999999999">'
    + text("A999999999", "x") + "</row>",
    "far_row.xlsx": TITLE_ROW + good_row(2)
    + '<row r="2147483647"><c t="inlineStr"><is><t>x</t></is></c></row>',
    "past_xfd.xlsx": TITLE_ROW + good_row(2, text("XFE2", "x")),
    "row_past_last.xlsx": TITLE_ROW + good_row(2) + '<row r="1048577">'
    + text("A1048577", "x") + "</row>",
    "long_digits.xlsx": TITLE_ROW + good_row(2) + '<row r="3">'
    + text("A99999999999999999999999", "x") + "</row>",
    "last_cell.xlsx": TITLE_ROW + good_row(2) + '<row r="1048576">'
    + text("XFD1048576", "end") + "</row>",
    "wide_rows.xlsx": TITLE_ROW + "".join(good_row(r, text(f"XFD{r}", "x"))
                                          for r in range(2, 2002)),
}


def write_hand_book(path, sheet_data):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, content in PARTS.items():
            z.writestr(name, content)
        z.writestr("xl/sheet.xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   f"<sheetData>{sheet_data}</sheetData></worksheet>")


def cell_position(first):
    column = ord(first[0]) - ord("A") + 1
    return int(first[1:]), column


def main():
    folder = sys.argv[1]
    for name, (first, rows) in BOOKS.items():
        book = openpyxl.Workbook()
        sheet = book.active
        top, left = cell_position(first)
        width = max((len(r) for r in rows), default=len(TITLE))
        for c, title in enumerate(TITLE[:width]):
            sheet.cell(row=top, column=left + c, value=title)
        for r, values in enumerate(rows, start=1):
            for c, value in enumerate(values):
                if value is not None:
                    sheet.cell(row=top + r, column=left + c, value=value)
        book.save(os.path.join(folder, name))
    # Formulas in the PLU, price and shelf-life columns, results not calculated.
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("goods")
    for c, title in enumerate(TITLE):
        sheet.write(0, c, title)
    for c, value in enumerate([1, "a", "", xlwt.Formula("2+3"), xlwt.Formula("5*6"), 1, 1]):
        sheet.write(1, c, value)
    for c, value in enumerate([xlwt.Formula("1+1"), "b", "", 1, 1, 1, 1]):
        sheet.write(2, c, value)
    book.save(os.path.join(folder, "formulas.xls"))
    for name, sheet_data in FAR_SHEETS.items():
        write_hand_book(os.path.join(folder, name), sheet_data)


if __name__ == "__main__":
    main()

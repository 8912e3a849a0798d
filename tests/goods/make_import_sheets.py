"""Writes the workbooks the goods import tests read, into the folder given."""
import os
import sys

import openpyxl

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


if __name__ == "__main__":
    main()

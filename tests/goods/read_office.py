"""Prints what an independent reader sees in a written .xlsx or .docx, as JSON."""
import json
import sys

import docx
import openpyxl


def read_xlsx(path):
    book = openpyxl.load_workbook(path)
    sheet = book.active
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            cells.append({
                "ref": cell.coordinate,
                "value": cell.value,
                "type": cell.data_type,
                "format": cell.number_format,
                "bold": bool(cell.font.b),
                "wrap": bool(cell.alignment.wrap_text),
                "vertical": cell.alignment.vertical,
                "fill": cell.fill.patternType,
                "color": cell.fill.fgColor.rgb if cell.fill.patternType else None,
            })
    return {
        "sheets": book.sheetnames,
        "title": sheet.title,
        "widths": {c: sheet.column_dimensions[c].width for c in "ABCDEFG"},
        "columnFormats": {c: sheet.column_dimensions[c].number_format for c in "ABCDEFG"},
        "active": sheet.sheet_view.selection[0].activeCell,
        "maxRow": sheet.max_row,
        "cells": cells,
    }


def read_docx(path):
    document = docx.Document(path)
    table = document.tables[0]
    section = document.sections[0]
    rows = []
    for row in table.rows:
        cells = []
        for cell in row.cells:
            cells.append({
                "paragraphs": [p.text for p in cell.paragraphs],
                "bold": [all(r.bold for r in p.runs) for p in cell.paragraphs],
                "centred": [p.alignment == docx.enum.text.WD_ALIGN_PARAGRAPH.CENTER
                            for p in cell.paragraphs],
                "width": cell.width.pt if cell.width is not None else None,
            })
        rows.append(cells)
    return {
        "tables": len(document.tables),
        "style": table.style.name,
        "styleId": table.style.style_id,
        "columnWidths": [c.width.pt for c in table.columns],
        "pageMm": [round(section.page_width.mm), round(section.page_height.mm)],
        "rows": rows,
        "paragraphsAfter": len(document.paragraphs),
    }


def main():
    kind, path = sys.argv[1], sys.argv[2]
    print(json.dumps(read_xlsx(path) if kind == "xlsx" else read_docx(path), ensure_ascii=False))


if __name__ == "__main__":
    main()

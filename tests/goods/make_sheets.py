"""Writes the workbooks the sheet reader tests read, into the folder given."""
import datetime
import os
import struct
import sys
import zipfile

import openpyxl
import xlwt
from openpyxl.styles import PatternFill


def openpyxl_book(path):
    book = openpyxl.Workbook()
    book.active.title = "first"
    book.active["A1"] = "not this sheet"
    sheet = book.create_sheet("goods")
    book.create_sheet("third")["A1"] = "nor this one"
    sheet["B3"] = "PLU"
    sheet["C3"] = "Наименование"
    sheet["B4"] = 318.5
    sheet["C4"] = 1e20
    sheet["D4"] = 0.1 + 0.2
    sheet["E4"] = 25
    sheet["F4"] = -0.000125
    sheet["B5"] = datetime.datetime(2024, 3, 5)
    sheet["B5"].number_format = "dd.mm.yyyy"
    sheet["C5"] = datetime.datetime(2024, 3, 5, 14, 7, 9)
    sheet["C5"].number_format = "yyyy-mm-dd hh:mm:ss"
    sheet["D5"] = True
    sheet["E5"] = False
    sheet["F5"] = "=SUM(1,2)"  # saved without a calculated value
    # row 6 stays empty
    sheet["B7"] = "строка1\nстрока2"
    sheet["H7"] = "last"
    sheet["J12"].fill = PatternFill("solid", fgColor="FFFF00")  # styled, no value
    book.active = 1
    book.save(path)


def xlwt_book(path):
    book = xlwt.Workbook(encoding="utf-8")
    # An instructions sheet first, as shops send them; the goods are active.
    book.add_sheet("instructions").write(0, 0, "not this sheet")
    sheet = book.add_sheet("goods")
    sheet.set_selected(True)
    date_style = xlwt.easyxf(num_format_str="dd.mm.yyyy")
    time_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    sheet.write(2, 1, "PLU")
    sheet.write(2, 2, "Наименование")
    sheet.write(3, 1, 318.5)
    sheet.write(3, 2, 1e20)
    sheet.write(3, 3, 0.1 + 0.2)
    sheet.write(3, 4, 25)
    sheet.write(3, 5, -0.000125)
    sheet.write(4, 1, datetime.datetime(2024, 3, 5), date_style)
    sheet.write(4, 2, datetime.datetime(2024, 3, 5, 14, 7, 9), time_style)
    sheet.write(4, 3, True)
    sheet.write(4, 4, False)
    sheet.write(6, 1, "строка1\nстрока2")
    sheet.write(6, 7, "last")
    book.set_active_sheet(1)
    book.save(path)


CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/>
</Relationships>"""

WORKBOOK = """<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
  xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:workbookPr date1904="1"/>
<x:bookViews><x:workbookView activeTab="0"/></x:bookViews>
<x:sheets><x:sheet name="Data" sheetId="7" rel:id="rIdSheet"/></x:sheets>
</x:workbook>"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdSheet" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/sheets/data.xml"/>
<Relationship Id="rIdStrings" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="../xl/styles.xml"/>
</Relationships>"""

STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="&quot;day&quot; d/m/yy"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs>
</styleSheet>"""

STRINGS = """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>PLU</t></si>
<si><r><rPr><b/></rPr><t>Сыр </t></r><r><t xml:space="preserve">российский</t></r><rPh sb="0" eb="1"><t>ロシア</t></rPh></si>
<si><t>a_x000D_b</t></si>
</sst>"""

# A <dimension> that lies, rows and cells without "r", 1904 dates.
SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:Z99"/>
<sheetData>
<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>
<row><c><v>7</v></c><c s="1"><v>0</v></c><c s="2"><v>1</v></c><c t="e"><v>#DIV/0!</v></c></row>
<row r="5"><c r="C5" t="str"><f>A2&amp;"x"</f><v>7x</v></c><c t="s"><v>2</v></c><c s="3"><v>2.5</v></c></row>
</sheetData>
</worksheet>"""

# Numbers as writers may store them; s="1" is a date style.
NUMBERS = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1"><v>007</v></c><c r="B1"><v>-0</v></c><c r="C1"><v>-42</v></c><c r="D1"><v>1E3</v></c><c r="E1"><v>1e400</v></c></row>
<row r="2"><c r="A2"><v>1234567890123456</v></c><c r="B2"><v>123456789012345.67</v></c><c r="C2"><v>-2.50</v></c><c r="D2" s="1"><v>12</v></c><c r="E2" s="1"><v>0.1</v></c></row>
</sheetData>
</worksheet>"""

# Formulas with and without a saved result, a shared one among them.
FORMULAS = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2"><f>1+1</f></c><c r="B2" t="str"><f>"a"</f><v>a</v></c><c r="C2"><f t="shared" ref="C2:C3" si="0">B1</f></c><c r="D2"><f>2+3</f><v>5</v></c><c r="E2" t="str"><f>""</f><v></v></c><c r="F2"><f>1/1</f><v></v></c></row>
<row r="3"><c r="C3"><f t="shared" si="0"/></c></row>
</sheetData>
</worksheet>"""

def hand_built_book(path, sheet=SHEET, workbook=True):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        if not workbook:
            return
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/styles.xml", STYLES)
        z.writestr("xl/strings.xml", STRINGS)
        z.writestr("xl/sheets/data.xml", sheet)


def xlwt_formula_book(path):
    """Formulas as a script writes them: a placeholder for each result."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Formulas")
    sheet.write(0, 0, "title")
    sheet.write(1, 0, 1)
    sheet.write(1, 3, xlwt.Formula("2+3"))
    sheet.write(1, 4, xlwt.Formula("10*3"))
    sheet.write(2, 0, xlwt.Formula("1+1"))
    sheet.write(2, 1, xlwt.Formula("TRUE"))
    sheet.write(2, 2, xlwt.Formula("1/0"))
    book.save(path)


def formula_record(data, row, col):
    """Where the FORMULA record of a cell starts."""
    place = bytes([row & 0xFF, row >> 8, col & 0xFF, col >> 8])
    return next(i for i in range(len(data) - 8)
                if data[i:i + 2] == b"\x06\x00" and data[i + 4:i + 8] == place)


def patch_formula(data, row, col, result, flags=0):
    """Writes a saved result and option flags into the FORMULA record of a cell."""
    body = formula_record(data, row, col) + 4
    data[body + 6:body + 14] = result
    data[body + 14:body + 16] = flags.to_bytes(2, "little")


def patched_formula_books(folder):
    source = os.path.join(folder, "xls_formulas.xls")
    with open(source, "rb") as f:
        original = f.read()
    # As a calculating program saves them: results, no calculate-on-load.
    data = bytearray(original)
    patch_formula(data, 1, 3, struct.pack("<d", 5.0))
    patch_formula(data, 1, 4, struct.pack("<d", 30.0), flags=0x0002)
    patch_formula(data, 2, 0, struct.pack("<d", 2.0))
    patch_formula(data, 2, 1, bytes([1, 0, 1, 0, 0, 0, 0xFF, 0xFF]))
    patch_formula(data, 2, 2, bytes([2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF]))
    with open(os.path.join(folder, "xls_cached.xls"), "wb") as f:
        f.write(data)
    # A text result with no STRING record after it.
    data = bytearray(original)
    patch_formula(data, 1, 3, bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF]))
    with open(os.path.join(folder, "xls_no_string.xls"), "wb") as f:
        f.write(data)
    # A text result whose STRING record goes on in a CONTINUE record (of
    # 8-bit characters), written over E2's formula, as long as it.
    at = formula_record(data, 1, 3)
    after = at + 4 + int.from_bytes(data[at + 2:at + 4], "little")
    assert formula_record(data, 1, 4) == after
    wide = "Сы".encode("utf-16-le")
    length = int.from_bytes(data[after + 2:after + 4], "little")
    narrow = b"0123456789abcdefghijklmnopqrstuvwxyz"[:length - 12]
    records = (struct.pack("<HHHB", 0x0207, 3 + len(wide), 2 + len(narrow), 1) + wide
               + struct.pack("<HHB", 0x003C, 1 + len(narrow), 0) + narrow)
    assert int.from_bytes(data[after + 2:after + 4], "little") + 4 == len(records)
    data[after:after + len(records)] = records
    with open(os.path.join(folder, "xls_continued.xls"), "wb") as f:
        f.write(data)


def main():
    folder = sys.argv[1]
    xlwt_formula_book(os.path.join(folder, "xls_formulas.xls"))
    patched_formula_books(folder)
    openpyxl_book(os.path.join(folder, "openpyxl.xlsx"))
    xlwt_book(os.path.join(folder, "xlwt.xls"))
    hand_built_book(os.path.join(folder, "hand.xlsx"))
    hand_built_book(os.path.join(folder, "numbers.xlsx"), sheet=NUMBERS)
    hand_built_book(os.path.join(folder, "formulas.xlsx"), sheet=FORMULAS)
    # Damaged workbooks: no workbook part, a cut sheet, a missing shared string.
    hand_built_book(os.path.join(folder, "no_workbook.xlsx"), workbook=False)
    hand_built_book(os.path.join(folder, "cut_sheet.xlsx"), sheet=SHEET[:300])
    hand_built_book(os.path.join(folder, "bad_string.xlsx"),
                    sheet=SHEET.replace("<v>2</v></c><c s=", "<v>99</v></c><c s="))


if __name__ == "__main__":
    main()

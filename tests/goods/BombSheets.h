#pragma once

// Hostile .xlsx files built by the tests: a workbook of one sheet and its
// shared strings, either part a run repeated up to a gigabyte and more, yet
// a few megabytes on disk.
#include "ZipBuilder.h"

#include <QByteArray>

namespace BombSheets {

inline constexpr quint64 kGigabyte = 1000ull * 1000 * 1000;

inline const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const QByteArray kRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

inline QByteArray Rels(const QByteArray &relationships)
{
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           + relationships + "</Relationships>";
}

inline QByteArray Relationship(const char *id, const char *type, const char *target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRelations + "/" + type
           + "\" Target=\"" + target + "\"/>";
}

// A workbook of one sheet and a shared-strings part, either given.
inline QByteArray Workbook(const ZipEntry &sheet, const ZipEntry &strings)
{
    const QByteArray book = "<?xml version=\"1.0\"?><workbook xmlns=\"" + kMain + "\" xmlns:r=\""
                            + kRelations
                            + "\"><sheets><sheet name=\"Goods\" sheetId=\"1\" "
                              "r:id=\"rId1\"/></sheets></workbook>";
    return ZipBuilder::Archive(
        {ZipBuilder::Stored("_rels/.rels",
                            Rels(Relationship("rId1", "officeDocument", "xl/workbook.xml"))),
         ZipBuilder::Stored("xl/workbook.xml", book),
         ZipBuilder::Stored("xl/_rels/workbook.xml.rels",
                            Rels(Relationship("rId1", "worksheet", "worksheets/sheet1.xml")
                                 + Relationship("rId2", "sharedStrings", "sharedStrings.xml"))),
         strings, sheet});
}

// The title row and the cells of one good up to its price cell, `price`
// (the good's other cells are in kSheetTail).
inline QByteArray SheetHead(const QByteArray &price = "<c r=\"D2\"><v>12.5</v></c>")
{
    QByteArray head = "<?xml version=\"1.0\"?><worksheet xmlns=\"" + kMain + "\"><sheetData>";
    head += "<row r=\"1\">";
    for (const char *column : {"A", "B", "C", "D", "E", "F", "G"})
        head += QByteArray("<c r=\"") + column + "1\" t=\"inlineStr\"><is><t>title</t></is></c>";
    head += "</row><row r=\"2\"><c r=\"A2\"><v>7</v></c>"
            "<c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>salt</t></is></c>"
            + price;
    return head;
}
inline const QByteArray kSheetTail = "<c r=\"E2\"><v>5</v></c><c r=\"F2\"><v>1</v></c>"
                                     "<c r=\"G2\"><v>1</v></c></row></sheetData></worksheet>";

inline ZipEntry Sheet(const QByteArray &head, const QByteArray &piece = {}, quint64 count = 0,
                      const QByteArray &tail = kSheetTail)
{
    return ZipBuilder::Deflated("xl/worksheets/sheet1.xml", head, piece, count, tail);
}

inline const QByteArray kStringsHead =
    "<?xml version=\"1.0\"?><sst xmlns=\"" + kMain + "\"><si><t>Milk</t></si>";
inline const QByteArray kStringsTail = "</sst>";

inline ZipEntry Strings(const QByteArray &piece = {}, quint64 count = 0)
{
    return ZipBuilder::Deflated("xl/sharedStrings.xml", kStringsHead, piece, count, kStringsTail);
}

// A piece whose repeats deflate about a hundred times, well under a bomb's
// ratio: a gigabyte of it is read, not refused for its ratio.
inline QByteArray Varied(int size, const char *alphabet)
{
    QByteArray piece;
    quint32 state = 12345;
    const int letters = int(qstrlen(alphabet));
    while (piece.size() < size) {
        state = state * 1103515245u + 12345u;
        piece += alphabet[(state >> 16) % quint32(letters)];
    }
    return piece;
}

// `unit` repeated into a piece of about a megabyte; how many of those make `bytes`.
inline quint64 Megabytes(const QByteArray &unit, quint64 bytes, QByteArray *piece)
{
    *piece = QByteArray();
    while (piece->size() + unit.size() <= (1 << 20))
        *piece += unit;
    return bytes / quint64(piece->size());
}

} // namespace BombSheets

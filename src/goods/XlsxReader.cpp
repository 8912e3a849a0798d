#include "goods/XlsxReader.h"

#include "goods/CellText.h"
#include "goods/SheetCellsBuilder.h"
#include "goods/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>

namespace {

struct Relationship
{
    QString type;
    QString target; // part name inside the zip, without a leading "/"
};

struct WorkbookParts
{
    QString workbook;
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool date1904 = false;
};

bool TypeIs(const QString &type, QLatin1String kind)
{
    return type.endsWith(QLatin1Char('/') + kind);
}

// A relationship target taken against the folder of the part that owns it;
// "/xl/..." names the part from the root of the zip.
QString ResolveTarget(const QString &ownerFolder, const QString &target)
{
    QString path =
        target.startsWith(QLatin1Char('/')) ? target : ownerFolder + QLatin1Char('/') + target;
    path = QDir::cleanPath(path);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

QString FolderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString RelsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
           + QStringLiteral(".rels");
}

// The r:id of <sheet>, whichever prefix the writer gave the namespace.
QString RelationshipIdAttribute(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return {};
}

bool ParseXmlFailed(const QXmlStreamReader &xml, const QString &part, QString *error)
{
    if (!xml.hasError())
        return false;
    *error = QStringLiteral("%1: %2 (line %3)").arg(part, xml.errorString()).arg(xml.lineNumber());
    return true;
}

bool ReadRelationships(const ZipArchive &zip, const QString &relsPart, const QString &ownerFolder,
                       QHash<QString, Relationship> *out, QString *error)
{
    QByteArray bytes;
    if (!zip.Read(relsPart, &bytes, error))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            out->insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(),
                         ResolveTarget(ownerFolder, a.value(QLatin1String("Target")).toString())});
        }
    }
    return !ParseXmlFailed(xml, relsPart, error);
}

bool FindParts(const ZipArchive &zip, WorkbookParts *parts, QString *error)
{
    QHash<QString, Relationship> rootRels;
    if (!ReadRelationships(zip, QStringLiteral("_rels/.rels"), QString(), &rootRels, error))
        return false;
    for (const Relationship &rel : std::as_const(rootRels)) {
        if (TypeIs(rel.type, QLatin1String("officeDocument")))
            parts->workbook = rel.target;
    }
    if (parts->workbook.isEmpty()) {
        *error = QStringLiteral("no workbook part");
        return false;
    }
    QHash<QString, Relationship> bookRels;
    if (!ReadRelationships(zip, RelsPartOf(parts->workbook), FolderOf(parts->workbook), &bookRels,
                           error))
        return false;
    for (const Relationship &rel : std::as_const(bookRels)) {
        if (TypeIs(rel.type, QLatin1String("sharedStrings")))
            parts->sharedStrings = rel.target;
        else if (TypeIs(rel.type, QLatin1String("styles")))
            parts->styles = rel.target;
    }

    QByteArray bytes;
    if (!zip.Read(parts->workbook, &bytes, error))
        return false;
    QXmlStreamReader xml(bytes);
    int activeTab = -1;
    QStringList sheetIds;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("workbookPr")) {
            const auto value = xml.attributes().value(QLatin1String("date1904"));
            parts->date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (name == QLatin1String("workbookView") && activeTab < 0) {
            activeTab = xml.attributes().value(QLatin1String("activeTab")).toInt();
        } else if (name == QLatin1String("sheet")) {
            sheetIds << RelationshipIdAttribute(xml.attributes());
        }
    }
    if (ParseXmlFailed(xml, parts->workbook, error))
        return false;
    if (sheetIds.isEmpty()) {
        *error = QStringLiteral("the workbook has no sheets");
        return false;
    }
    if (activeTab < 0 || activeTab >= sheetIds.size())
        activeTab = 0;
    const auto rel = bookRels.constFind(sheetIds.at(activeTab));
    if (rel == bookRels.constEnd()) {
        *error = QStringLiteral("sheet %1 has no part").arg(activeTab + 1);
        return false;
    }
    parts->sheet = rel->target;
    return true;
}

// "_x000D_" and the like stand for characters XML cannot carry.
QString DecodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += QChar(match.capturedView(1).toUShort(nullptr, 16));
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of <si> or <is>: plain <t>, or the <t> of every rich run; the
// phonetic hints (<rPh>) are not part of the value.
QString ReadStringItem(QXmlStreamReader &xml, QLatin1String end)
{
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return DecodeEscapes(text);
}

// Shared strings and styles are optional parts: without one, bytes stay empty.
bool ReadOptionalPart(const ZipArchive &zip, const QString &part, QByteArray *bytes, QString *error)
{
    return part.isEmpty() || !zip.Contains(part) || zip.Read(part, bytes, error);
}

bool ReadSharedStrings(const ZipArchive &zip, const QString &part, QStringList *strings,
                       QString *error)
{
    QByteArray bytes;
    if (!ReadOptionalPart(zip, part, &bytes, error))
        return false;
    if (bytes.isEmpty())
        return true;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings->append(ReadStringItem(xml, QLatin1String("si")));
    }
    return !ParseXmlFailed(xml, part, error);
}

// For each cell style index: whether its number format shows a date.
bool ReadDateStyles(const ZipArchive &zip, const QString &part, QVector<bool> *dateStyles,
                    QString *error)
{
    QByteArray bytes;
    if (!ReadOptionalPart(zip, part, &bytes, error))
        return false;
    if (bytes.isEmpty())
        return true;
    QXmlStreamReader xml(bytes);
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                const QXmlStreamAttributes a = xml.attributes();
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyles->append(IsDateNumberFormat(id, codes.value(id)));
            }
        } else if (token == QXmlStreamReader::EndElement
                   && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return !ParseXmlFailed(xml, part, error);
}

// The largest sheet a workbook can have; a reference past it is refused
// before anything is sized by it.
constexpr qint64 kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

enum class Reference { Cell, Bad, Outside };

// A row number as written ("12"); Outside past the last sheet row.
Reference ParseRowNumber(QStringView digits, int *row)
{
    bool plain = !digits.isEmpty();
    qint64 r = 0;
    for (qsizetype d = 0; plain && d < digits.size(); ++d) {
        plain = digits.at(d) >= u'0' && digits.at(d) <= u'9';
        r = std::min(r * 10 + (digits.at(d).unicode() - u'0'), kSheetRows + 1);
    }
    if (!plain) { // anything but plain digits as Qt reads it
        bool ok = false;
        r = digits.toLongLong(&ok);
        if (!ok)
            return Reference::Bad;
    }
    if (r < 1)
        return Reference::Bad;
    if (r > kSheetRows)
        return Reference::Outside;
    *row = int(r);
    return Reference::Cell;
}

// "BC12" -> column 55, row 12.
Reference ParseCellReference(QStringView ref, int *row, int *column)
{
    int c = 0, i = 0;
    for (; i < ref.size(); ++i) {
        // ASCII first: QChar::toUpper costs a table lookup at every cell.
        const char16_t u = ref.at(i).unicode();
        const QChar ch = u >= u'a' && u <= u'z' ? QChar(u - (u'a' - u'A'))
                         : u < 0x80             ? QChar(u)
                                                : ref.at(i).toUpper();
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            break;
        c = std::min(c * 26 + (ch.unicode() - 'A' + 1), kSheetColumns + 1);
    }
    if (i == 0)
        return Reference::Bad;
    const Reference rowRead = ParseRowNumber(ref.mid(i), row);
    if (rowRead != Reference::Cell)
        return rowRead;
    if (c > kSheetColumns)
        return Reference::Outside;
    *column = c;
    return Reference::Cell;
}

// Where a cell past the sheet's end was found, as the file writes it.
struct OutsidePlace
{
    QString row;
    QString column;
};

struct SheetContext
{
    QStringList sharedStrings;
    QVector<bool> dateStyles;
    bool date1904 = false;
    QLocale locale;
};

// A whole number as writers store most cells ("42", "-7"): already the text
// NumberCellText would make of it, so it need not be converted at all.
bool IsPlainInteger(QStringView raw)
{
    const QStringView digits = raw.startsWith(u'-') ? raw.mid(1) : raw;
    if (digits.isEmpty() || digits.size() > 15 || (digits.front() == u'0' && raw.size() != 1))
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The value of a number's text. Plain ASCII forms take std::from_chars,
// much cheaper than QString::toDouble over a sheet's many cells and, like
// it, correctly rounded; anything else (spaces, overflow...) is left to Qt.
bool ReadNumber(const QString &raw, double *value)
{
    char ascii[64];
    const qsizetype size = raw.size();
    bool plain = size > 0 && size < qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < size; ++i) {
        const char16_t c = raw.at(i).unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E';
        ascii[i] = char(c);
    }
    if (plain) {
        const auto [end, status] = std::from_chars(ascii, ascii + size, *value);
        if (status == std::errc() && end == ascii + size)
            return true;
    }
    bool ok = false;
    *value = raw.toDouble(&ok);
    return ok;
}

QString NumberText(const QString &raw, int style, const SheetContext &context)
{
    const bool date =
        style >= 0 && style < context.dateStyles.size() && context.dateStyles.at(style);
    if (!date && IsPlainInteger(raw))
        return raw;
    double value = 0;
    if (!ReadNumber(raw, &value))
        return raw;
    if (date)
        return DateSerialCellText(value, context.date1904, context.locale);
    return NumberCellText(value, context.locale.decimalPoint().at(0));
}

QString IsoDateText(const QString &raw, const QLocale &locale)
{
    const QDateTime moment = QDateTime::fromString(raw, Qt::ISODate);
    if (!moment.isValid())
        return raw;
    const QTime time = moment.time();
    return DateTimeCellText(moment.date(), time, time != QTime(0, 0), locale);
}

enum class CellType { Number, SharedString, InlineString, Text, IsoDate };

// The t attribute of <c>; a missing or unknown one reads as a number.
CellType CellTypeOf(QStringView t)
{
    if (t == QLatin1String("s"))
        return CellType::SharedString;
    if (t == QLatin1String("inlineStr"))
        return CellType::InlineString;
    if (t == QLatin1String("str") || t == QLatin1String("e") || t == QLatin1String("b"))
        return CellType::Text;
    if (t == QLatin1String("d"))
        return CellType::IsoDate;
    return CellType::Number;
}

bool ReadCells(const ZipArchive &zip, const QString &part, const SheetContext &context,
               SheetCellsBuilder *builder, QString *error, OutsidePlace *outside)
{
    QByteArray bytes;
    if (!zip.Read(part, &bytes, error))
        return false;
    QXmlStreamReader xml(bytes);
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            const Reference read = r.isEmpty()          ? Reference::Cell
                                   : r.startsWith(u'-') ? Reference::Bad
                                                        : ParseRowNumber(r, &row);
            if (r.isEmpty())
                ++row;
            if (read == Reference::Bad)
                row = 0; // its cells count from row 1, as they always have
            if (read == Reference::Outside || row > kSheetRows) {
                *outside = {r.isEmpty() ? QString::number(row) : r.toString(), QStringLiteral("A")};
                return false;
            }
            column = 0;
            continue;
        }
        if (name != QLatin1String("c"))
            continue;
        int cellRow = row, cellColumn = column + 1;
        CellType type = CellType::Number;
        bool textResult = false;
        int style = -1;
        {
            // Not kept past this element: a copy held while the reader moves
            // on makes it copy its own list at every following element.
            const QXmlStreamAttributes a = xml.attributes();
            const auto ref = a.value(QLatin1String("r"));
            const Reference read =
                ref.isEmpty() ? Reference::Cell : ParseCellReference(ref, &cellRow, &cellColumn);
            if (read == Reference::Bad) {
                *error = QStringLiteral("%1: bad cell reference %2").arg(part, ref.toString());
                return false;
            }
            if (read == Reference::Outside || cellColumn > kSheetColumns) {
                qsizetype letters = 0;
                while (letters < ref.size() && ref.at(letters).isLetter())
                    ++letters;
                *outside = ref.isEmpty()
                               ? OutsidePlace{QString::number(cellRow), ColumnLetters(cellColumn)}
                               : OutsidePlace{ref.mid(letters).toString(),
                                              ref.left(letters).toString().toUpper()};
                return false;
            }
            type = CellTypeOf(a.value(QLatin1String("t")));
            textResult = a.value(QLatin1String("t")) == QLatin1String("str");
            if (a.hasAttribute(QLatin1String("s")))
                style = a.value(QLatin1String("s")).toInt();
        }
        if (cellRow < 1)
            cellRow = 1;
        row = cellRow;
        column = cellColumn;

        QString raw, inlineText;
        bool hasValue = false;
        bool hasFormula = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    raw = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = ReadStringItem(xml, QLatin1String("is"));
                } else if (xml.name() == QLatin1String("f")) {
                    hasFormula = true;
                    xml.skipCurrentElement();
                } else {
                    xml.skipCurrentElement();
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                break;
            }
        }

        QString text;
        if (type == CellType::InlineString) {
            text = inlineText;
        } else if (hasFormula && (!hasValue || (raw.isEmpty() && !textResult))) {
            // Saved by a program that does not calculate (no <v>, or an
            // empty one where only a text result may be empty): the value
            // is unknown, which is not the same as empty.
            builder->AddUncalculated(cellRow, cellColumn);
            continue;
        } else if (!hasValue) {
            continue; // a styled empty cell
        } else if (type == CellType::SharedString) {
            bool ok = false;
            const int index = raw.toInt(&ok);
            if (!ok || index < 0 || index >= context.sharedStrings.size()) {
                *error = QStringLiteral("%1: shared string %2 does not exist").arg(part, raw);
                return false;
            }
            text = context.sharedStrings.at(index);
        } else if (type == CellType::Text) {
            text = DecodeEscapes(raw);
        } else if (type == CellType::IsoDate) {
            text = IsoDateText(raw, context.locale);
        } else {
            text = NumberText(raw, style, context);
        }
        builder->Add(cellRow, cellColumn, text);
    }
    return !ParseXmlFailed(xml, part, error);
}

} // namespace

SheetReadResult ReadXlsxSheet(const QString &path, const QLocale &locale)
{
    ZipArchive zip;
    QString error;
    switch (zip.Open(path, &error)) {
    case ZipArchive::OpenResult::Ok:
        break;
    case ZipArchive::OpenResult::Unreadable:
        return SheetReadResult::Failure(SheetReadError::Unreadable, error);
    case ZipArchive::OpenResult::NotZip:
        return SheetReadResult::Failure(SheetReadError::Damaged, error);
    }
    WorkbookParts parts;
    SheetContext context;
    context.locale = locale;
    if (!FindParts(zip, &parts, &error)
        || !ReadSharedStrings(zip, parts.sharedStrings, &context.sharedStrings, &error)
        || !ReadDateStyles(zip, parts.styles, &context.dateStyles, &error))
        return SheetReadResult::Failure(SheetReadError::Damaged, error);
    context.date1904 = parts.date1904;
    SheetCellsBuilder builder;
    OutsidePlace outside;
    if (!ReadCells(zip, parts.sheet, context, &builder, &error, &outside)) {
        if (outside.row.isEmpty())
            return SheetReadResult::Failure(SheetReadError::Damaged, error);
        SheetReadResult result = SheetReadResult::Failure(
            SheetReadError::OutsideSheet, QStringLiteral("%1: cell %2%3 lies outside any sheet")
                                              .arg(parts.sheet, outside.column, outside.row));
        result.placeRow = outside.row;
        result.placeColumn = outside.column;
        return result;
    }
    SheetReadResult result;
    result.sheet = builder.Build();
    return result;
}

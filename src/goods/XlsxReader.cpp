/*
 * Reads the cells of one worksheet of an .xlsx workbook into a sheet of text. ReadXlsxSheet opens
 * the zip, and FindParts follows the package relationships to the workbook and then, through the
 * workbook's own relationships, to the shared strings, the styles and the sheet at the active tab.
 * Shared strings and date styles are read whole into a SheetContext first, since every cell is
 * turned into text against them as CellsReader streams the sheet into a SheetCellsBuilder. Cells
 * without a reference take their place from the current row and column. A reference past the
 * largest sheet fails as OutsideSheet with its place; any other fault fails as Damaged.
 */
#include "goods/XlsxReader.h"

#include "goods/CellText.h"
#include "goods/SheetCellsBuilder.h"
#include "goods/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "goods/CutCellText.h"
#include "goods/SharedStringTable.h"
#include "goods/XmlPartStream.h"

#include <algorithm>
#include <charconv>

namespace {

struct Relationship
{
    QString type;
    QString target; // part name inside the zip, without a leading "/"
};

// The parts FindParts finds, as names inside the zip; a name stays empty for an optional part the
// workbook does not name.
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
    // Only what follows the last slash of the type URI is compared, so "…/officeDocument" matches
    // whatever URI comes before it.
    return type.endsWith(QLatin1Char('/') + kind);
}

// A relationship target taken against the folder of the part that owns it;
// "/xl/..." names the part from the root of the zip.
QString ResolveTarget(const QString &ownerFolder, const QString &target)
{
    // With an empty owner folder, as for _rels/.rels, "xl/workbook.xml" becomes "/xl/workbook.xml"
    // and is then stripped back to "xl/workbook.xml"; "../media/a.png" from "xl/worksheets"
    // becomes "xl/media/a.png".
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
    // "xl/workbook.xml" gives "xl"; a part at the zip's root gives an empty folder.
    return slash < 0 ? QString() : part.left(slash);
}

QString RelsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; for a root part the slash index is -1,
    // so the result starts with "_rels/".
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
           + QStringLiteral(".rels");
}

// The r:id of <sheet>, whichever prefix the writer gave the namespace.
QString RelationshipIdAttribute(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        // Only an id in some namespace counts; an id attribute without a namespace is passed over.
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
            // External targets lie outside the package, so they are left out of the map.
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
    // The workbook's relationships sit beside it, and their targets are resolved against its
    // folder.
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
    // One pass over the workbook collects the 1904 flag, the active tab and the r:id of every
    // <sheet> in document order, which is the order activeTab indexes.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("workbookPr")) {
            const auto value = xml.attributes().value(QLatin1String("date1904"));
            parts->date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (name == QLatin1String("workbookView") && activeTab < 0) {
            // Only the first <workbookView> with a non-negative activeTab is taken; a missing
            // attribute reads as 0, the first sheet.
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
    // No workbookView, or an activeTab that names no sheet, falls back to the first: with 3
    // sheets, activeTab 5 reads sheet 1.
    if (activeTab < 0 || activeTab >= sheetIds.size())
        activeTab = 0;
    // The chosen sheet's id must be one of the workbook's relationships, whose target is the
    // worksheet part read later.
    const auto rel = bookRels.constFind(sheetIds.at(activeTab));
    if (rel == bookRels.constEnd()) {
        *error = QStringLiteral("sheet %1 has no part").arg(activeTab + 1);
        return false;
    }
    parts->sheet = rel->target;
    return true;
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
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
        // Four hex digits always fit one UTF-16 unit, so "_x000D_" becomes U+000D. A "_x" not
        // followed by four hex digits and "_" stays as it is.
        out += QChar(match.capturedView(1).toUShort(nullptr, 16));
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// Shared strings and styles are optional parts: without one, bytes stay empty.
bool ReadOptionalPart(const ZipArchive &zip, const QString &part, QByteArray *bytes, QString *error)
{
    // Short-circuits: an empty name, or a part the zip lacks, counts as success with nothing read.
    return part.isEmpty() || !zip.Contains(part) || zip.Read(part, bytes, error);
}

// The text of <si> or <is>: plain <t>, or the <t> of every rich run; the
// phonetic hints (<rPh>) are not part of the value. Fed the tokens inside
// the item; Done() once its end has come.
class StringItemReader
{
public:
    void Begin(std::string_view end)
    {
        m_end = end;
        m_text.Clear();
        m_phonetic = 0;
        m_inText = false;
        m_open = true;
    }
    bool Open() const { return m_open; }
    // False for an element inside <t>, which holds text only.
    bool Start(std::string_view name)
    {
        if (m_inText)
            return false;
        // <rPh> elements may nest, so they are counted; a <t> inside any of them is not taken as
        // text.
        if (name == "rPh")
            ++m_phonetic;
        else if (name == "t" && m_phonetic == 0)
            m_inText = true;
        return true;
    }
    void End(std::string_view name)
    {
        // <t> holds no elements, so any end while inside it closes it.
        if (m_inText)
            m_inText = false;
        else if (name == "rPh")
            --m_phonetic;
        else if (name == m_end)
            m_open = false;
    }
    void Characters(std::string_view text)
    {
        if (m_inText)
            m_text.Append(text);
    }
    const std::string &Text() const { return m_text.Text(); }

private:
    std::string_view m_end;
    CutCellText m_text;
    int m_phonetic = 0;
    bool m_inText = false;
    bool m_open = false;
};

const QString kTextWithElement = QStringLiteral("an element inside a text");

class SharedStringsReader : public XmlPartHandler
{
public:
    explicit SharedStringsReader(SharedStringTable *table) : m_table(table) {}

    void StartElement(std::string_view name, const char **) override
    {
        // Outside an item only <si> starts one; <sst> and any other element around the items are
        // ignored.
        if (!m_item.Open()) {
            if (name == "si")
                m_item.Begin("si");
        } else if (!m_item.Start(name)) {
            Fail(kTextWithElement);
        }
    }
    void EndElement(std::string_view name) override
    {
        if (!m_item.Open())
            return;
        m_item.End(name);
        // Strings are added in the order their <si> items close, so a cell's index i names the
        // i-th item.
        if (!m_item.Open() && !m_table->Add(m_item.Text()))
            Fail(QStringLiteral("more shared strings than any workbook holds"));
    }
    void Characters(std::string_view text) override { m_item.Characters(text); }

private:
    SharedStringTable *m_table;
    StringItemReader m_item;
};

bool ReadSharedStrings(const ZipArchive &zip, const QString &part, SharedStringTable *strings,
                       QString *error)
{
    if (part.isEmpty() || !zip.Contains(part))
        return true;
    SharedStringsReader reader(strings);
    return StreamXmlPart(zip, part, &reader, error);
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
    // Custom number formats by id; a built-in id not listed here is judged by its id alone, with
    // an empty code.
    QHash<int, QString> codes;
    // Only the <xf> elements of <cellXfs> are cell styles; those of <cellStyleXfs> must not shift
    // the indexes.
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
                // One entry per <xf>, in order, so an entry's index is the style s that a <c>
                // names. Because the file is read in one pass, a <numFmt> counts only when it
                // comes before <cellXfs>.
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

// Bad means the text is no reference; Outside means a well-formed one past the largest sheet,
// which is reported with its place.
enum class Reference { Cell, Bad, Outside };

// A row number as written ("12"); Outside past the last sheet row.
Reference ParseRowNumber(QStringView digits, int *row)
{
    bool plain = !digits.isEmpty();
    qint64 r = 0;
    for (qsizetype d = 0; plain && d < digits.size(); ++d) {
        plain = digits.at(d) >= u'0' && digits.at(d) <= u'9';
        // Clamped at kSheetRows + 1, so "99999999999" stops at 1048577 and reads as Outside
        // instead of overflowing.
        r = std::min(r * 10 + (digits.at(d).unicode() - u'0'), kSheetRows + 1);
    }
    if (!plain) { // anything but plain digits as Qt reads it
        bool ok = false;
        // Other forms are left to Qt's reading; a number it cannot read, even one that is merely
        // too large, is Bad rather than Outside.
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
        // Base 26 with A as 1: "BC" is 2 × 26 + 3 = 55, "XFD" is 16384, and "XFE" clamps to 16385,
        // which is Outside.
        c = std::min(c * 26 + (ch.unicode() - 'A' + 1), kSheetColumns + 1);
    }
    if (i == 0)
        return Reference::Bad;
    // The row is read first, so a bad row makes the whole reference Bad even when the column is
    // also too far.
    const Reference rowRead = ParseRowNumber(ref.mid(i), row);
    if (rowRead != Reference::Cell)
        return rowRead;
    if (c > kSheetColumns)
        return Reference::Outside;
    *column = c;
    return Reference::Cell;
}

// "B12" as writers give it, read without converting it to UTF-16; false for
// anything else, which takes the general way above.
bool ReadPlainReference(std::string_view ref, int *row, int *column)
{
    std::size_t i = 0;
    int c = 0;
    // At most three letters, so "ZZZ" (18278) is the largest column this can build, and it cannot
    // overflow.
    for (; i < ref.size() && i < 3; ++i) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - ('a' - 'A'));
        if (ch < 'A' || ch > 'Z')
            break;
        c = c * 26 + (ch - 'A' + 1);
    }
    // Also refuses letters with no digits, more than 7 digits (so r stays within int) and a column
    // past XFD; each refused text goes on to StartOddCell, which reports it.
    if (i == 0 || i == ref.size() || ref.size() - i > 7 || c > kSheetColumns)
        return false;
    int r = 0;
    for (std::size_t d = i; d < ref.size(); ++d) {
        if (ref[d] < '0' || ref[d] > '9')
            return false;
        r = r * 10 + (ref[d] - '0');
    }
    if (r < 1 || r > kSheetRows)
        return false;
    *row = r;
    *column = c;
    return true;
}

// Where a cell past the sheet's end was found, as the file writes it.
struct OutsidePlace
{
    // The row as the file writes it, or as counted when the file wrote none; ReadXlsxSheet takes a
    // non-empty row to mean a place was found.
    QString row;
    QString column;
};

// Everything each cell is turned into text against. It is read whole before the sheet, and
// CellsReader holds it by reference, so it must outlive the reader.
struct SheetContext
{
    SharedStringTable sharedStrings;
    QVector<bool> dateStyles;
    bool date1904 = false;
    QLocale locale;
};

// A whole number as writers store most cells ("42", "-7"): already the text
// NumberCellText would make of it, so it need not be converted at all.
bool IsPlainInteger(std::string_view raw)
{
    const std::string_view digits = raw.substr(raw.size() > 0 && raw.front() == '-' ? 1 : 0);
    // At most 15 digits, so the value is exact in a double. A leading zero is refused except in
    // "0" itself: "007" and "-0" take the general way, while "-7" does not.
    if (digits.empty() || digits.size() > 15 || (digits.front() == '0' && raw.size() != 1))
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a number's text. Plain ASCII forms take std::from_chars,
// much cheaper than QString::toDouble over a sheet's many cells and, like
// it, correctly rounded; anything else (spaces, overflow...) is left to Qt.
bool ReadNumber(std::string_view raw, double *value)
{
    // Only digits, '.', '-', 'e' and 'E', under 64 characters; a '+' or a space sends the text to
    // Qt.
    const bool plain =
        !raw.empty() && raw.size() < 64 && std::all_of(raw.begin(), raw.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E';
        });
    if (plain) {
        const auto [end, status] = std::from_chars(raw.data(), raw.data() + raw.size(), *value);
        // from_chars must take the whole text; a partial read or an out-of-range value such as
        // "1e400" also falls to Qt.
        if (status == std::errc() && end == raw.data() + raw.size())
            return true;
    }
    bool ok = false;
    *value = FromUtf8(raw).toDouble(&ok);
    return ok;
}

bool IsDateStyle(int style, const SheetContext &context)
{
    return style >= 0 && style < context.dateStyles.size() && context.dateStyles.at(style);
}

QString NumberText(std::string_view raw, int style, const SheetContext &context)
{
    const bool date = IsDateStyle(style, context);
    // A date-styled integer is a serial day number, so it is never kept as its digits.
    if (!date && IsPlainInteger(raw))
        return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    double value = 0;
    // A value that neither reader takes stays as the file wrote it.
    if (!ReadNumber(raw, &value))
        return FromUtf8(raw);
    if (date)
        return DateSerialCellText(value, context.date1904, context.locale);
    return NumberCellText(value, context.locale.decimalPoint().at(0));
}

QString IsoDateText(const QString &raw, const QLocale &locale)
{
    // A text that is not an ISO date stays as written; a time of midnight is not shown.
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

// A short ASCII attribute value seen as UTF-16 without allocating (cell
// references, types, styles); anything else is converted.
class AttributeText
{
public:
    // Only texts of up to 32 ASCII bytes use the buffer; longer or non-ASCII ones are decoded into
    // m_owned. An empty text gives an empty view.
    explicit AttributeText(std::string_view utf8)
    {
        bool ascii = utf8.size() <= std::size(m_buffer);
        for (std::size_t i = 0; ascii && i < utf8.size(); ++i) {
            ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
            m_buffer[i] = char16_t(utf8[i]);
        }
        if (ascii) {
            m_view = QStringView(m_buffer, qsizetype(utf8.size()));
        } else {
            m_owned = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            m_view = m_owned;
        }
    }
    // The view may point into this object's own buffer, so a copy would point into the other
    // object's; no view may outlive its object either.
    AttributeText(const AttributeText &) = delete;
    AttributeText &operator=(const AttributeText &) = delete;
    QStringView View() const { return m_view; }

private:
    char16_t m_buffer[32];
    QString m_owned;
    QStringView m_view;
};

class CellsReader : public XmlPartHandler
{
public:
    CellsReader(const SheetContext &context, SheetCellsBuilder *builder, OutsidePlace *outside)
        : m_context(context), m_builder(builder), m_outside(outside)
    {
    }

    // m_depth counts every element, skipped ones included, so each end matches its start. Inside a
    // skipped element nothing else is looked at, and inside <v> no element may come. An open
    // string item, then an open cell, take what arrives before <row> and <c> are looked for.
    void StartElement(std::string_view name, const char **attributes) override
    {
        ++m_depth;
        if (m_skipTo > 0)
            return;
        if (m_inValue) {
            Fail(kTextWithElement);
        } else if (m_item.Open()) {
            if (!m_item.Start(name))
                Fail(kTextWithElement);
        } else if (m_cellDepth > 0) {
            StartInCell(name);
        } else if (name == "row") {
            StartRow(attributes);
        } else if (name == "c") {
            StartCell(attributes);
        }
    }

    void EndElement(std::string_view name) override
    {
        const int depth = m_depth--;
        if (m_skipTo > 0) {
            if (depth == m_skipTo)
                m_skipTo = 0;
            return;
        }
        // <v> may hold no element, so the next end is its own.
        if (m_inValue) {
            m_inValue = false;
        } else if (m_item.Open()) {
            m_item.End(name);
            if (!m_item.Open())
                m_inline = m_item.Text();
        } else if (depth == m_cellDepth) {
            m_cellDepth = 0;
            EndCell();
        }
    }

    void Characters(std::string_view text) override
    {
        if (m_inValue)
            m_raw.Append(text);
        else if (m_item.Open())
            m_item.Characters(text);
    }

private:
    void StartRow(const char **attributes)
    {
        const AttributeText r(Attribute(attributes, "r"));
        const QStringView view = r.View();
        // A row with no r follows the previous one; an r starting with '-' is Bad at once.
        const Reference read = view.isEmpty()          ? Reference::Cell
                               : view.startsWith(u'-') ? Reference::Bad
                                                       : ParseRowNumber(view, &m_row);
        if (view.isEmpty())
            ++m_row;
        if (read == Reference::Bad)
            m_row = 0; // its cells count from row 1, as they always have
        // Also catches counting past the last row: an r-less <row> after row 1048576 becomes
        // 1048577. Its place is then that number with column A.
        if (read == Reference::Outside || m_row > kSheetRows) {
            *m_outside = {view.isEmpty() ? QString::number(m_row) : view.toString(),
                          QStringLiteral("A")};
            Fail(QStringLiteral("a row outside any sheet"));
            return;
        }
        m_column = 0;
    }

    void StartCell(const char **attributes)
    {
        // The defaults for a cell with no usable reference: the current row and the column after
        // the last cell.
        m_cellRow = m_row;
        m_cellColumn = m_column + 1;
        const std::string_view refText = Attribute(attributes, "r");
        // ReadPlainReference writes row and column only when it succeeds, so the defaults stand
        // for the general way.
        if (refText.empty() || !ReadPlainReference(refText, &m_cellRow, &m_cellColumn))
            StartOddCell(refText);
        // After StartOddCell has called Fail, this cell is not set up.
        if (Failed())
            return;
        const std::string_view t = Attribute(attributes, "t");
        m_type = t.empty() ? CellType::Number : CellTypeOf(AttributeText(t).View());
        // Only a "str" formula result may be empty and still count as a value; EndCell relies on
        // this.
        m_textResult = t == "str";
        bool styled = false;
        const std::string_view s = Attribute(attributes, "s", &styled);
        m_style = styled ? AttributeText(s).View().toInt() : -1;
        if (m_cellRow < 1)
            m_cellRow = 1;
        m_row = m_cellRow;
        m_column = m_cellColumn;
        // EndElement closes the cell when an element ends at this same depth.
        m_cellDepth = m_depth;
        m_raw.Clear();
        m_inline.clear();
        m_hasValue = false;
        m_hasFormula = false;
    }

    // A cell without a reference, or with one in any other form.
    void StartOddCell(std::string_view refText)
    {
        const AttributeText ref(refText);
        const QStringView view = ref.View();
        // An empty reference keeps the defaults set in StartCell.
        const Reference read =
            view.isEmpty() ? Reference::Cell : ParseCellReference(view, &m_cellRow, &m_cellColumn);
        if (read == Reference::Bad) {
            Fail(QStringLiteral("bad cell reference %1").arg(view.toString()));
            return;
        }
        // The second test catches counting past the last column, as for a 16385th cell without a
        // reference in one row.
        if (read == Reference::Outside || m_cellColumn > kSheetColumns) {
            qsizetype letters = 0;
            // The written reference is split after its leading letters: "xfe1" gives row "1" and
            // column "XFE".
            while (letters < view.size() && view.at(letters).isLetter())
                ++letters;
            *m_outside = view.isEmpty()
                             ? OutsidePlace{QString::number(m_cellRow), ColumnLetters(m_cellColumn)}
                             : OutsidePlace{view.mid(letters).toString(),
                                            view.left(letters).toString().toUpper()};
            Fail(QStringLiteral("a cell outside any sheet"));
        }
    }

    void StartInCell(std::string_view name)
    {
        if (name == "v") {
            m_raw.Clear();
            m_inValue = true;
            m_hasValue = true;
        } else if (name == "is") {
            m_item.Begin("is");
        } else {
            m_hasFormula = m_hasFormula || name == "f";
            // <f> and any other element of the cell are skipped whole, children included; only
            // whether an <f> came is kept.
            m_skipTo = m_depth;
        }
    }

    void EndCell()
    {
        const std::string_view raw = m_raw.Text();
        // An inline string's text is taken whatever else the cell holds, a formula included.
        if (m_type == CellType::InlineString) {
            AddText(m_inline);
        } else if (m_hasFormula && (!m_hasValue || (raw.empty() && !m_textResult))) {
            // Saved by a program that does not calculate (no <v>, or an
            // empty one where only a text result may be empty): the value
            // is unknown, which is not the same as empty.
            m_builder->AddUncalculated(m_cellRow, m_cellColumn);
        } else if (!m_hasValue) {
            return; // a styled empty cell
        } else if (m_type == CellType::SharedString) {
            int index = -1;
            const char *end = raw.data() + raw.size();
            const auto read = std::from_chars(raw.data(), end, index);
            bool ok = !raw.empty() && read.ec == std::errc() && read.ptr == end;
            if (!ok) // anything but plain digits as Qt reads it
                index = FromUtf8(raw).toInt(&ok);
            // The index must name an added string: with 3 strings, index 3 fails.
            if (!ok || index < 0 || index >= m_context.sharedStrings.Size()) {
                Fail(QStringLiteral("shared string %1 does not exist").arg(FromUtf8(raw)));
                return;
            }
            AddText(m_context.sharedStrings.At(index));
        } else if (m_type == CellType::Text) {
            AddText(raw);
        } else if (m_type == CellType::IsoDate) {
            m_builder->Add(m_cellRow, m_cellColumn, IsoDateText(FromUtf8(raw), m_context.locale));
        } else if (IsPlainInteger(raw) && !IsDateStyle(m_style, m_context)) {
            // Already the text NumberCellText would make of it.
            m_builder->AddUtf8(m_cellRow, m_cellColumn, raw);
        } else {
            // Decimals, exponents and date-styled numbers go here; the cell holds whatever text
            // NumberText gives.
            m_builder->Add(m_cellRow, m_cellColumn, NumberText(raw, m_style, m_context));
        }
        // Checked after each added cell, uncalculated ones included.
        CheckHeld();
    }

    // A text of the file: its bytes go to the sheet as they are, unless
    // escapes in it need decoding.
    void AddText(std::string_view utf8)
    {
        // Without "_x" no escape can be in the text, so its bytes are added as they are.
        if (utf8.find("_x") == std::string_view::npos)
            m_builder->AddUtf8(m_cellRow, m_cellColumn, utf8);
        else
            m_builder->Add(m_cellRow, m_cellColumn, DecodeEscapes(FromUtf8(utf8)));
    }

    void CheckHeld()
    {
        if (m_builder->Full())
            Fail(QStringLiteral("more cells than any sheet holds"));
    }

    const SheetContext &m_context;
    SheetCellsBuilder *m_builder;
    OutsidePlace *m_outside;
    int m_depth = 0;
    int m_skipTo = 0;    // the depth of an element skipped whole, 0 for none
    int m_cellDepth = 0; // the depth of the open <c>, 0 outside any
    int m_row = 0;
    int m_column = 0;
    // The open cell.
    int m_cellRow = 0;
    int m_cellColumn = 0;
    CellType m_type = CellType::Number;
    bool m_textResult = false;
    int m_style = -1;
    CutCellText m_raw;
    bool m_inValue = false;
    StringItemReader m_item;
    std::string m_inline;
    bool m_hasValue = false;
    bool m_hasFormula = false;
};

bool ReadCells(const ZipArchive &zip, const QString &part, const SheetContext &context,
               SheetCellsBuilder *builder, QString *error, OutsidePlace *outside)
{
    CellsReader reader(context, builder, outside);
    return StreamXmlPart(zip, part, &reader, error);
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
    // These run in this order, each only if the one before succeeded: the parts must be known
    // before the shared strings and styles are read, and all three must be done before the cells.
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
        // The message names the part and the cell as written, such as XFE1, whose row and column
        // also go with the result.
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

#include "goods/CsvReader.h"

#include "goods/CsvText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The largest sheet a workbook can have; the CSV import holds to the same.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

const char kBom[] = "\xEF\xBB\xBF";

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The delimiter found most often outside quotes in the first non-empty line;
// ties go to ";", then tab. A line without any is one column, read with ";".
char FindDelimiter(const char *data, qsizetype begin, qsizetype size)
{
    qsizetype i = begin;
    while (i < size && IsLineEnd(data[i]))
        ++i;
    std::array<qsizetype, 3> counts{}; // ';', '\t', ','
    bool quoted = false;
    for (; i < size && (quoted || !IsLineEnd(data[i])); ++i) {
        const char c = data[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ';')
            ++counts[0];
        else if (!quoted && c == '\t')
            ++counts[1];
        else if (!quoted && c == ',')
            ++counts[2];
    }
    if (counts[2] > counts[0] && counts[2] > counts[1])
        return ',';
    return counts[1] > counts[0] ? '\t' : ';';
}

class CsvParser
{
public:
    CsvParser(const char *data, qsizetype size, CsvEncoding encoding, qsizetype badByte)
        : m_data(data), m_size(size), m_encoding(encoding), m_badByte(badByte)
    {
    }

    SheetReadResult Parse(qsizetype begin)
    {
        const char delimiter = FindDelimiter(m_data, begin, m_size);
        for (const char stop : {delimiter, '\r', '\n', '"'})
            m_stops[static_cast<unsigned char>(stop)] = true;
        // About one field in 16 bytes for a catalogue: a few reallocations at most.
        m_fields.reserve(std::size_t(m_size / 16 + 16));
        qsizetype i = begin;
        while (i < m_size) {
            if (!Field(&i, delimiter))
                return m_result;
            if (i >= m_size)
                break;
            const char c = m_data[i++];
            if (c == delimiter) {
                ++m_column;
                continue;
            }
            if (c == '\r' && i < m_size && m_data[i] == '\n')
                ++i;
            ++m_row;
            m_column = 1;
        }
        m_result.sheet = Cells();
        return m_result;
    }

private:
    // One field from *i up to its delimiter, line end or the end of the data.
    bool Field(qsizetype *i, char delimiter)
    {
        qsizetype begin = *i;
        qsizetype end = begin;
        bool doubled = false;
        if (begin < m_size && m_data[begin] == '"') {
            ++begin;
            qsizetype at = begin;
            for (;;) {
                const void *quote =
                    at < m_size ? std::memchr(m_data + at, '"', size_t(m_size - at)) : nullptr;
                if (!quote)
                    return Fail(SheetReadError::StrayQuote); // never closed
                at = static_cast<const char *>(quote) - m_data;
                if (at + 1 < m_size && m_data[at + 1] == '"') {
                    doubled = true;
                    at += 2;
                    continue;
                }
                break;
            }
            end = at;
            *i = at + 1;
            if (*i < m_size && m_data[*i] != delimiter && !IsLineEnd(m_data[*i]))
                return Fail(SheetReadError::StrayQuote); // text after the closing quote
        } else {
            while (end < m_size && !m_stops[static_cast<unsigned char>(m_data[end])])
                ++end;
            if (end < m_size && m_data[end] == '"')
                return Fail(SheetReadError::StrayQuote); // a quote inside a bare value
            *i = end;
        }
        if (m_badByte >= begin && m_badByte < end) {
            m_result.textEncoding = CsvEncodingName(m_encoding);
            return Fail(SheetReadError::BadCharacter);
        }
        if (end == begin)
            return true;
        if (m_row > kSheetRows || m_column > kSheetColumns) {
            m_result.error = SheetReadError::OutsideSheet;
            m_result.placeRow = QString::number(m_row);
            m_result.placeColumn = ColumnLetters(m_column);
            return false;
        }
        // A field seven or more columns right of the leftmost so far is never
        // read: it only widens the range.
        if (m_column < m_left + SheetCells::kKeptColumns)
            m_fields.push_back({m_row, m_column, begin, end, doubled});
        m_top = std::min(m_top, m_row);
        m_left = std::min(m_left, m_column);
        m_bottom = std::max(m_bottom, m_row);
        m_right = std::max(m_right, m_column);
        return true;
    }

    // The used range, and the texts of its first kKeptColumns columns. The
    // fields came in row order, left to right, so the rows need no sorting;
    // only the texts the import reads are decoded, all into one buffer that
    // the cells view: a catalogue has hundreds of thousands of them.
    SheetCells Cells() const
    {
        SheetCells sheet;
        if (m_fields.empty())
            return sheet;
        sheet.firstRow = m_top;
        sheet.firstColumn = m_left;
        sheet.rowCount = m_bottom - m_top + 1;
        sheet.columnCount = m_right - m_left + 1;
        sheet.rows.reserve(std::min(qsizetype(sheet.rowCount), qsizetype(m_fields.size())));
        // A byte never decodes to more than one UTF-16 unit.
        qsizetype units = 0;
        for (const FieldSpan &field : m_fields) {
            if (field.column - m_left < SheetCells::kKeptColumns)
                units += field.end - field.begin;
        }
        sheet.texts = QString(units, Qt::Uninitialized);
        // Each record's kept cells, up to its last kept one, in one array.
        struct Record
        {
            std::size_t first, next; // its fields
            int width;
        };
        std::vector<Record> records;
        qsizetype cellCount = 0;
        const std::size_t count = m_fields.size();
        for (std::size_t first = 0; first < count;) {
            const int row = m_fields[first].row;
            std::size_t next = first;
            int width = 0;
            for (; next < count && m_fields[next].row == row; ++next) {
                const int column = m_fields[next].column - m_left;
                if (column < SheetCells::kKeptColumns)
                    width = std::max(width, column + 1);
            }
            if (width > 0) {
                records.push_back({first, next, width});
                cellCount += width;
            }
            first = next;
        }
        QVector<QString> cells(cellCount);
        QString *cell = cells.data();
        QChar *out = sheet.texts.data();
        qsizetype at = 0;
        for (const Record &record : records) {
            for (std::size_t f = record.first; f < record.next; ++f) {
                const int column = m_fields[f].column - m_left;
                if (column >= SheetCells::kKeptColumns)
                    continue;
                QChar *const begin = out;
                out = Decode(m_fields[f], begin);
                cell[at + column] = QString::fromRawData(begin, out - begin);
            }
            sheet.rows.append(
                SheetCells::Row{m_fields[record.first].row - m_top, {cells, at, record.width}});
            at += record.width;
        }
        return sheet;
    }

private:
    struct FieldSpan
    {
        int row;
        int column;
        qsizetype begin;
        qsizetype end;
        bool doubled; // holds "" for a quote
    };

    // The field's text written at out; the end of what was written.
    QChar *Decode(const FieldSpan &field, QChar *out) const
    {
        QChar *const end =
            CsvText::DecodeTo(m_data + field.begin, field.end - field.begin, m_encoding, out);
        if (!field.doubled)
            return end;
        // Each "" becomes one quote, in place.
        QChar *kept = out;
        for (const QChar *c = out; c < end; ++c) {
            *kept++ = *c;
            if (*c == QLatin1Char('"') && c + 1 < end && c[1] == QLatin1Char('"'))
                ++c;
        }
        return kept;
    }

    bool Fail(SheetReadError error)
    {
        m_result.error = error;
        m_result.faultRow = m_row;
        m_result.faultColumn = m_column;
        return false;
    }

    const char *m_data;
    qsizetype m_size;
    CsvEncoding m_encoding;
    qsizetype m_badByte;
    // The bytes that end a bare value: the delimiter, a line end, and a
    // quote, which has no place in one.
    std::array<bool, 256> m_stops{};
    int m_row = 1;
    int m_column = 1;
    // The non-empty fields, and the rectangle holding them.
    std::vector<FieldSpan> m_fields;
    int m_top = kSheetRows + 1;
    int m_left = kSheetColumns + 1;
    int m_bottom = 0;
    int m_right = 0;
    SheetReadResult m_result;
};

} // namespace

SheetReadResult ReadCsvBytes(const QByteArray &bytes, CsvEncoding encoding)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    if (std::memchr(data, '\0', size_t(size)))
        return SheetReadResult::Failure(SheetReadError::NotText, QStringLiteral("NUL bytes"));
    const bool bom = bytes.startsWith(kBom);
    qsizetype begin = 0;
    if (bom && encoding != CsvEncoding::Windows1251)
        begin = 3;
    qsizetype badByte = -1;
    if (encoding == CsvEncoding::Detect) {
        badByte = CsvText::FirstBadByte(data + begin, size - begin, CsvEncoding::Utf8);
        encoding = bom || badByte < 0 ? CsvEncoding::Utf8 : CsvEncoding::Windows1251;
        if (encoding == CsvEncoding::Windows1251)
            badByte = CsvText::FirstBadByte(data + begin, size - begin, encoding);
    } else {
        badByte = CsvText::FirstBadByte(data + begin, size - begin, encoding);
    }
    if (badByte >= 0)
        badByte += begin;
    return CsvParser(data, size, encoding, badByte).Parse(begin);
}

SheetReadResult ReadCsvSheet(const QString &path, CsvEncoding encoding)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return SheetReadResult::Failure(SheetReadError::Unreadable, file.errorString());
    if (file.size() > kCsvFileLimit)
        return SheetReadResult::Failure(SheetReadError::TooLarge,
                                        QStringLiteral("%1 bytes").arg(file.size()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return SheetReadResult::Failure(SheetReadError::Unreadable, file.errorString());
    if (bytes.size() > kCsvFileLimit) // grew since its size was asked
        return SheetReadResult::Failure(SheetReadError::TooLarge, QStringLiteral("grew"));
    return ReadCsvBytes(bytes, encoding);
}

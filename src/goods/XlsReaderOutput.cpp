/*
 * Decodes the .xls reader's framed output into a sheet. Feed cuts the bytes that have arrived into
 * whole frames for TakeFrame and keeps only an incomplete tail in m_pending for the next call.
 * TakeFrame checks each frame's place and size, turns cell values into text with the locale and
 * adds them to the SheetCellsBuilder. The first fault that it or Feed finds is kept in m_fault and
 * stops all decoding. Finish, called once the output is over, makes a fault, a cut frame or a
 * missing End or Failure frame Damaged, passes a Failure frame's error on, or builds the sheet.
 */
#include "goods/XlsReaderOutput.h"

#include "goods/CellText.h"
#include "goods/XlsReaderFrames.h"

#include <QDate>
#include <QTime>

#include <cstring>

namespace {

namespace F = XlsReaderFrames;

// The largest sheet a workbook can hold; a cell beyond it is a broken answer.
constexpr quint32 kMaxRows = 1048576;
constexpr quint32 kMaxColumns = 16384;

// Reads `size` bytes as an unsigned little-endian number, last byte first: the bytes 01 02 give
// 0x0201, that is 513.
quint64 Number(const char *bytes, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

// FreeXL hands dates over as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
QString DateCellText(F::CellType type, const QString &text, const QLocale &locale)
{
    if (type == F::Time)
        return text;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return text;
    // A DateTime's time follows the date and a space, at characters 11 to 18; a plain Date is
    // taken as midnight.
    const QTime time = type == F::DateTime
                           ? QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"))
                           : QTime(0, 0);
    // The time is shown only when it was read and is not midnight, so a DateTime at 00:00:00 shows
    // as a date alone.
    return DateTimeCellText(date, time, time.isValid() && time != QTime(0, 0), locale);
}

// False when the value does not fit its type.
bool CellText(F::CellType type, const char *value, int size, const QLocale &locale, QString *text)
{
    switch (type) {
    case F::Int:
        if (size != 4)
            return false;
        *text = QString::number(qint32(quint32(Number(value, 4))));
        return true;
    case F::Double: {
        if (size != 8)
            return false;
        const quint64 bits = Number(value, 8);
        double number = 0;
        // The bits are assembled from little-endian bytes first, so the double comes out the same
        // on any host.
        memcpy(&number, &bits, sizeof number);
        *text = NumberCellText(number, locale.decimalPoint().at(0));
        return true;
    }
    case F::Text:
        *text = QString::fromUtf8(value, size);
        return true;
    case F::Date:
    case F::DateTime:
    case F::Time:
        *text = DateCellText(type, QString::fromUtf8(value, size), locale);
        return true;
    }
    return false;
}

SheetReadError FailureError(quint8 kind)
{
    switch (kind) {
    case F::Unreadable:
        return SheetReadError::Unreadable;
    case F::Damaged:
        return SheetReadError::Damaged;
    case F::Encrypted:
        return SheetReadError::Encrypted;
    }
    // None stands for an unknown kind, which TakeFrame treats as a fault.
    return SheetReadError::None;
}

} // namespace

void XlsReaderOutputDecoder::Feed(const QByteArray &bytes)
{
    if (m_fault || bytes.isEmpty())
        return;
    // Whole frames are read where they arrived; only a cut one waits in m_pending.
    if (!m_pending.isEmpty())
        m_pending += bytes;
    const QByteArray &data = m_pending.isEmpty() ? bytes : m_pending;
    qsizetype at = 0;
    while (!m_fault && data.size() - at >= F::kHeaderSize) {
        if (Terminated()) {
            m_fault = "bytes after the end";
            break;
        }
        const quint64 length = Number(data.constData() + at + 1, 4);
        // A length larger than what has come leaves the frame waiting; when fed from ReadXlsSheet,
        // the output limit bounds how much can wait.
        if (length > quint64(data.size() - at - F::kHeaderSize))
            break; // the rest of the frame is still to come
        TakeFrame(quint8(data.at(at)), data.constData() + at + F::kHeaderSize, int(length));
        at += F::kHeaderSize + qsizetype(length);
    }
    // The loop stops checking once fewer than a header's 5 bytes are left, so a short tail after
    // End or Failure is caught here.
    if (!m_fault && Terminated() && at < data.size())
        m_fault = "bytes after the end";
    // Only an incomplete frame is kept; after a fault nothing is kept, since Feed ignores all
    // later bytes.
    m_pending = m_fault ? QByteArray() : data.mid(at);
}

void XlsReaderOutputDecoder::TakeFrame(quint8 tag, const char *payload, int size)
{
    switch (tag) {
    case F::Workbook:
        // At most one workbook frame is allowed, and it must come before any cell, formula or End
        // frame, each of which checks m_workbookSeen.
        if (m_workbookSeen || size < 4) {
            m_fault = "a misplaced workbook frame";
            return;
        }
        m_workbookSeen = true;
        m_sheetCount = quint32(Number(payload, 4));
        // Empty unless the reader named the first of several sheets; Finish writes the note only
        // then.
        m_firstSheetName = QString::fromUtf8(payload + 4, size - 4);
        return;
    case F::Cell: {
        if (!m_workbookSeen || size < F::kCellHeaderSize) {
            m_fault = "a misplaced or short cell frame";
            return;
        }
        const quint32 row = quint32(Number(payload, 4));
        const quint32 column = quint32(Number(payload + 4, 2));
        if (row >= kMaxRows || column >= kMaxColumns) {
            m_fault = "a cell outside any sheet";
            return;
        }
        QString text;
        if (!CellText(F::CellType(quint8(payload[6])), payload + F::kCellHeaderSize,
                      size - F::kCellHeaderSize, m_locale, &text)) {
            m_fault = "a cell value that does not fit its type";
            return;
        }
        // Frames count rows and columns from 0, the builder from 1.
        m_builder.Add(int(row) + 1, int(column) + 1, text);
        if (m_builder.Full())
            m_fault = "more cells than any sheet holds";
        return;
    }
    case F::Uncalculated: {
        if (!m_workbookSeen || size != 6) {
            m_fault = "a misplaced or short formula frame";
            return;
        }
        const quint32 row = quint32(Number(payload, 4));
        const quint32 column = quint32(Number(payload + 4, 2));
        if (row >= kMaxRows || column >= kMaxColumns) {
            m_fault = "a cell outside any sheet";
            return;
        }
        m_builder.AddUncalculated(int(row) + 1, int(column) + 1);
        if (m_builder.Full())
            m_fault = "more cells than any sheet holds";
        return;
    }
    case F::Failure: {
        // A Failure frame is accepted anywhere, even before the workbook frame. It ends the answer
        // like End, so any frame after it is a fault.
        const SheetReadError error =
            size >= 1 ? FailureError(quint8(payload[0])) : SheetReadError::None;
        if (error == SheetReadError::None)
            m_fault = "a failure of no known kind";
        else
            m_failure = SheetReadResult::Failure(error, QString::fromUtf8(payload + 1, size - 1));
        return;
    }
    case F::End:
        if (!m_workbookSeen || size != 0)
            m_fault = "a misplaced end frame";
        else
            m_ended = true;
        return;
    default:
        m_fault = "an unknown frame";
    }
}

SheetReadResult XlsReaderOutputDecoder::Finish()
{
    // Checked in this order, so a cut frame is reported before the answer's missing end.
    if (!m_fault && !m_pending.isEmpty())
        m_fault = "a frame is cut short";
    if (!m_fault && !Terminated())
        m_fault = "it ends before the sheet does";
    if (m_fault)
        return SheetReadResult::Failure(SheetReadError::Damaged,
                                        QStringLiteral("the .xls reader's output is malformed: ")
                                            + QLatin1String(m_fault));
    if (!m_failure.Ok())
        return m_failure;
    SheetReadResult result;
    result.sheet = m_builder.Build();
    if (m_sheetCount > 1 && !m_firstSheetName.isEmpty())
        result.sheet.note = QStringLiteral("the first worksheet (\"%1\") was read: the file "
                                           "does not tell which sheet was active")
                                .arg(m_firstSheetName);
    return result;
}

SheetReadResult DecodeXlsReaderOutput(const QByteArray &output, const QLocale &locale)
{
    XlsReaderOutputDecoder decoder(locale);
    decoder.Feed(output);
    return decoder.Finish();
}

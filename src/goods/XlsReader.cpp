#include "goods/XlsReader.h"

#include "goods/CellText.h"
#include "goods/SheetCellsBuilder.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

namespace {

class FreeXlHandle
{
public:
    ~FreeXlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void *m_handle = nullptr;
};

QString FreeXlError(int code)
{
    return QStringLiteral("FreeXL error %1").arg(code);
}

// FreeXL hands dates over as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
QString DateCellText(const FreeXL_CellValue &cell, const QLocale &locale)
{
    const QString text = QString::fromUtf8(cell.value.text_value);
    if (cell.type == FREEXL_CELL_TIME)
        return text;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return text;
    const QTime time = cell.type == FREEXL_CELL_DATETIME
                           ? QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"))
                           : QTime(0, 0);
    return DateTimeCellText(date, time, time.isValid() && time != QTime(0, 0), locale);
}

QString CellText(const FreeXL_CellValue &cell, const QLocale &locale)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberCellText(cell.value.double_value, locale.decimalPoint().at(0));
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return DateCellText(cell, locale);
    default:
        return {};
    }
}

} // namespace

SheetReadResult ReadXlsSheet(const QString &path, const QLocale &locale)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return SheetReadResult::Failure(SheetReadError::Unreadable, QStringLiteral("cannot read the file"));

    FreeXlHandle xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.m_handle);
    if (opened == FREEXL_FILE_NOT_FOUND)
        return SheetReadResult::Failure(SheetReadError::Unreadable, FreeXlError(opened));
    if (opened != FREEXL_OK)
        return SheetReadResult::Failure(SheetReadError::Damaged, FreeXlError(opened));

    unsigned int value = 0;
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
        value == FREEXL_BIFF_OBFUSCATED)
        return SheetReadResult::Failure(SheetReadError::Encrypted, QStringLiteral("password protected"));
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK ||
        sheetCount == 0)
        return SheetReadResult::Failure(SheetReadError::Damaged, QStringLiteral("no worksheets"));
    const int selected = freexl_select_active_worksheet(xls.m_handle, 0);
    if (selected != FREEXL_OK)
        return SheetReadResult::Failure(SheetReadError::Damaged, FreeXlError(selected));

    unsigned int rows = 0;
    unsigned short columns = 0;
    const int measured = freexl_worksheet_dimensions(xls.m_handle, &rows, &columns);
    if (measured != FREEXL_OK)
        return SheetReadResult::Failure(SheetReadError::Damaged, FreeXlError(measured));

    SheetCellsBuilder builder;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(xls.m_handle, row, column, &cell);
            if (got != FREEXL_OK)
                return SheetReadResult::Failure(SheetReadError::Damaged, FreeXlError(got));
            builder.Add(int(row) + 1, int(column) + 1, CellText(cell, locale));
        }
    }
    SheetReadResult result;
    result.sheet = builder.Build();
    if (sheetCount > 1) {
        const char *name = nullptr;
        freexl_get_worksheet_name(xls.m_handle, 0, &name);
        result.sheet.note = QStringLiteral("the first worksheet (\"%1\") was read: .xls files do "
                                           "not tell which sheet was active")
                                .arg(QString::fromUtf8(name ? name : ""));
    }
    return result;
}

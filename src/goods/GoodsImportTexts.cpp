/*
 * Builds the Russian messages, dialog titles and file filters of the goods import. Each fault
 * message ends with Unchanged(), the note that the catalogue was not changed, and cell faults
 * begin with CellPlace's row and column letters. CaptionFor picks the Excel or CSV caption by the
 * file's name, the same test PrepareGoodsImport uses to choose a reader.
 */
#include "goods/GoodsImportTexts.h"

#include "goods/CsvEncoding.h"
#include "goods/CsvReader.h"
#include "goods/SheetCells.h"

#include <QDir>
#include <QLocale>

namespace GoodsImportTexts {
namespace {

QString Unchanged()
{
    // The leading newline puts the note on its own line under the fault text.
    return QStringLiteral("\nСправочник товаров не изменён.");
}

QString CellPlace(int row, int column)
{
    // Rows are shown as numbers and columns as letters, through ColumnLetters.
    return QStringLiteral("Строка %1, столбец %2: ").arg(row).arg(ColumnLetters(column));
}

} // namespace

QString Caption()
{
    return QStringLiteral("Ошибка импорта данных из Excel");
}

QString FileDialogTitle()
{
    return QStringLiteral("Открыть файл Excel");
}

QString FileDialogFilter()
{
    return QStringLiteral("Файлы Excel (*.xls *.xlsx)");
}

QString CsvCaption()
{
    return QStringLiteral("Ошибка импорта данных из CSV");
}

QString CsvFileDialogTitle()
{
    return QStringLiteral("Открыть файл CSV");
}

QString CsvFileDialogFilter()
{
    return QStringLiteral("Файлы CSV (*.csv)");
}

QString CaptionFor(const QString &path)
{
    // Only the name is tested, so the caption matches the reader PrepareGoodsImport chose for the
    // same path.
    return IsCsvPath(path) ? CsvCaption() : Caption();
}

QString ReadFailed(SheetReadError error, const QString &path)
{
    // The path is shown with the platform's separators, e.g. backslashes on Windows.
    const QString shown = QDir::toNativeSeparators(path);
    // Errors with a known cause get their own advice; the rest fall through to the generic open
    // failure after the switch.
    switch (error) {
    case SheetReadError::Encrypted:
        return QStringLiteral("Файл \"%1\" защищён паролем. Снимите пароль в Excel, сохраните "
                              "книгу и попробуйте снова.")
                   .arg(shown)
               + Unchanged();
    case SheetReadError::Damaged:
        return QStringLiteral("Файл \"%1\" повреждён или не является книгой Excel (.xlsx, .xls).")
                   .arg(shown)
               + Unchanged();
    case SheetReadError::ReaderMissing:
        return QStringLiteral("Файл \"%1\" не прочитан: не удалось запустить программу чтения "
                              "файлов .xls (lumora-xls-reader). Переустановите программу.")
                   .arg(shown)
               + Unchanged();
    case SheetReadError::NotText:
        return QStringLiteral("Файл \"%1\" не является текстовым файлом CSV: в нём есть двоичные "
                              "данные. Сохраните таблицу как CSV в кодировке UTF-8 или "
                              "Windows-1251.")
                   .arg(shown)
               + Unchanged();
    // The limit is shown in megabytes: shifting right by 20 divides by 1,048,576, so e.g.
    // 16,777,216 bytes would show as 16.
    case SheetReadError::TooLarge:
        return QStringLiteral("Файл \"%1\" слишком велик: файл CSV для импорта товаров не может "
                              "быть больше %2 МБ.")
                   .arg(shown)
                   .arg(kCsvFileLimit >> 20)
               + Unchanged();
    // PrepareGoodsImport reports stray quotes, bad characters and cells outside the sheet through
    // their own functions. These cases, along with Unreadable and None, end in the generic text.
    case SheetReadError::StrayQuote:
    case SheetReadError::BadCharacter:
    case SheetReadError::Unreadable:
    case SheetReadError::OutsideSheet:
    case SheetReadError::None:
        break;
    }
    return QStringLiteral("Не удалось открыть файл \"%1\".").arg(shown) + Unchanged();
}

QString TooFewColumns(const QString &path, int columns)
{
    // The seven columns are listed in the order the importer reads them.
    return QStringLiteral("В таблице файла \"%1\" столбцов: %2, а нужно семь: PLU, наименование, "
                          "состав, цена, срок годности, шаблон основной этикетки, шаблон итоговой "
                          "этикетки.")
               .arg(QDir::toNativeSeparators(path))
               .arg(columns)
           + Unchanged();
}

QString PluExhausted(int row, int column)
{
    return CellPlace(row, column)
           + QStringLiteral("для товара не осталось свободного PLU (наибольший PLU - 999999).")
           + Unchanged();
}

QString PriceOutOfRange(int row, int column, const QString &cellText)
{
    // The current locale's decimal point is used so the limit reads the way prices are typed, e.g.
    // 999999,99 under a Russian locale.
    const QString highest =
        QStringLiteral("999999") + QLocale().decimalPoint() + QStringLiteral("99");
    return CellPlace(row, column)
           + QStringLiteral("цена \"%1\" вне пределов от 0 до %2.").arg(cellText, highest)
           + Unchanged();
}

QString PriceNotNumber(int row, int column, const QString &cellText)
{
    // The example follows the same locale rule, e.g. 1234,50 under a Russian locale.
    const QString example =
        QStringLiteral("1234") + QLocale().decimalPoint() + QStringLiteral("50");
    return CellPlace(row, column)
           + QStringLiteral("цена \"%1\" не является числом. Укажите цену числом, например %2.")
                 .arg(cellText, example)
           + Unchanged();
}

QString FormulaWithoutResult(int row, int column)
{
    return CellPlace(row, column)
           + QStringLiteral("в ячейке формула без вычисленного значения: файл сохранён программой, "
                            "которая не вычисляет формулы. Откройте файл в Excel или другой "
                            "программе электронных таблиц, сохраните его и повторите импорт.")
           + Unchanged();
}

QString CellOutsideSheet(const QString &row, const QString &column)
{
    // The row and column are inserted as given rather than through CellPlace, since they arrive as
    // text and are never turned into numbers.
    return QStringLiteral("Строка %1, столбец %2: ячейка за пределами листа Excel (последняя "
                          "строка - 1048576, последний столбец - XFD). Файл повреждён или "
                          "записан с ошибкой.")
               .arg(row, column)
           + Unchanged();
}

QString WriteFailed(const QString &databaseError)
{
    // The database's error text is inserted as given, after the fixed lead-in.
    return QStringLiteral("Не удалось записать товары в проект: %1").arg(databaseError)
           + Unchanged();
}

QString StrayQuote(int row, int column)
{
    return CellPlace(row, column)
           + QStringLiteral("лишняя или незакрытая кавычка. Значение с кавычками, разделителем "
                            "или переводом строки заключается в кавычки целиком, а кавычка внутри "
                            "него пишется дважды (\"\").")
           + Unchanged();
}

// The encoding name comes from the reader, so the message names the encoding actually used,
// including one that was detected.
QString BadCharacter(int row, int column, const QString &encoding)
{
    return CellPlace(row, column)
           + QStringLiteral("байты, которые не являются символами кодировки %1. Сохраните файл "
                            "в кодировке UTF-8 или Windows-1251.")
                 .arg(encoding)
           + Unchanged();
}

} // namespace GoodsImportTexts

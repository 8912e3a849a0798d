/*
 * Russian user-facing texts for export error captions and messages and for the CSV file dialog,
 * with paths shown in the platform's separators.
 */
#include "goods/GoodsExportTexts.h"

#include "goods/SheetCells.h"

#include <QDir>

namespace GoodsExportTexts {

QString ExcelCaption()
{
    return QStringLiteral("Ошибка экспорта данных в Excel");
}

QString WordCaption()
{
    return QStringLiteral("Ошибка экспорта данных в Word");
}

QString LabelProofsCaption()
{
    return QStringLiteral("Ошибка экспорта образцов этикеток");
}

QString CsvCaption()
{
    return QStringLiteral("Ошибка экспорта данных в CSV");
}

QString WriteFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString NoProgramToOpen(const QString &path)
{
    return QStringLiteral("Файл \"%1\" записан, но на этом компьютере нет программы, "
                          "которая открывает такие файлы.")
        .arg(QDir::toNativeSeparators(path));
}

QString CharacterOutsideEncoding(int row, int column, char32_t character, const QString &encoding)
{
    // The code point in upper-case hex padded to at least four digits: 0x20AC gives 20AC, 0x1F600
    // gives 1F600.
    const QString code =
        QStringLiteral("%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    // The column number becomes spreadsheet letters through ColumnLetters, and the character is
    // rebuilt from its code point for display.
    return QStringLiteral("строка %1, столбец %2: символ \"%3\" (U+%4) нельзя записать в "
                          "кодировке %5. Выберите кодировку UTF-8 или уберите символ из товара.")
        .arg(QString::number(row), ColumnLetters(column), QString::fromUcs4(&character, 1), code,
             encoding);
}

QString CsvFileDialogTitle()
{
    return QStringLiteral("Сохранить файл CSV");
}

QString CsvFileDialogFilter()
{
    return QStringLiteral("Файлы CSV (*.csv)");
}

} // namespace GoodsExportTexts

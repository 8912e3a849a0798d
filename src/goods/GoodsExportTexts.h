#pragma once

#include <QString>

// The texts the goods exports show.
namespace GoodsExportTexts {

QString ExcelCaption();
QString WordCaption();
QString LabelProofsCaption();
QString CsvCaption();
QString WriteFailed(const QString &path, const QString &reason);
QString NoProgramToOpen(const QString &path);
// A CSV export's cell with a character the chosen encoding cannot write.
QString CharacterOutsideEncoding(int row, int column, char32_t character, const QString &encoding);
QString CsvFileDialogTitle();
QString CsvFileDialogFilter();

} // namespace GoodsExportTexts

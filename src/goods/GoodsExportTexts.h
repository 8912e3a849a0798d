#pragma once

#include <QString>

// The texts the goods exports show.
namespace GoodsExportTexts {

QString ExcelCaption();
QString WordCaption();
QString LabelProofsCaption();
QString WriteFailed(const QString &path, const QString &reason);
QString NoProgramToOpen(const QString &path);

} // namespace GoodsExportTexts

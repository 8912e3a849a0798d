#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

class GoodsView;
struct ExportedGood;

// Writes the goods the view lists into a new workbook at path (sheet
// "Лист1": PLU, name, ingredients, price, shelf life, main and total label
// template), replacing the file only once it is complete. False with the
// reason when the goods cannot be read or the file cannot be written.
bool WriteGoodsXlsx(const QSqlDatabase &db, const GoodsView &view, const QString &path,
                    QString *error);
// The same for goods already read (touches no database).
bool WriteGoodsXlsx(const std::vector<ExportedGood> &goods, const QString &path, QString *error);

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <vector>

class GoodsView;
struct ShownGoods;

// The columns of a good the two exports write.
struct ExportedGood
{
    int id = 0;
    int plu = 0;
    QVariant name; // NULL stays NULL
    QVariant visibleName;
    QVariant ingredients;
    QString price;
    QString shelfLife;
    QVariant mainLabelFormatNumber;
    QVariant totalLabelFormatNumber;
};

// Reads the goods as the view lists them; false with the database's error.
// The exports read on the database's thread and may write on another.
bool ReadExportedGoods(const QSqlDatabase &db, const GoodsView &view,
                       std::vector<ExportedGood> *goods, QString *error);
// The same for the goods taken from the view beforehand, on any thread.
bool ReadExportedGoods(const QSqlDatabase &db, const ShownGoods &shown,
                       std::vector<ExportedGood> *goods, QString *error);

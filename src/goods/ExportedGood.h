#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class GoodsView;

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

// Walks the goods as the view lists them; false with the database's error.
bool ForEachExportedGood(const QSqlDatabase &db, const GoodsView &view,
                         const std::function<void(const ExportedGood &)> &visit, QString *error);

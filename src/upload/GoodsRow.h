#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The columns of one Goods row that go into the goods images. NULL numbers
// are 0 and NULL texts empty, except the two label format numbers, whose
// NULL counts as 1 in the goods record.
struct GoodsRow
{
    qint64 id = 0;
    QString code;
    QString basicUnit;
    QString price;
    qint64 tareWeight = 0;
    qint64 unitWeight = 0;
    qint64 goodsTypeId = 0;
    qint64 additionPercent = 0;
    qint64 nameTextAlignmentId = 0;
    QDateTime bestBefore; // invalid when NULL
    QString shelfLife;
    QString certificationCode;
    qint64 barcodePrefix = 0;
    QString name;
    QString ingredients;
    qint64 plu = 0;
    QString barcode;
    std::optional<qint64> mainLabelFormatNumber;
    std::optional<qint64> totalLabelFormatNumber;
};

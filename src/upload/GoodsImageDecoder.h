#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class ScaleCharTable;

// One goods record of image 01 with its key from image 05, as the scale reads
// them.
struct DecodedGood
{
    quint32 id = 0;
    quint8 goodsType = 0;
    // The index key: the PLU for goods by weight (type 0), else the barcode
    // number; absent when the goods have neither.
    std::optional<quint64> key;
    QByteArray nameBytes;         // as the scale shows it
    QString name;                 // the bytes read back through the scales' code page
    std::optional<quint32> price; // the price digits as one number
    std::optional<quint32> shelfLifeMinutes;
    // Main and total label format numbers (0xFF: no label chosen).
    std::optional<quint8> mainLabel;
    std::optional<quint8> totalLabel;
};

// Reads the goods image (01) and the goods key index (05) back into goods,
// in record order. False with *error at the first record that does not fit
// the layout the builder writes.
bool DecodeGoodsImages(const QByteArray &goods, const QByteArray &index,
                       const ScaleCharTable &table, QVector<DecodedGood> &out, QString *error);

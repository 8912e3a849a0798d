#pragma once

#include <QString>

class ImageBuffer;
class ScaleCharTable;
struct GoodsRow;

// Results of BuildGoodsRecord.
constexpr int kGoodsRecordAdded = 0;
constexpr int kGoodsImageFull = -1;
constexpr int kGoodsRowWithoutId = -2;

// Appends one goods record to image 01 and, when the row has a PLU or a
// barcode, one 25-byte key index record to image 05. Starts both images
// afresh when image 01 is empty. A row is written whole or not at all:
// kGoodsImageFull when either image has no room for it (nothing written),
// kGoodsRowWithoutId for an ID of 0 (nothing written beyond the names).
// Without a row (empty Goods table) only the names are written.
int BuildGoodsRecord(const GoodsRow *row, const ScaleCharTable &table, ImageBuffer &goods,
                     ImageBuffer &index);

// The decimal digits of a price text read as one integer ("318,00" -> 31800).
quint32 PriceDigitsValue(const QString &price);

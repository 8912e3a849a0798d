/*
 * Holds the one table of the seven goods-sheet columns, built on the first call and shared after
 * that, with titles and widths in title-row order.
 */
#include "goods/GoodsSheetColumns.h"

const std::array<GoodsSheetColumn, 7> &GoodsSheetColumns()
{
    static const std::array<GoodsSheetColumn, 7> columns = {{
        {QStringLiteral("PLU"), 10},
        {QStringLiteral("Наименование"), 39},
        {QStringLiteral("Состав"), 70},
        {QStringLiteral("Цена"), 13},
        {QStringLiteral("Срок годности"), 10},
        {QStringLiteral("Шаблон основной этикетки"), 15},
        {QStringLiteral("Шаблон итоговой этикетки"), 15},
    }};
    return columns;
}

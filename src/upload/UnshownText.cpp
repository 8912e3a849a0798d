#include "upload/UnshownText.h"

#include "app/ScaleLanguage.h"
#include "upload/GoodsRowSource.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleText.h"

#include <algorithm>

namespace {

constexpr size_t kGoodsNamed = 3;
// As far as the goods record takes each text.
constexpr int kCodeBytes = 15;
constexpr int kUnitBytes = 5;
constexpr int kCertificationBytes = 4;
constexpr int kNameShown = 40;

// A name on one line, short enough for a message.
QString ShortName(const QString &name)
{
    QString line = name.simplified();
    if (line.size() > kNameShown)
        line = line.left(kNameShown - 1).trimmed() + QChar(0x2026);
    return line;
}

QString Language(uint32_t lcid)
{
    return QStringLiteral("%1, LCID %2").arg(ScaleLanguageName(lcid), LanguageFolderName(lcid));
}

} // namespace

bool ScaleCanShow(const ScaleCharTable &table, const QString &text)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i] != 0 && table.Byte(units[i]) == 0)
            return false;
    }
    return true;
}

bool ScaleCanShowGoods(const ScaleCharTable &table, const GoodsRow &row)
{
    return ScaleCanShow(table, row.code.left(kCodeBytes))
           && ScaleCanShow(table, row.basicUnit.left(kUnitBytes))
           && ScaleCanShow(table, row.certificationCode.left(kCertificationBytes))
           && ScaleCanShow(table, row.name.left(kScaleTextBufferUnits))
           && ScaleCanShow(table, row.ingredients.left(kScaleTextBufferUnits));
}

UnshownText FindUnshownText(GoodsRowSource &goods, const ScaleCharTable &table)
{
    UnshownText found;
    const auto byPlu = [](const UnshownTextGood &a, const UnshownTextGood &b) {
        return a.plu < b.plu;
    };
    GoodsRow row;
    while (goods.Next(row)) {
        if (ScaleCanShowGoods(table, row))
            continue;
        ++found.goods;
        const UnshownTextGood good{row.plu, row.name};
        // The lowest PLUs so far; of equal PLUs the first met stays.
        const auto at = std::upper_bound(found.lowest.begin(), found.lowest.end(), good, byPlu);
        if (size_t(at - found.lowest.begin()) < kGoodsNamed) {
            found.lowest.insert(at, good);
            if (found.lowest.size() > kGoodsNamed)
                found.lowest.pop_back();
        }
    }
    return found;
}

bool FindUnshownText(const QSqlDatabase &db, QSqlQuery *shownGoods, const ScaleCharTable &table,
                     UnshownText &found, QString *error)
{
    ScaleImageReader::GoodsReader goods;
    if (!(shownGoods ? goods.OpenQuery(*shownGoods, error) : goods.OpenAll(db, error)))
        return false;
    found = FindUnshownText(goods, table);
    if (!goods.Error().isEmpty()) {
        *error = goods.Error();
        return false;
    }
    return true;
}

QString UnshownTextQuestion(const UnshownText &found, uint32_t lcid)
{
    QString text = QStringLiteral("В текстах товаров есть символы, которых нет в кодовой странице "
                                  "языка весов (%1): весы и этикетки покажут вместо них пустые "
                                  "места.\nТоваров с такими символами: %2.\n")
                       .arg(Language(lcid))
                       .arg(found.goods);
    for (const UnshownTextGood &good : found.lowest)
        text += QStringLiteral("PLU %1: %2\n").arg(good.plu).arg(ShortName(good.name));
    text += QStringLiteral("Язык весов выбирается на странице \"Настройки\".\n\nПродолжить?");
    return text;
}

QString UnshownTextWarning(const UnshownText &found, uint32_t lcid)
{
    QStringList goods;
    for (const UnshownTextGood &good : found.lowest)
        goods << QStringLiteral("PLU %1 \"%2\"").arg(good.plu).arg(ShortName(good.name));
    return QStringLiteral("%1 goods hold characters the scales' language (%2) cannot show; the "
                          "scales get blanks for them: %3")
        .arg(found.goods)
        .arg(Language(lcid), goods.join(QStringLiteral(", ")));
}

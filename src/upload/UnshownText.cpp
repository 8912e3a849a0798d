/*
 * Finds goods whose texts, cut to the lengths the goods record takes, hold characters missing from
 * the scales' code page, and turns the findings into messages. UnshownTextTally counts such rows
 * and keeps the three lowest PLUs. FindUnshownText feeds it a whole source, while
 * UnshownTextOfSentGoods feeds it only the rows an image build consumed.
 */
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

QString Language(uint32_t lcid)
{
    return QStringLiteral("%1, LCID %2").arg(ScaleLanguageName(lcid), LanguageFolderName(lcid));
}

} // namespace

bool ScaleCanShow(const ScaleCharTable &table, const QString &text)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Checks each UTF-16 unit on its own; a zero unit is allowed, and an empty text counts as
        // showable.
        if (units[i] != 0 && table.Byte(units[i]) == 0)
            return false;
    }
    return true;
}

bool ScaleCanShowGoods(const ScaleCharTable &table, const GoodsRow &row)
{
    // Each text is cut first, so characters past what the record takes cannot mark a good.
    return ScaleCanShow(table, row.code.left(kCodeBytes))
           && ScaleCanShow(table, row.basicUnit.left(kUnitBytes))
           && ScaleCanShow(table, row.certificationCode.left(kCertificationBytes))
           && ScaleCanShow(table, row.name.left(kScaleTextBufferUnits))
           && ScaleCanShow(table, row.ingredients.left(kScaleTextBufferUnits));
}

void UnshownTextTally::Add(const GoodsRow &row)
{
    if (ScaleCanShowGoods(m_table, row))
        return;
    ++m_found.goods;
    const UnshownTextGood good{row.plu, row.name};
    const auto byPlu = [](const UnshownTextGood &a, const UnshownTextGood &b) {
        return a.plu < b.plu;
    };
    // The lowest PLUs so far; of equal PLUs the first met stays.
    std::vector<UnshownTextGood> &lowest = m_found.lowest;
    // upper_bound puts a new PLU after equal ones. With 5, 9, 12 kept, PLU 7 lands at index 1 and
    // gives 5, 7, 9 once the fourth is dropped; PLU 12 lands at index 3 and is not kept; PLU 9
    // gives 5, 9, 9.
    const auto at = std::upper_bound(lowest.begin(), lowest.end(), good, byPlu);
    if (size_t(at - lowest.begin()) < kGoodsNamed) {
        lowest.insert(at, good);
        if (lowest.size() > kGoodsNamed)
            lowest.pop_back();
    }
}

bool UnshownTextOfSentGoods::Next(GoodsRow &row)
{
    // Asked for another row: the one before went into the image.
    if (m_hasPending)
        m_tally.Add(m_pending);
    // When the source ends, the last row has just been tallied above and m_hasPending turns false,
    // so no row is tallied twice.
    m_hasPending = m_goods.Next(row);
    if (m_hasPending)
        m_pending = row;
    return m_hasPending;
}

UnshownText FindUnshownText(GoodsRowSource &goods, const ScaleCharTable &table)
{
    UnshownTextTally tally(table);
    GoodsRow row;
    while (goods.Next(row))
        tally.Add(row);
    return tally.Found();
}

bool FindUnshownText(const QSqlDatabase &db, QSqlQuery *shownGoods, const ScaleCharTable &table,
                     UnshownText &found, QString *error)
{
    ScaleImageReader::GoodsReader goods;
    // With a shown query only its rows are read, otherwise all goods; *error is handed to the open
    // call.
    if (!(shownGoods ? goods.OpenQuery(*shownGoods, error) : goods.OpenAll(db, error)))
        return false;
    found = FindUnshownText(goods, table);
    // found is already set here, so after a read error it holds the count of the rows read before
    // it.
    if (!goods.Error().isEmpty()) {
        *error = goods.Error();
        return false;
    }
    return true;
}

QString ShortGoodsName(const QString &name)
{
    QString line = name.simplified();
    // E.g. a 45-character name keeps its first 39 characters, trimmed, plus an ellipsis, so 40 at
    // most.
    if (line.size() > kNameShown)
        line = line.left(kNameShown - 1).trimmed() + QChar(0x2026);
    return line;
}

QString UnshownTextQuestion(const UnshownText &found, uint32_t lcid)
{
    QString text = QStringLiteral("В текстах товаров есть символы, которых нет в кодовой странице "
                                  "языка весов (%1): весы и этикетки покажут вместо них пустые "
                                  "места.\nТоваров с такими символами: %2.\n")
                       .arg(Language(lcid))
                       .arg(found.goods);
    for (const UnshownTextGood &good : found.lowest)
        text += QStringLiteral("PLU %1: %2\n").arg(good.plu).arg(ShortGoodsName(good.name));
    text += QStringLiteral("Язык весов выбирается на странице \"Настройки\".\n\nПродолжить?");
    return text;
}

QString UnshownTextWarning(const UnshownText &found, uint32_t lcid)
{
    QStringList goods;
    for (const UnshownTextGood &good : found.lowest)
        goods << QStringLiteral("PLU %1 \"%2\"").arg(good.plu).arg(ShortGoodsName(good.name));
    return QStringLiteral("%1 goods hold characters the scales' language (%2) cannot show; the "
                          "scales get blanks for them: %3")
        .arg(found.goods)
        .arg(Language(lcid), goods.join(QStringLiteral(", ")));
}

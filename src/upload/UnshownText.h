#pragma once

#include "upload/GoodsRow.h"
#include "upload/GoodsRowSource.h"

#include <QString>

#include <vector>

class QSqlDatabase;
class QSqlQuery;
class ScaleCharTable;

// A good whose texts for the scales hold characters the scales' language
// cannot show: the scales get byte 0 for each of them, and the labels print
// nothing there.
struct UnshownTextGood
{
    qint64 plu = 0;
    QString name;
};

struct UnshownText
{
    int goods = 0;                       // how many goods have such characters
    std::vector<UnshownTextGood> lowest; // the first three of them by PLU
};

// True when every character of text has a byte in the scales' code page.
bool ScaleCanShow(const ScaleCharTable &table, const QString &text);

// Whether the texts of a goods row that go to the scales (Code, BasicUnit,
// CertificationCode, Name, Ingredients, each as far as the goods record
// takes it) can all be shown.
bool ScaleCanShowGoods(const ScaleCharTable &table, const GoodsRow &row);

// The count of FindUnshownText, one row at a time.
class UnshownTextTally
{
public:
    explicit UnshownTextTally(const ScaleCharTable &table) : m_table(table) {}
    void Add(const GoodsRow &row);
    const UnshownText &Found() const { return m_found; }

private:
    const ScaleCharTable &m_table;
    UnshownText m_found;
};

// The goods of another source as the image build takes them, counting those
// the scales cannot show among the rows the build wrote: a row is counted
// once the build asks for the next, so the row that found the goods image
// full (and every row after it, never read) is not. The scales get no other.
class UnshownTextOfSentGoods : public GoodsRowSource
{
public:
    UnshownTextOfSentGoods(GoodsRowSource &goods, const ScaleCharTable &table)
        : m_goods(goods), m_tally(table)
    {
    }
    bool Next(GoodsRow &row) override;
    const UnshownText &Found() const { return m_tally.Found(); }

private:
    GoodsRowSource &m_goods;
    UnshownTextTally m_tally;
    GoodsRow m_pending;
    bool m_hasPending = false;
};

// Walks the goods to their end and counts those the scales cannot show in
// full. A read error stops the walk (the source keeps it).
UnshownText FindUnshownText(GoodsRowSource &goods, const ScaleCharTable &table);
// The same over a project's goods: those of shownGoods (an executed query
// that selects ScaleImageReader::GoodsColumnList()) or, when it is null, all
// goods. False with the read error.
bool FindUnshownText(const QSqlDatabase &db, QSqlQuery *shownGoods, const ScaleCharTable &table,
                     UnshownText &found, QString *error);

// A goods name on one line, short enough for a message (40 characters at most).
QString ShortGoodsName(const QString &name);

// The window's question before sending: the count, the language and the
// first goods by PLU, ending in "Продолжить?".
QString UnshownTextQuestion(const UnshownText &found, uint32_t lcid);
// The same in one line for the command line's standard error.
QString UnshownTextWarning(const UnshownText &found, uint32_t lcid);

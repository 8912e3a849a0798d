#pragma once

#include "upload/GoodsRow.h"

#include <QString>

#include <vector>

class GoodsRowSource;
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

// Walks the goods to their end and counts those the scales cannot show in
// full. A read error stops the walk (the source keeps it).
UnshownText FindUnshownText(GoodsRowSource &goods, const ScaleCharTable &table);
// The same over a project's goods: those of shownGoods (an executed query
// that selects ScaleImageReader::GoodsColumnList()) or, when it is null, all
// goods. False with the read error.
bool FindUnshownText(const QSqlDatabase &db, QSqlQuery *shownGoods, const ScaleCharTable &table,
                     UnshownText &found, QString *error);

// The window's question before sending: the count, the language and the
// first goods by PLU, ending in "Продолжить?".
QString UnshownTextQuestion(const UnshownText &found, uint32_t lcid);
// The same in one line for the command line's standard error.
QString UnshownTextWarning(const UnshownText &found, uint32_t lcid);

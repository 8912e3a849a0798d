#pragma once

#include "labels/LabelValueSources.h"
#include "labels/TemplateRow.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>

#include <vector>

class QSqlDatabase;

// A good as the proof sheet needs it: the label fields' values and the
// FormatNumber of its main template.
struct ProofGood
{
    GoodValues values;
    qint64 mainFormat = -1;
};

// One main template, ready to draw.
struct ProofTemplate
{
    std::vector<TemplateRow> rows;
    int labelHeight = 0;
};

// Where the goods of a proof sheet come from, one at a time.
class ProofGoodsSource
{
public:
    virtual ~ProofGoodsSource() = default;
    // The next good; false at the end or on a read error (then Error() is set).
    virtual bool Next(ProofGood *good) = 0;
    virtual QString Error() const = 0;
};

// Every main template of the project by its FormatNumber. False with the
// database's error text when the templates cannot be read.
bool ReadMainTemplates(const QSqlDatabase &db, QHash<qint64, ProofTemplate> *templates,
                       QString *error);

// The IDs of the goods with these PLUs, in the order given. False with the
// first PLU the project has no good for (in *missingPlu) or the database's
// error text.
bool FindGoodIdsByPlu(const QSqlDatabase &db, const QList<qint64> &plus, QList<qint64> *ids,
                      qint64 *missingPlu, QString *error);

// Goods read one at a time: every good in PLU order through a forward-only
// query, or the listed IDs in their order (an ID no longer there is passed
// over). Nothing but the current row is held.
class ProofGoodsQuery : public ProofGoodsSource
{
public:
    bool OpenAll(const QSqlDatabase &db, QString *error);
    bool OpenIds(const QSqlDatabase &db, const QList<qint64> &ids, QString *error);
    bool Next(ProofGood *good) override;
    QString Error() const override { return m_error; }

private:
    QSqlQuery m_query;
    QList<qint64> m_ids;
    qsizetype m_next = 0;
    bool m_byId = false;
    QString m_error;
};

// Goods read beforehand, handed out in order (the window reads them on its
// own thread and draws them on another).
class ProofGoodsList : public ProofGoodsSource
{
public:
    std::vector<ProofGood> goods;

    bool Next(ProofGood *good) override
    {
        if (m_next >= goods.size())
            return false;
        *good = goods[m_next++];
        return true;
    }
    QString Error() const override { return {}; }

private:
    size_t m_next = 0;
};

// Reads the columns ProofGoodsQuery selects; also the window's shown goods.
ProofGood ProofGoodFromQuery(const QSqlQuery &query);
QString ProofGoodColumns();

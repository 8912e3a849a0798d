/*
 * Reads what a proof sheet needs from the goods and template tables. ReadMainTemplates loads the
 * rows of each distinct main FormatNumber, and FindGoodIdsByPlu maps PLUs to good IDs.
 * ProofGoodsQuery hands out goods either all in PLU order or by an ID list, decoding each row with
 * ProofGoodFromQuery. The query must be opened with OpenAll or OpenIds before Next is called.
 */
#include "labels/ProofGoods.h"

#include "labels/TemplateElements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

QString ProofGoodColumns()
{
    // This column order fixes the indexes 0 to 7 that ProofGoodFromQuery reads.
    return QStringLiteral("Code, PLU, Name, Ingredients, Price, ShelfLife, NameTextAlignmentID, "
                          "MainLabelFormatNumber");
}

ProofGood ProofGoodFromQuery(const QSqlQuery &query)
{
    ProofGood good;
    good.values.code = query.value(0).toString();
    good.values.plu = query.value(1).toString();
    good.values.name = query.value(2).toString();
    good.values.ingredients = query.value(3).toString();
    good.values.price = query.value(4).toString();
    good.values.shelfLife = query.value(5).toString();
    good.values.nameAlignment = query.value(6).toString();
    bool ok = false;
    const qint64 format = query.value(7).toLongLong(&ok);
    good.mainFormat = ok ? format : -1;
    return good;
}

bool ReadMainTemplates(const QSqlDatabase &db, QHash<qint64, ProofTemplate> *templates,
                       QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT DISTINCT FormatNumber FROM MainTemplates "
                                   "WHERE FormatNumber IS NOT NULL"))) {
        *error = query.lastError().text();
        return false;
    }
    // All formats are read before any lookup, so this forward-only result is used up before the
    // loop makes its own database reads.
    QList<qint64> formats;
    while (query.next())
        formats.append(query.value(0).toLongLong());
    for (qint64 format : formats) {
        TemplateTable table = TemplateTable::Main;
        int button = 0;
        ProofTemplate found;
        // A format with no template, or with one outside the main table, is left out; a failed
        // element read stops the whole load.
        if (!FindTemplateOfFormat(db, format, table, button, found.labelHeight)
            || table != TemplateTable::Main)
            continue;
        if (!ReadTemplateElements(db, table, button, found.labelHeight, found.rows, error))
            return false;
        templates->insert(format, std::move(found));
    }
    return true;
}

bool FindGoodIdsByPlu(const QSqlDatabase &db, const QList<qint64> &plus, QList<qint64> *ids,
                      qint64 *missingPlu, QString *error)
{
    QSqlQuery query(db);
    // Prepared once and bound for each PLU; when several goods share a PLU, the lowest ID wins.
    query.prepare(QStringLiteral("SELECT ID FROM Goods WHERE PLU = ? ORDER BY ID LIMIT 1"));
    for (qint64 plu : plus) {
        query.addBindValue(plu);
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
        if (!query.next()) {
            *missingPlu = plu;
            return false;
        }
        ids->append(query.value(0).toLongLong());
        query.finish();
    }
    return true;
}

bool ProofGoodsQuery::OpenAll(const QSqlDatabase &db, QString *error)
{
    m_byId = false;
    m_query = QSqlQuery(db);
    m_query.setForwardOnly(true);
    if (!m_query.exec(
            QStringLiteral("SELECT %1 FROM Goods ORDER BY PLU, ID").arg(ProofGoodColumns()))) {
        *error = m_query.lastError().text();
        return false;
    }
    return true;
}

bool ProofGoodsQuery::OpenIds(const QSqlDatabase &db, const QList<qint64> &ids, QString *error)
{
    m_byId = true;
    m_ids = ids;
    // The query is only prepared here; each Next binds and runs it for one ID, starting from the
    // first.
    m_next = 0;
    m_query = QSqlQuery(db);
    m_query.setForwardOnly(true);
    if (!m_query.prepare(
            QStringLiteral("SELECT %1 FROM Goods WHERE ID = ?").arg(ProofGoodColumns()))) {
        *error = m_query.lastError().text();
        return false;
    }
    return true;
}

bool ProofGoodsQuery::Next(ProofGood *good)
{
    if (!m_byId) {
        if (m_query.next()) {
            *good = ProofGoodFromQuery(m_query);
            return true;
        }
        // Running out of rows counts as an error only when the query reports one.
        if (m_query.lastError().isValid())
            m_error = m_query.lastError().text();
        return false;
    }
    while (m_next < m_ids.size()) {
        // The index advances before exec, so an ID that fails is not tried again, and an ID with
        // no row is passed over by the loop.
        m_query.addBindValue(m_ids.at(m_next++));
        if (!m_query.exec()) {
            m_error = m_query.lastError().text();
            return false;
        }
        const bool found = m_query.next();
        if (found)
            *good = ProofGoodFromQuery(m_query);
        m_query.finish();
        if (found)
            return true;
    }
    return false;
}

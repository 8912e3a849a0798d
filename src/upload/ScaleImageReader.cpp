#include "upload/ScaleImageReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace ScaleImageReader {

namespace {

const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));
const double kFirstDay = -657434; // 100-01-01
const double kLastDay = 2958465;  // 9999-12-31

qint64 Int(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<qint64> OptionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QString Text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Date-time columns come as ISO text or as a day count from 1899-12-30.
QDateTime DateTime(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
        v.typeId() == QMetaType::Int) {
        // Jet's own range, years 100 to 9999; beyond it (or NaN) the value is
        // as unreadable as a text that is no date.
        const double days = v.toDouble();
        if (!(days >= kFirstDay && days < kLastDay + 1))
            return QDateTime();
        const qint64 ms = qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5));
        return kZeroDate.addMSecs(ms);
    }
    const QString text = v.toString().trimmed();
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date;
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool Run(QSqlQuery &query, const QString &sql, QString *error)
{
    query.setForwardOnly(true);
    if (query.exec(sql))
        return true;
    SetError(error, query.lastError().text());
    return false;
}

// Column positions by name; false (with the missing name) when one is absent.
template <size_t N>
bool Columns(const QSqlQuery &query, const char *const (&names)[N], int (&positions)[N],
             QString *error)
{
    const QSqlRecord record = query.record();
    for (size_t i = 0; i < N; ++i) {
        positions[i] = record.indexOf(QLatin1String(names[i]));
        if (positions[i] < 0) {
            SetError(error, QStringLiteral("column %1 is missing").arg(QLatin1String(names[i])));
            return false;
        }
    }
    return true;
}

bool Finished(const QSqlQuery &query, QString *error)
{
    if (!query.lastError().isValid())
        return true;
    SetError(error, query.lastError().text());
    return false;
}

const char *const kGoodsColumns[] = {"ID",
                                     "Code",
                                     "BasicUnit",
                                     "Price",
                                     "TareWeight",
                                     "UnitWeight",
                                     "GoodsTypeID",
                                     "AdditionPercent",
                                     "NameTextAlignmentID",
                                     "BestBefore",
                                     "ShelfLife",
                                     "CertificationCode",
                                     "BarcodePrefix",
                                     "Name",
                                     "Ingredients",
                                     "PLU",
                                     "Barcode",
                                     "MainLabelFormatNumber",
                                     "TotalLabelFormatNumber"};

const char *const kTemplateColumns[] = {"FormatNumber", "PrintDirection", "ValueCode", "X",
                                        "Y",            "Height",         "Width",     "Scale",
                                        "BarcodePrefix", "Value"};

template <size_t N> QString ColumnList(const char *const (&columns)[N])
{
    QStringList names;
    for (const char *column : columns)
        names << QLatin1String(column);
    return names.join(QStringLiteral(", "));
}

// "select <columns> from <table>": only the columns the images use (the
// long one-line forms of the goods texts are not read), in table order.
template <size_t N> QString SelectSql(const char *const (&columns)[N], const QString &table)
{
    return QStringLiteral("select ") + ColumnList(columns) + QStringLiteral(" from ") + table;
}

} // namespace

QString GoodsColumnList()
{
    return ColumnList(kGoodsColumns);
}

namespace {

void DecodeGoods(const QSqlQuery &query, const int (&c)[std::size(kGoodsColumns)], GoodsRow &row)
{
    row.id = Int(query.value(c[0]));
    row.code = Text(query.value(c[1]));
    row.basicUnit = Text(query.value(c[2]));
    row.price = Text(query.value(c[3]));
    row.tareWeight = Int(query.value(c[4]));
    row.unitWeight = Int(query.value(c[5]));
    row.goodsTypeId = Int(query.value(c[6]));
    row.additionPercent = Int(query.value(c[7]));
    row.nameTextAlignmentId = Int(query.value(c[8]));
    row.bestBefore = DateTime(query.value(c[9]));
    row.shelfLife = Text(query.value(c[10]));
    row.certificationCode = Text(query.value(c[11]));
    row.barcodePrefix = Int(query.value(c[12]));
    row.name = Text(query.value(c[13]));
    row.ingredients = Text(query.value(c[14]));
    row.plu = Int(query.value(c[15]));
    row.barcode = Text(query.value(c[16]));
    row.mainLabelFormatNumber = OptionalInt(query.value(c[17]));
    row.totalLabelFormatNumber = OptionalInt(query.value(c[18]));
}

} // namespace

static_assert(std::size(kGoodsColumns) == 19, "GoodsReader::m_columns holds one per column");

bool ReadGoods(QSqlQuery &query, std::vector<GoodsRow> &goods, QString *error)
{
    GoodsReader reader;
    if (!reader.OpenQuery(query, error))
        return false;
    GoodsRow row;
    while (reader.Next(row))
        goods.push_back(row);
    return Finished(query, error);
}

bool ReadAllGoods(const QSqlDatabase &db, std::vector<GoodsRow> &goods, QString *error)
{
    QSqlQuery query(db);
    return Run(query, SelectSql(kGoodsColumns, QStringLiteral("Goods")), error) &&
           ReadGoods(query, goods, error);
}

bool GoodsReader::OpenAll(const QSqlDatabase &db, QString *error)
{
    m_db = db;
    m_own = QSqlQuery(db);
    m_query = &m_own;
    m_wholeTable = true;
    return Run(m_own, SelectSql(kGoodsColumns, QStringLiteral("Goods")), error) && Prepare(error);
}

bool GoodsReader::OpenQuery(QSqlQuery &query, QString *error, int rowCount)
{
    m_query = &query;
    m_wholeTable = false;
    m_rowCount = rowCount;
    return Prepare(error);
}

bool GoodsReader::Prepare(QString *error)
{
    m_fetched = 0;
    m_error.clear();
    return Columns(*m_query, kGoodsColumns, m_columns, error);
}

bool GoodsReader::Next(GoodsRow &row)
{
    if (!m_query || !m_error.isEmpty())
        return false;
    if (!m_query->next()) {
        if (m_query->lastError().isValid())
            m_error = m_query->lastError().text();
        return false;
    }
    DecodeGoods(*m_query, m_columns, row);
    ++m_fetched;
    return true;
}

int GoodsReader::CountRest()
{
    if (!m_query || !m_error.isEmpty())
        return -1;
    if (m_wholeTable) {
        // Counting the table skips the long texts the rows would load.
        QSqlQuery count(m_db);
        if (!Run(count, QStringLiteral("select count(*) from Goods"), &m_error) || !count.next())
            return -1;
        return std::max(0, count.value(0).toInt() - m_fetched);
    }
    if (m_rowCount >= 0)
        return std::max(0, m_rowCount - m_fetched);
    // A caller's query has no cheaper count than stepping over its rows.
    int rest = 0;
    while (m_query->next())
        ++rest;
    if (m_query->lastError().isValid()) {
        m_error = m_query->lastError().text();
        return -1;
    }
    return rest;
}

bool ReadGoodsCodes(const QSqlDatabase &db, const std::vector<KeypadRow> &keys,
                    QHash<qint64, QString> &codes, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select Code from Goods where ID = ?"))) {
        SetError(error, query.lastError().text());
        return false;
    }
    for (const KeypadRow &key : keys) {
        if (!key.goodsId || codes.contains(*key.goodsId))
            continue;
        query.bindValue(0, *key.goodsId);
        if (!query.exec()) {
            SetError(error, query.lastError().text());
            return false;
        }
        if (query.next())
            codes.insert(*key.goodsId, Text(query.value(0)));
        if (!Finished(query, error))
            return false;
        query.finish();
    }
    return true;
}

bool ReadTemplates(const QSqlDatabase &db, const QString &table, std::vector<TemplateRow> &rows,
                   QString *error)
{
    if (table != QLatin1String("MainTemplates") && table != QLatin1String("TotalTemplates")) {
        SetError(error, QStringLiteral("not a template table: %1").arg(table));
        return false;
    }
    QSqlQuery query(db);
    if (!Run(query, SelectSql(kTemplateColumns, table), error))
        return false;
    int c[std::size(kTemplateColumns)];
    if (!Columns(query, kTemplateColumns, c, error))
        return false;
    while (query.next()) {
        TemplateRow row;
        row.formatNumber = Int(query.value(c[0]));
        row.printDirection = Int(query.value(c[1]));
        row.valueCode = Int(query.value(c[2]));
        row.x = Int(query.value(c[3]));
        row.y = Int(query.value(c[4]));
        row.height = Int(query.value(c[5]));
        row.width = Int(query.value(c[6]));
        row.scale = Int(query.value(c[7]));
        row.barcodePrefix = Int(query.value(c[8]));
        row.value = Text(query.value(c[9]));
        rows.push_back(std::move(row));
    }
    return Finished(query, error);
}

bool ReadSettings(const QSqlDatabase &db, SettingsRows &settings, QString *error)
{
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("select Name, Value from Settings"), error))
        return false;
    while (query.next()) {
        const QVariant value = query.value(1);
        settings.Set(Text(query.value(0)),
                     value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    }
    return Finished(query, error);
}

bool ReadKeypad(const QSqlDatabase &db, std::vector<KeypadRow> &keys, QString *error)
{
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("select Key, GoodsID from Keypad"), error))
        return false;
    while (query.next())
        keys.push_back(KeypadRow{Int(query.value(0)), OptionalInt(query.value(1))});
    return Finished(query, error);
}

bool ReadProjectParts(const QSqlDatabase &db, ScaleImageInputs &inputs, QString *error)
{
    return ReadTemplates(db, QStringLiteral("MainTemplates"), inputs.mainTemplates, error) &&
           ReadTemplates(db, QStringLiteral("TotalTemplates"), inputs.totalTemplates, error) &&
           ReadSettings(db, inputs.settings, error) && ReadKeypad(db, inputs.keypad, error) &&
           ReadGoodsCodes(db, inputs.keypad, inputs.goodsCodes, error);
}

} // namespace ScaleImageReader

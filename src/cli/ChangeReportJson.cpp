/*
 * Turns one scale's ScaleChanges into the JSON object printed for a dry-run upload. Scale() always
 * writes connection, number, name, uploaded and unreliable. It stops there when the scale has an
 * error, adding the error text, and likewise when nothing was uploaded. Otherwise it adds arrays
 * of added, removed and changed goods, each good rendered by Good(), plus three flags for keys,
 * options and templates.
 */
#include "cli/ChangeReportJson.h"

#include "upload/ChangeReport.h"

#include <QJsonArray>

namespace {

// An absent optional becomes JSON null rather than 0, so a script can tell a missing value from
// zero; present values are widened to qint64.
template <typename T> QJsonValue OrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(qint64(*value)) : QJsonValue();
}

QJsonObject Good(const DecodedGood &good)
{
    // shelfLifeDays is whole days by integer division of the minutes: 2880 gives 2, and 1439 gives
    // 0.
    return QJsonObject{
        {QStringLiteral("id"), qint64(good.id)},
        {QStringLiteral("plu"), OrNull(good.key)},
        {QStringLiteral("goodsType"), int(good.goodsType)},
        {QStringLiteral("name"), good.name},
        {QStringLiteral("price"), OrNull(good.price)},
        {QStringLiteral("shelfLifeDays"),
         good.shelfLifeMinutes ? QJsonValue(qint64(*good.shelfLifeMinutes / 1440)) : QJsonValue()},
        {QStringLiteral("mainTemplate"), OrNull(good.mainLabel)},
        {QStringLiteral("totalTemplate"), OrNull(good.totalLabel)}};
}

// Gives the names written into a changed good's "fields" array; the empty string after the switch
// is reached only for a value outside the enum.
QString FieldName(ScaleChanges::Field field)
{
    switch (field) {
    case ScaleChanges::Field::Plu:
        return QStringLiteral("plu");
    case ScaleChanges::Field::Name:
        return QStringLiteral("name");
    case ScaleChanges::Field::Price:
        return QStringLiteral("price");
    case ScaleChanges::Field::ShelfLife:
        return QStringLiteral("shelfLife");
    case ScaleChanges::Field::Template:
        return QStringLiteral("template");
    }
    return QString();
}

} // namespace

namespace ChangeReportJson {

QJsonObject Scale(const ScaleChanges &changes, const QJsonValue &number)
{
    QJsonObject scale{{QStringLiteral("connection"), changes.target.connection},
                      {QStringLiteral("number"), number},
                      {QStringLiteral("name"), changes.target.name},
                      {QStringLiteral("uploaded"), changes.uploaded},
                      {QStringLiteral("unreliable"), changes.unreliable}};
    // An error ends the object here: no change arrays are written, so a reader must check "error"
    // before looking for them.
    if (!changes.error.isEmpty()) {
        scale.insert(QStringLiteral("error"), changes.error);
        return scale;
    }
    // A scale that was not uploaded gets no arrays or flags either.
    if (!changes.uploaded)
        return scale;
    QJsonArray added;
    for (const DecodedGood &good : changes.added)
        added.append(Good(good));
    QJsonArray removed;
    for (const DecodedGood &good : changes.removed)
        removed.append(Good(good));
    QJsonArray changed;
    for (const ScaleChanges::ChangedGood &good : changes.changed) {
        QJsonArray fields;
        for (ScaleChanges::Field field : good.fields)
            fields.append(FieldName(field));
        // The id comes from the after state; both states are shown whole, and "fields" names what
        // differs between them.
        changed.append(QJsonObject{{QStringLiteral("id"), qint64(good.after.id)},
                                   {QStringLiteral("fields"), fields},
                                   {QStringLiteral("before"), Good(good.before)},
                                   {QStringLiteral("after"), Good(good.after)}});
    }
    scale.insert(QStringLiteral("added"), added);
    scale.insert(QStringLiteral("removed"), removed);
    scale.insert(QStringLiteral("changed"), changed);
    scale.insert(QStringLiteral("keysChanged"), changes.keysChanged);
    scale.insert(QStringLiteral("optionsChanged"), changes.optionsChanged);
    scale.insert(QStringLiteral("templatesChanged"), changes.templatesChanged);
    return scale;
}

} // namespace ChangeReportJson

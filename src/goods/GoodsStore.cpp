/*
 * Turns the add/edit panel and deletions into rows of the Goods table, and tells a GoodsView about
 * each change. A save runs CheckSave (PLU box format, PLU or ID already used, price text), then
 * WriteSave inside a BEGIN IMMEDIATE transaction that repeats the PLU check and writes the good
 * with its ID, PLU and Code all taken from the PLU. SaveWritten then rereads that one good into
 * the view, or reloads the whole view if the reread fails. Deletion has the same split: DeleteRows
 * in one transaction, then Deleted. The static steps take a connection as an argument, so they can
 * run on another thread.
 */
#include "goods/GoodsStore.h"

#include "goods/GoodsLines.h"
#include "goods/PriceText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The caption shared by both PLU refusals in CheckPlu.
const QString kPluCaption = QStringLiteral("Ошибка ввода PLU");

// Only ASCII 0 to 9 count. An empty text counts as not digits, so PluFromBox refuses an empty box.
bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Texts are stored as typed: an empty box is an empty text, not NULL.
QVariant StoredText(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

// A NULL column comes back as a null QString, so callers can tell it apart from a stored empty
// text.
QString Text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Shelf life as the panel opens it: emptied when it does not read as an
// integer or reads as -1, cut to three characters.
QString OpenedShelfLife(const QString &stored)
{
    // Example: "30" opens as "30"; "-1" and "abc" open empty; "1234" reads as 1234, which is not
    // -1, and opens as "123".
    bool ok = false;
    const int days = stored.toInt(&ok);
    if (!ok || days == -1)
        return QString();
    return stored.left(3);
}

} // namespace

GoodsStore::GoodsStore(QSqlDatabase db, GoodsView &view, QChar decimalSeparator)
    : m_db(std::move(db)), m_view(view), m_separator(decimalSeparator)
{
}

// At most six characters are converted, so toLongLong cannot overflow. "000000" passes the length
// check but converts to 0 and is refused, while "0005" gives 5.
qint64 GoodsStore::PluFromBox(const QString &box)
{
    if (!AllDigits(box) || box.size() > 6)
        return -1;
    const qint64 plu = box.toLongLong();
    return plu >= 1 && plu <= HighestPlu ? plu : -1;
}

std::optional<qint64> GoodsStore::NextFreePlu() const
{
    QSqlQuery query(m_db);
    // max over an empty table is NULL, which reads as 0, so the first proposal is 1. A negative
    // maximum is also raised to 0.
    if (!query.exec(QStringLiteral("Select max(PLU) as cnt from Goods")) || !query.next())
        return std::nullopt;
    const qint64 next = std::max<qint64>(0, query.value(0).toLongLong()) + 1;
    if (next <= HighestPlu)
        return next;
    // Past the largest PLU the goods image can carry: the lowest number that
    // neither a PLU nor an ID uses.
    query.setForwardOnly(true);
    // The union merges PLUs and IDs, drops duplicates and sorts them. The candidate climbs while
    // each used number is at most it. Example: used 1, 2, 4 moves the candidate 1 → 2 → 3, then 4
    // > 3 stops the walk at 3.
    if (!query.exec(
            QStringLiteral("select PLU from Goods where PLU between 1 and 999999 union "
                           "select ID from Goods where ID between 1 and 999999 order by 1")))
        return std::nullopt;
    qint64 candidate = 1;
    while (query.next()) {
        const qint64 used = query.value(0).toLongLong();
        if (used > candidate)
            break;
        candidate = used + 1;
    }
    // When every number from 1 to 999999 is used, the walk ends at 1000000, which is above
    // HighestPlu and gives an empty result.
    return candidate <= HighestPlu ? std::optional<qint64>(candidate) : std::nullopt;
}

std::optional<GoodsPanelContent> GoodsStore::PanelContent(qint64 id, GoodsPanelMode mode,
                                                          qint64 *pluBeforeEdit) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("select PLU, Price, ShelfLife, NameTextAlignmentID, Name, "
                                 "Ingredients from Goods where ID = ?"));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return std::nullopt;
    GoodsPanelContent boxes;
    // Only Edit fills the PLU box from the stored good; in Add mode it stays empty.
    if (mode == GoodsPanelMode::Edit) {
        const qint64 plu = query.value(0).toLongLong();
        // A stored PLU longer than six digits is cut to fit the six-character box, while
        // pluBeforeEdit keeps it whole, so a save can tell whether the PLU changed.
        boxes.plu = QString::number(plu).left(6);
        if (pluBeforeEdit)
            *pluBeforeEdit = plu;
    }
    boxes.price = Text(query.value(1));
    boxes.shelfLife = OpenedShelfLife(Text(query.value(2)));
    const int alignment = query.value(3).toInt();
    // Any value other than 0, up to 2, counts as centred, so 1 and 2 do. 0, NULL (which reads as
    // 0) and values above 2 do not.
    boxes.centred = alignment != 0 && alignment <= 2;
    boxes.nameLines = SplitStoredLines(Text(query.value(4)));
    boxes.ingredientsLines = SplitStoredLines(Text(query.value(5)));
    return boxes;
}

std::optional<GoodsMessage> GoodsStore::CheckPlu(const QSqlDatabase &db,
                                                 const GoodsSaveRequest &request, qint64 plu)
{
    // PluFromBox returned -1: the box does not hold a PLU in range.
    if (plu < 0)
        return GoodsMessage{QStringLiteral("Неправильный формат PLU"), kPluCaption};
    const bool edit = request.mode == GoodsPanelMode::Edit;
    // An edit that keeps its own PLU needs no lookup, since the only match would be the good
    // itself.
    if (edit && plu == request.pluBeforeEdit)
        return std::nullopt;
    // Older files may hold goods whose ID differs from their PLU: the new
    // good's ID would collide with either.
    QSqlQuery query(db);
    // The new ID equals the PLU, so both columns are searched. In Edit the edited row is left out.
    // Example: a good with ID 5 and PLU 7 may be given PLU 5, because the only ID 5 is its own.
    query.prepare(QStringLiteral("select count(*) from Goods where (PLU = ? or ID = ?)")
                  + (edit && request.editedId ? QStringLiteral(" and ID <> ?") : QString()));
    query.addBindValue(plu);
    query.addBindValue(plu);
    if (edit && request.editedId)
        query.addBindValue(*request.editedId);
    // A failed query refuses the save with the engine's text, so a table that cannot be read never
    // lets a save through.
    if (!query.exec() || !query.next())
        return GoodsMessage{query.lastError().text(), QStringLiteral("Ошибка")};
    if (query.value(0).toLongLong() >= 1)
        return GoodsMessage{QStringLiteral("Товар с таким PLU уже существует. Введите другой PLU."),
                            kPluCaption};
    return std::nullopt;
}

GoodsSaveResult GoodsStore::CheckSave(const GoodsSaveRequest &request) const
{
    GoodsSaveResult result;
    // The boxes are copied first, so a refusal still returns what was typed.
    result.price = request.boxes.price;
    result.shelfLife = request.boxes.shelfLife;
    const qint64 plu = PluFromBox(request.boxes.plu);
    // The checks stop at the first refusal: the PLU first, then the price.
    if ((result.refused = CheckPlu(m_db, request, plu)))
        return result;
    const std::optional<QString> price = NormalizePriceText(request.boxes.price, m_separator);
    if (!price) {
        result.refused = GoodsMessage{QStringLiteral("Неверное значение цены товара"),
                                      QStringLiteral("Ошибка ввода цены товара")};
        return result;
    }
    result.price = *price;
    // A shelf life that is not all digits is stored empty instead of being refused. Example: "-5"
    // or "1.5" becomes empty.
    if (!AllDigits(result.shelfLife))
        result.shelfLife.clear();
    // The good's ID is its PLU; WriteSave binds this one value as ID, PLU and Code.
    result.id = plu;
    return result;
}

GoodsSaveResult GoodsStore::Save(const GoodsSaveRequest &request)
{
    GoodsSaveResult result = CheckSave(request);
    if (result.refused)
        return result;
    // A failed write resets id to 0, so a refused result always carries 0, just as a refusal from
    // CheckSave does.
    if ((result.refused = WriteSave(m_db, request, result))) {
        result.id = 0;
        return result;
    }
    // Only a committed write reaches the view.
    SaveWritten(request, result);
    return result;
}

namespace {

std::optional<GoodsMessage> EngineError(const QString &text)
{
    return GoodsMessage{text, QStringLiteral("Ошибка")};
}

// Ends a transaction the write gave up.
void RollBack(const QSqlDatabase &db)
{
    // The result is not checked: this only ends whatever BEGIN IMMEDIATE opened.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
}

// A key names its good by PLU: once no good has the PLU any more, the key is
// emptied in the same transaction, so that a good saved later under that PLU
// does not land on the key unasked.
bool ForgetKeysOf(const QSqlDatabase &db, const QList<qint64> &plus, QString *error)
{
    // -1 marks an empty key. The not-exists test keeps a key whose PLU some other good still has.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update Keypad set GoodsID = -1 where GoodsID = ? and not "
                                 "exists (select 1 from Goods where PLU = ?)"));
    // One prepared statement is rebound for each PLU. The first failure stops the loop and reports
    // the error; the caller rolls back.
    for (qint64 plu : plus) {
        query.bindValue(0, plu);
        query.bindValue(1, plu);
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<GoodsMessage> GoodsStore::WriteSave(const QSqlDatabase &db,
                                                  const GoodsSaveRequest &request,
                                                  const GoodsSaveResult &checked)
{
    // CheckSave's result carries the PLU in id.
    const qint64 plu = checked.id;
    // An Edit without an editedId is written as an insert.
    const bool edit = request.mode == GoodsPanelMode::Edit && request.editedId;
    const JoinedLines name = JoinBoxLines(request.boxes.nameLines);
    const JoinedLines ingredients = JoinBoxLines(request.boxes.ingredientsLines);
    // Immediate: the check and the write see the same table, whoever else
    // has the file open.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return EngineError(begin.lastError().text());
    // The check inside the transaction sees any PLU taken since CheckSave ran, and its message is
    // returned unchanged.
    if (std::optional<GoodsMessage> taken = CheckPlu(db, request, plu)) {
        RollBack(db);
        return taken;
    }
    QSqlQuery query(db);
    const QString columns = QStringLiteral(
        "ID = ?, PLU = ?, Code = ?, Price = ?, ShelfLife = ?, NameTextAlignmentID = ?, Name = ?, "
        "VisibleName = ?, Ingredients = ?, VisibleIngredients = ?, MainLabelFormatNumber = ?, "
        "TotalLabelFormatNumber = ?");
    // Both forms bind the same twelve values in the same order: ID, PLU and Code all come from the
    // PLU, Code as text. The update then binds the old ID for its where clause, so an edit can
    // renumber the good.
    query.prepare(edit ? QStringLiteral("update Goods set ") + columns
                             + QStringLiteral(" where ID = ?")
                       : QStringLiteral("insert into Goods (ID, PLU, Code, Price, ShelfLife, "
                                        "NameTextAlignmentID, Name, VisibleName, Ingredients, "
                                        "VisibleIngredients, MainLabelFormatNumber, "
                                        "TotalLabelFormatNumber) values (?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?, ?)"));
    for (const QVariant &value :
         {QVariant(plu), QVariant(plu), QVariant(QString::number(plu)), StoredText(checked.price),
          StoredText(checked.shelfLife), QVariant(request.boxes.centred ? 1 : 0),
          StoredText(name.stored), StoredText(name.visible), StoredText(ingredients.stored),
          StoredText(ingredients.visible), QVariant(request.labels.mainFormatNumber),
          QVariant(request.labels.totalFormatNumber)})
        query.addBindValue(value);
    if (edit)
        query.addBindValue(*request.editedId);
    QString error;
    // The error text is kept before the statement is finished and the transaction rolled back.
    if (!query.exec()) {
        error = query.lastError().text();
        query.finish();
        RollBack(db);
        return EngineError(error);
    }
    query.finish();
    // Only an edit that moved the good off its old PLU can leave a key on a PLU that no good has
    // any more.
    if (edit && plu != request.pluBeforeEdit
        && !ForgetKeysOf(db, {request.pluBeforeEdit}, &error)) {
        RollBack(db);
        return EngineError(error);
    }
    QSqlQuery commit(db);
    // A failed commit is still followed by a rollback, so the connection leaves the transaction.
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        error = commit.lastError().text();
        RollBack(db);
        return EngineError(error);
    }
    return std::nullopt;
}

void GoodsStore::SaveWritten(const GoodsSaveRequest &request, const GoodsSaveResult &checked)
{
    const bool edit = request.mode == GoodsPanelMode::Edit && request.editedId;
    QString viewError;
    // Reread patches the one good, passing the old ID so that an edit which renumbered the good
    // drops its old row. If the reread fails, the whole table is loaded again.
    if (!m_view.Reread(m_db, checked.id, &viewError, edit ? request.editedId : std::nullopt))
        m_view.Load(m_db, &viewError);
}

GoodsLabelChoice GoodsStore::LabelChoice(qint64 id) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "select MainLabelFormatNumber, TotalLabelFormatNumber from Goods where ID = ?"));
    query.addBindValue(id);
    // A good that is not found gives {0, 0}, not the -1 defaults of GoodsLabelChoice.
    if (!query.exec() || !query.next())
        return {0, 0};
    // NULL columns read as 0 through toInt.
    return {query.value(0).toInt(), query.value(1).toInt()};
}

bool GoodsStore::Delete(const QList<qint64> &ids, QString *error)
{
    // The view is told only after the commit succeeds.
    if (!DeleteRows(m_db, ids, error))
        return false;
    Deleted(ids);
    return true;
}

bool GoodsStore::DeleteRows(const QSqlDatabase &db, const QList<qint64> &ids, QString *error)
{
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = begin.lastError().text();
        return false;
    }
    // The PLUs of the deleted goods, read before each delete so that their keys can be emptied
    // after the rows are gone.
    QList<qint64> plus;
    bool done = true;
    {
        // Both statements are prepared once and rebound for each ID. pluOf is finished each round,
        // so it is not left open while the delete runs.
        QSqlQuery pluOf(db);
        pluOf.prepare(QStringLiteral("select PLU from Goods where ID = ? and PLU is not null"));
        QSqlQuery query(db);
        query.prepare(QStringLiteral("delete from Goods where ID = ?"));
        for (qint64 id : ids) {
            pluOf.bindValue(0, id);
            query.bindValue(0, id);
            if (!pluOf.exec()) {
                *error = pluOf.lastError().text();
                done = false;
                break;
            }
            // An ID with no row, or with a NULL PLU, adds no PLU. Its delete still runs and
            // affects no row.
            if (pluOf.next())
                plus.append(pluOf.value(0).toLongLong());
            pluOf.finish();
            if (!query.exec()) {
                *error = query.lastError().text();
                done = false;
                break;
            }
        }
    }
    // Keys are cleared after all the deletes, so the not-exists test sees every deleted good gone.
    // A PLU still held by a kept good keeps its key.
    done = done && ForgetKeysOf(db, plus, error);
    if (done) {
        QSqlQuery commit(db);
        if (commit.exec(QStringLiteral("COMMIT")))
            return true;
        *error = commit.lastError().text();
    }
    // Any failure, a failed commit included, ends in a rollback: either all the listed goods go or
    // none do.
    RollBack(db);
    return false;
}

void GoodsStore::Deleted(const QList<qint64> &ids)
{
    m_view.Remove(ids);
}

#include "goods/LoadedProject.h"

#include "project/ProjectSchema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

QAtomicInt ConnectionCounter;

} // namespace

LoadedProject ReadLoadedProject(const QString &path, int edition,
                                const std::function<bool()> &canceled, const GoodsViewShape &shape)
{
    LoadedProject loaded;
    // Opening a missing file would create an empty database in its place.
    if (!QFileInfo::exists(path)) {
        loaded.fileMissing = true;
        loaded.checked.status = ProjectOpenResult::CannotConnect;
        return loaded;
    }
    loaded.checked = OpenProject(path, edition);
    if (!loaded.checked.IsUsable() || (canceled && canceled()))
        return loaded;

    // Qt SQL connections belong to the thread that made them.
    const QString name =
        QStringLiteral("project-load-%1").arg(ConnectionCounter.fetchAndAddOrdered(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            loaded.goodsError = db.lastError().text();
        } else {
            QString indexError;
            if (!EnsureGoodsPluIndex(db, &indexError))
                qWarning("No index on Goods(PLU), PLU lookups scan the table: %s",
                         qPrintable(indexError));
            loaded.goodsRead = GoodsView::Read(db, &loaded.goods, &loaded.goodsError, canceled);
            if (loaded.goodsRead)
                GoodsView::Prepare(&loaded.goods, shape);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return loaded;
}

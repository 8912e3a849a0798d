#include "goods/LoadedProject.h"

#include "project/ProjectSchema.h"
#include "project/ThreadConnection.h"

#include <QFileInfo>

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

    // Its own writing connection: the index below is ours, so the file
    // stays one that passed the check.
    ThreadConnection connection(path, ThreadConnection::Mode::ReadWrite);
    if (!connection.Open(&loaded.goodsError))
        return loaded;
    QString indexError;
    if (!EnsureGoodsPluIndex(connection.Database(), &indexError))
        qWarning("No index on Goods(PLU), PLU lookups scan the table: %s", qPrintable(indexError));
    loaded.goodsRead =
        GoodsView::Read(connection.Database(), &loaded.goods, &loaded.goodsError, canceled);
    if (loaded.goodsRead)
        GoodsView::Prepare(&loaded.goods, shape);
    return loaded;
}

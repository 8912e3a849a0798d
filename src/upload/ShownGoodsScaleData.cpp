/*
 * Builds the images and commands for the shown goods on a read-only connection the calling thread
 * opens itself, feeding the selected goods rows to ProjectScaleData.
 */
#include "upload/ShownGoodsScaleData.h"

#include "project/ThreadConnection.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"

#include <QSqlQuery>

ShownGoodsScaleData ShownGoodsScaleData::Build(const Request &request)
{
    ShownGoodsScaleData data;
    // Created before anything can fail, so images is never null, only empty, when ok is false.
    data.images = std::make_shared<ScaleImages>();
    ThreadConnection connection(request.projectPath, ThreadConnection::Mode::ReadOnly);
    if (!connection.Open(&data.error))
        return data;
    const QSqlDatabase db = connection.Database();
    QSqlQuery goods = request.shown.Select(db, ScaleImageReader::GoodsColumnList());
    ProjectScaleData::Choices choices;
    choices.goodsView = &goods;
    choices.tradeIndication = request.tradeIndication;
    choices.keys64 = request.keys64;
    choices.buildTime = request.buildTime;
    data.ok = ProjectScaleData::Build(db, choices, *data.images, &data.commands, &data.error);
    return data;
}

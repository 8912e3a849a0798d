#include "ui/FlashExport.h"

#include "app/AppPaths.h"
#include "app/Clock.h"
#include "goods/GoodsView.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/OffWindowThread.h"
#include "ui/PageContext.h"
#include "ui/SearchedGoodsQuestion.h"
#include "ui/UnshownTextQuestion.h"
#include "upload/ProjectScaleData.h"
#include "upload/RemovableMedia.h"
#include "upload/ScaleImages.h"
#include "upload/UsbExport.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <memory>

namespace {

QString mountInfoPath = QStringLiteral("/proc/self/mountinfo");
QString sysBlockRoot = QStringLiteral("/sys/block");

} // namespace

void FlashExport::SetMediaSource(const QString &mountInfo, const QString &sysBlock)
{
    mountInfoPath = mountInfo;
    sysBlockRoot = sysBlock;
}

void FlashExport::ButtonFlashClick(PageContext &context)
{
    if (!ConfirmSearchedGoodsOnly(context, GoodsDestination::Flash)
        || !ConfirmUnshownText(context, QStringLiteral("Запись на USB-Flash")))
        return;
    const BusyState::Hold busy(context.Busy());
    QCoreApplication::processEvents();

    QSqlDatabase db = context.ProjectDatabase();
    auto images = std::make_unique<ScaleImages>();
    QSqlQuery goodsView = context.Goods().Select(db);
    ProjectScaleData::Choices choices;
    choices.goodsView = &goodsView;
    choices.goodsViewCount = context.Goods().Count();
    choices.tradeIndication = context.TradeIndicationChosen();
    choices.buildTime = Clock::CurrentDateTime();
    QString error;
    if (ProjectScaleData::Build(db, choices, *images, nullptr, &error)) {
        const QString dataFolder = context.Paths().dataFolder;
        UsbExportResult result;
        RunOffWindowThread([&] {
            result = UsbExport::Run(dataFolder, *images,
                                    FindRemovableMountPoints(mountInfoPath, sysBlockRoot));
        });
        const UserMessage message = UsbExport::Message(result);
        Dialogs::Message(context.Window(), message.text, message.caption,
                         message.error ? Dialogs::Icon::Error : Dialogs::Icon::None);
    } else {
        Dialogs::Error(context.Window(), error, QStringLiteral("Запись на USB-Flash"));
    }
}

#include "ui/FlashExport.h"

#include "app/AppPaths.h"
#include "upload/ProjectScaleData.h"
#include "upload/RemovableMedia.h"
#include "upload/ScaleImages.h"
#include "upload/UsbExport.h"
#include "ui/Dialogs.h"
#include "ui/OffWindowThread.h"
#include "ui/TMainForm.h"
#include "ui/WindowChoices.h"

#include <QCoreApplication>
#include <QPushButton>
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

void FlashExport::ButtonFlashClick(TMainForm &form)
{
    auto *button = form.findChild<QPushButton *>(QStringLiteral("ButtonSaveToFlash"));
    if (button)
        button->setEnabled(false);
    QCoreApplication::processEvents();

    QSqlDatabase db = form.ProjectDatabase();
    auto images = std::make_unique<ScaleImages>();
    QSqlQuery goodsView = form.Goods().Select(db);
    ProjectScaleData::Choices choices;
    choices.goodsView = &goodsView;
    choices.tradeIndication = WindowRadioChecked(form, "RadioTradeIndication");
    choices.buildTime = QDateTime::currentDateTime();
    QString error;
    if (ProjectScaleData::Build(db, choices, *images, nullptr, &error)) {
        const QString dataFolder = form.Paths().dataFolder;
        UsbExportResult result;
        RunOffWindowThread([&] {
            result = UsbExport::Run(dataFolder, *images, FindRemovableMountPoints(mountInfoPath, sysBlockRoot));
        });
        const UserMessage message = UsbExport::Message(result);
        Dialogs::Message(&form, message.text, message.caption,
                         message.error ? Dialogs::Icon::Error : Dialogs::Icon::None);
    } else {
        Dialogs::Error(&form, error, QStringLiteral("Запись на USB-Flash"));
    }
    if (button)
        button->setEnabled(true);
}

/*
 * Exports the shown goods as scale data files to the data folder and to mounted removable media.
 * ButtonFlashClick asks the searched-goods and unshown-text questions, holding the busy state from
 * before the second question. Export copies everything the job needs, then builds the data and
 * writes the files on a worker through WindowJob::Run. It reports the outcome in a message box.
 * The mount table and sysfs paths are file-level state that tests can replace.
 */
#include "ui/FlashExport.h"

#include "app/AppPaths.h"
#include "app/Clock.h"
#include "goods/GoodsView.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/PageContext.h"
#include "ui/SearchedGoodsQuestion.h"
#include "ui/UnshownTextQuestion.h"
#include "ui/WindowJob.h"
#include "upload/RemovableMedia.h"
#include "upload/ShownGoodsScaleData.h"
#include "upload/UsbExport.h"

#include <QSqlDatabase>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// Copied by Export when it starts, so a change takes effect only on a later export.
QString mountInfoPath = QStringLiteral("/proc/self/mountinfo");
QString sysBlockRoot = QStringLiteral("/sys/block");

const QString kCaption = QStringLiteral("Запись на USB-Flash");

// What the worker hands back: the files' fate, or why the data could not be built.
struct FlashOutcome
{
    // Empty when the build failed; buildError then holds the reason.
    std::optional<UsbExportResult> written;
    QString buildError;
};

} // namespace

void FlashExport::SetMediaSource(const QString &mountInfo, const QString &sysBlock)
{
    mountInfoPath = mountInfo;
    sysBlockRoot = sysBlock;
}

void FlashExport::ButtonFlashClick(PageContext &context)
{
    if (!ConfirmSearchedGoodsOnly(context, GoodsDestination::Flash))
        return;
    // Shared so the callback can carry the hold into Export. The busy state is released when the
    // last copy is destroyed, including after a goOn of false.
    auto busy = std::make_shared<BusyState::Hold>(context.Busy());
    AskUnshownText(context, context.Window(), kCaption, [&context, busy](bool goOn) {
        if (goOn)
            Export(context, busy);
    });
}

void FlashExport::Export(PageContext &context, std::shared_ptr<BusyState::Hold> busy)
{
    ShownGoodsScaleData::Request request;
    request.projectPath = context.ProjectDatabase().databaseName();
    request.shown = context.Goods().Shown();
    request.tradeIndication = context.TradeIndicationChosen();
    request.buildTime = Clock::CurrentDateTime();
    const QString dataFolder = context.Paths().dataFolder;
    const QString mountInfo = mountInfoPath;
    const QString sysBlock = sysBlockRoot;
    WindowJob::Run(
        context.Window(),
        [request, dataFolder, mountInfo, sysBlock] {
            FlashOutcome outcome;
            const ShownGoodsScaleData data = ShownGoodsScaleData::Build(request);
            if (!data.ok) {
                outcome.buildError = data.error;
                return outcome;
            }
            outcome.written = UsbExport::Run(dataFolder, *data.images,
                                             FindRemovableMountPoints(mountInfo, sysBlock));
            return outcome;
        },
        [&context, busy](const FlashOutcome &outcome) {
            if (!outcome.written) {
                Dialogs::Error(context.Window(), outcome.buildError, kCaption);
                return;
            }
            const UserMessage message = UsbExport::Message(*outcome.written);
            // An error message gets the error icon; any other gets none.
            Dialogs::Message(context.Window(), message.text, message.caption,
                             message.error ? Dialogs::Icon::Error : Dialogs::Icon::None);
        });
}

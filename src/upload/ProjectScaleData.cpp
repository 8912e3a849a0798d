/*
 * Reads a project's settings, keypad and goods from the database and builds every scale image from
 * them, plus the parameter commands when asked. Goods are streamed from a reader opened either
 * over the caller's query or over the whole table. A goods read error is reported ahead of a build
 * failure.
 */
#include "upload/ProjectScaleData.h"

#include "app/ScaleLanguage.h"
#include "labels/AnsiCodePage.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"
#include "upload/UnshownText.h"
#include "upload/UploadCommands.h"

bool ProjectScaleData::Build(const QSqlDatabase &db, const Choices &choices, ScaleImages &images,
                             UploadCommands *commands, QString *error)
{
    ScaleImageInputs inputs;
    if (!ScaleImageReader::ReadProjectParts(db, inputs, error))
        return false;
    ScaleImageReader::GoodsReader goods;
    const bool goodsOpen =
        choices.goodsView ? goods.OpenQuery(*choices.goodsView, error) : goods.OpenAll(db, error);
    if (!goodsOpen)
        return false;
    inputs.tradeIndication = choices.tradeIndication;
    inputs.buildTime = choices.buildTime;
    // Built once and shared by every later call.
    static const AnsiCodePage hostCodePage = AnsiCodePage::Windows1251();
    const ScaleCharTable &scaleTable =
        choices.scaleTable ? *choices.scaleTable : ActiveScaleCharTable();
    bool built = false;
    // The wrapper passes the goods on to the build and records those whose text the scale table
    // cannot show.
    if (choices.unshown) {
        UnshownTextOfSentGoods sent(goods, scaleTable);
        built = BuildAllImages(inputs, sent, scaleTable, hostCodePage, images).Ok();
        *choices.unshown = sent.Found();
    } else {
        built = BuildAllImages(inputs, goods, scaleTable, hostCodePage, images).Ok();
    }
    if (!goods.Error().isEmpty()) {
        *error = goods.Error();
        return false;
    }
    if (!built) {
        *error = LabelFormatsFullMessage();
        return false;
    }
    // Commands are built only after the images succeeded, and from the same inputs.
    if (commands)
        *commands = UploadCommands::Build(inputs.settings, inputs.keypad, inputs.goodsCodes,
                                          choices.keys64, choices.tradeIndication, hostCodePage);
    return true;
}

QMap<int, QByteArray> ProjectScaleData::SentFiles(const ScaleImages &images)
{
    QMap<int, QByteArray> files;
    for (ScaleImageId id : kAllScaleImages)
        if (id != ScaleImageId::TerminalSettings)
            files.insert(int(id), images.Image(id).Bytes());
    return files;
}

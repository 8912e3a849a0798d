/*
 * Owns the ten scale images and fills them in one pass. The goods rows go through BuildGoodsRecord
 * into images 01 and 05 until one does not fit. The three empty images and the two fixed images
 * are rebuilt from nothing. The label formats are built from the templates, terminal settings from
 * the settings, keypad and codes, and the catalogue from the build time. The result counts the
 * goods written and those without an ID, and names the first good left out. On a label formats
 * overflow the build stops early.
 */
#include "upload/ScaleImages.h"

#include "upload/FixedImageBuilders.h"
#include "upload/GoodsImageBuilder.h"
#include "upload/GoodsRowSource.h"
#include "upload/LabelFormatsImageBuilder.h"
#include "upload/ScaleImageInputs.h"
#include "upload/TerminalSettingsImageBuilder.h"
#include "upload/UnshownText.h"

#include <algorithm>

namespace {
ImageBuffer MakeImage(ScaleImageId id)
{
    // Hands the buffer the image's name and capacity from ScaleImageId.
    return ImageBuffer(ScaleImageName(id), ScaleImageCapacity(id));
}
} // namespace

ScaleImages::ScaleImages()
    : m_goods(MakeImage(ScaleImageId::Goods)), m_empty02(MakeImage(ScaleImageId::Empty02)),
      m_empty03(MakeImage(ScaleImageId::Empty03)), m_empty04(MakeImage(ScaleImageId::Empty04)),
      m_goodsIndex(MakeImage(ScaleImageId::GoodsIndex)),
      m_labelFormats(MakeImage(ScaleImageId::LabelFormats)),
      m_fixed07(MakeImage(ScaleImageId::Fixed07)), m_fixed08(MakeImage(ScaleImageId::Fixed08)),
      m_terminalSettings(MakeImage(ScaleImageId::TerminalSettings)),
      m_catalogue(MakeImage(ScaleImageId::Catalogue))
{
}

// Maps an id to its member. The const overload reuses this one through const_cast and only hands
// the reference back as const.
ImageBuffer &ScaleImages::Image(ScaleImageId id)
{
    switch (id) {
    case ScaleImageId::Goods:
        return m_goods;
    case ScaleImageId::Empty02:
        return m_empty02;
    case ScaleImageId::Empty03:
        return m_empty03;
    case ScaleImageId::Empty04:
        return m_empty04;
    case ScaleImageId::GoodsIndex:
        return m_goodsIndex;
    case ScaleImageId::LabelFormats:
        return m_labelFormats;
    case ScaleImageId::Fixed07:
        return m_fixed07;
    case ScaleImageId::Fixed08:
        return m_fixed08;
    case ScaleImageId::TerminalSettings:
        return m_terminalSettings;
    case ScaleImageId::Catalogue:
        return m_catalogue;
    }
    // Reached only for a value outside the named ids, and falls back to the goods image so that a
    // reference is still returned.
    return m_goods;
}

const ImageBuffer &ScaleImages::Image(ScaleImageId id) const
{
    return const_cast<ScaleImages *>(this)->Image(id);
}

QString LabelFormatsFullMessage()
{
    return QStringLiteral("Шаблоны этикеток не помещаются в файл форматов этикеток весов. "
                          "Уменьшите число или размер логотипов и повторите попытку.");
}

// Example: a build that stopped at PLU 42 gives "the goods image is full from PLU 42 "<shortened
// name>" on: …", with the name passed through ShortGoodsName.
QString GoodsImageFullNote(const ScaleImagesBuildResult &result)
{
    return QStringLiteral("the goods image is full from PLU %1 \"%2\" on: that good and the goods "
                          "after it were left out")
        .arg(result.firstLeftOutPlu)
        .arg(ShortGoodsName(result.firstLeftOutName));
}

ScaleImagesBuildResult BuildAllImages(const ScaleImageInputs &inputs,
                                      const ScaleCharTable &scaleTable,
                                      const AnsiCodePage &hostCodePage, ScaleImages &images)
{
    // Wraps the vector as a row source so both overloads share one build path.
    GoodsVectorSource goods(inputs.goods);
    return BuildAllImages(inputs, goods, scaleTable, hostCodePage, images);
}

ScaleImagesBuildResult BuildAllImages(const ScaleImageInputs &inputs, GoodsRowSource &source,
                                      const ScaleCharTable &scaleTable,
                                      const AnsiCodePage &hostCodePage, ScaleImages &images)
{
    ScaleImagesBuildResult result;
    ImageBuffer &goods = images.Image(ScaleImageId::Goods);
    ImageBuffer &index = images.Image(ScaleImageId::GoodsIndex);
    // Only image 01 is emptied here, even though BuildGoodsRecord writes into both 01 and 05.
    goods.Clear();
    GoodsRow row;
    bool any = false;
    // The break on a full image means Next is not called again, so a GoodsReader source reads no
    // further table rows.
    while (source.Next(row)) {
        any = true;
        const int added = BuildGoodsRecord(&row, scaleTable, goods, index);
        // The row that does not fit is not counted as written; its PLU and name are kept for
        // GoodsImageFullNote.
        if (added == kGoodsImageFull) {
            result.goodsImageFull = true;
            result.firstLeftOutPlu = row.plu;
            result.firstLeftOutName = row.name;
            break;
        }
        // Rows without an ID are counted apart from the written ones, and the loop goes on past
        // them.
        if (added == kGoodsRowWithoutId)
            ++result.goodsWithoutId;
        else
            ++result.goodsWritten;
    }
    // With no rows at all, one call with a null row still has BuildGoodsRecord write the goods
    // images.
    if (!any)
        BuildGoodsRecord(nullptr, scaleTable, goods, index);

    for (ScaleImageId id : {ScaleImageId::Empty02, ScaleImageId::Empty03, ScaleImageId::Empty04}) {
        images.Image(id).Clear();
        BuildEmptyImage(images.Image(id));
    }

    ImageBuffer &labelFormats = images.Image(ScaleImageId::LabelFormats);
    labelFormats.Clear();
    // On an overflow the function returns at once with LabelFormatsFull. Images 07, 08, 10 and 32
    // are then neither emptied nor rebuilt and keep what they held before.
    if (BuildLabelFormatsImage(inputs.mainTemplates, inputs.totalTemplates, hostCodePage,
                               labelFormats)
        != kLabelFormatsBuilt) {
        result.status = ScaleImagesBuildResult::Status::LabelFormatsFull;
        return result;
    }

    images.Image(ScaleImageId::Fixed07).Clear();
    BuildFixedImage07(images.Image(ScaleImageId::Fixed07));
    images.Image(ScaleImageId::Fixed08).Clear();
    BuildFixedImage08(images.Image(ScaleImageId::Fixed08));
    ImageBuffer &terminal = images.Image(ScaleImageId::TerminalSettings);
    terminal.Clear();
    BuildTerminalSettingsImage(inputs.settings, inputs.tradeIndication, inputs.keypad,
                               inputs.goodsCodes, scaleTable, terminal);
    images.Image(ScaleImageId::Catalogue).Clear();
    BuildCatalogueImage(inputs.buildTime, images.Image(ScaleImageId::Catalogue));
    return result;
}

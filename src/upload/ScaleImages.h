#pragma once

#include "upload/ImageBuffer.h"
#include "upload/ScaleImageId.h"

#include <QString>

class AnsiCodePage;
class GoodsRowSource;
class ScaleCharTable;
struct ScaleImageInputs;

// The ten scale data images. Keep one instance for the run: every build
// starts each image from empty and reuses its memory.
class ScaleImages
{
public:
    ScaleImages();

    ImageBuffer &Image(ScaleImageId id);
    const ImageBuffer &Image(ScaleImageId id) const;

private:
    ImageBuffer m_goods, m_empty02, m_empty03, m_empty04, m_goodsIndex, m_labelFormats, m_fixed07,
        m_fixed08, m_terminalSettings, m_catalogue;
};

struct ScaleImagesBuildResult
{
    enum class Status {
        Ok,
        // The label formats do not fit image 06; the images must not be used.
        LabelFormatsFull,
    };
    Status status = Status::Ok;
    int goodsWritten = 0;
    // The goods images were full: the first row that did not fit and every
    // row after it were left out. Only that row is named, so no row past it
    // is read (counting the rest would read the whole table).
    bool goodsImageFull = false;
    qint64 firstLeftOutPlu = 0;
    QString firstLeftOutName;
    // Rows without an ID, skipped.
    int goodsWithoutId = 0;

    bool Ok() const { return status == Status::Ok; }
};

// Text for the user when the label formats do not fit.
QString LabelFormatsFullMessage();
// The note of a full goods image for the command line: from which good on
// the goods were left out.
QString GoodsImageFullNote(const ScaleImagesBuildResult &result);

// Builds all images in the order both the upload and the flash export use:
// image 01 emptied, one BuildGoodsRecord per goods row (one call without a row
// when there are none), stopping at the first that does not fit; then 02, 03,
// 04, 06, 07, 08, 10 and 32, each emptied and built.
ScaleImagesBuildResult BuildAllImages(const ScaleImageInputs &inputs,
                                      const ScaleCharTable &scaleTable,
                                      const AnsiCodePage &hostCodePage, ScaleImages &images);
// The same with the goods taken from `goods` instead of inputs.goods: no row
// is read past the first that does not fit.
ScaleImagesBuildResult BuildAllImages(const ScaleImageInputs &inputs, GoodsRowSource &goods,
                                      const ScaleCharTable &scaleTable,
                                      const AnsiCodePage &hostCodePage, ScaleImages &images);

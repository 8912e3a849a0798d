#include "labels/ProofSheet.h"

#include "labels/LabelCanvas.h"
#include "labels/LabelRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstring>

namespace {
// PDF units: 40 per mm, so one label dot (1/8 mm) is exactly 5 units.
constexpr int kResolutionDpi = 1016;
constexpr int kUnitsPerMm = 40;
constexpr int kUnitsPerDot = kUnitsPerMm / LabelCanvas::kPixelsPerMm;

int Units(int mm)
{
    return mm * kUnitsPerMm;
}

// Flows labels left to right, top to bottom; a label that does not fit below
// the last row starts a new page.
class SheetFlow
{
public:
    // The top-left corner (mm) of a label of heightMm with its caption; sets
    // *newPage when it opens a page after the first.
    QPoint Place(int heightMm, bool *newPage)
    {
        using namespace ProofLayout;
        *newPage = false;
        const int needed = heightMm + kCaptionMm;
        if (m_column == kColumns) {
            m_top += m_rowHeight + kRowGapMm;
            m_column = 0;
            m_rowHeight = 0;
        }
        if (m_pages == 0 || m_top + needed > kPageHeightMm - kMarginMm) {
            *newPage = m_pages > 0;
            ++m_pages;
            m_top = kMarginMm;
            m_column = 0;
            m_rowHeight = 0;
        }
        const QPoint corner(kMarginMm + m_column * (54 + kColumnGapMm), m_top);
        ++m_column;
        m_rowHeight = qMax(m_rowHeight, needed);
        return corner;
    }
    int Pages() const { return m_pages; }

private:
    int m_pages = 0;
    int m_top = 0;
    int m_column = 0;
    int m_rowHeight = 0;
};

// The label with its caption strip underneath, as one picture: one image
// object per label in the file, and one entry in the writer's image table.
QImage WithCaption(const QImage &label, const QImage &caption)
{
    QImage both(label.width(), label.height() + caption.height(), QImage::Format_RGB32);
    for (int y = 0; y < label.height(); ++y)
        std::memcpy(both.scanLine(y), label.constScanLine(y), size_t(label.bytesPerLine()));
    for (int y = 0; y < caption.height(); ++y)
        std::memcpy(both.scanLine(label.height() + y), caption.constScanLine(y),
                    size_t(caption.bytesPerLine()));
    return both;
}

void PlacePicture(QPainter &painter, const QImage &picture, QPoint cornerUnits)
{
    painter.drawImage(QRect(cornerUnits, picture.size() * kUnitsPerDot), picture);
}
} // namespace

bool WriteProofSheet(ProofGoodsSource &goods, const QHash<qint64, ProofTemplate> &templates,
                     const LabelValueSources &base, LabelRenderer &renderer, const QString &path,
                     ProofSheetResult *result, QString *error)
{
    *result = ProofSheetResult();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Lumora"));
    writer.setResolution(kResolutionDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    SheetFlow flow;
    LabelValueSources sources = base;
    sources.labelsPage = false;
    sources.sampleChecked = false;
    sources.panel.reset();
    ProofGood good;
    while (goods.Next(&good)) {
        const auto found = templates.constFind(good.mainFormat);
        if (found == templates.constEnd()) {
            ++result->withoutLabel;
            continue;
        }
        sources.currentGood = good.values;
        QImage picture;
        if (!renderer.DrawLabel(found->rows, found->labelHeight, sources, picture, error))
            return false;
        QImage caption;
        if (!renderer.DrawCaption(QStringLiteral("PLU ") + good.values.plu, ProofLayout::kCaptionMm,
                                  caption, error))
            return false;
        bool newPage = false;
        const QPoint corner = flow.Place(found->labelHeight, &newPage);
        if (!painter.isActive()) {
            if (!painter.begin(&writer)) {
                *error = file.errorString();
                return false;
            }
            // Compressed without loss: JPEG would blur the bars.
            painter.setRenderHint(QPainter::LosslessImageRendering);
        }
        if (newPage)
            writer.newPage();
        const QPoint cornerUnits(Units(corner.x()), Units(corner.y()));
        PlacePicture(painter, WithCaption(picture, caption), cornerUnits);
        ++result->labels;
    }
    if (!goods.Error().isEmpty()) {
        *error = goods.Error();
        return false;
    }
    if (result->labels == 0) {
        *error = QStringLiteral("no good has a main label");
        return false;
    }
    painter.end();
    result->pages = flow.Pages();
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

/*
 * Turns template rows into a label picture. DrawLabel sets up a LabelCanvas at 8 pixels per mm
 * with the renderer's font sheets, language folder and char table. It then draws the rows in order
 * through DrawElement, which sends text fields to the text engine and three value codes to the
 * frame, logo or EAN-13 drawing. RenderLabel shrinks and scales the result for display, and
 * DrawCaption uses the same canvas set-up for one centred line.
 */
#include "labels/LabelRenderer.h"

#include "labels/AnsiCodePage.h"
#include "labels/BarcodeDigits.h"
#include "labels/Ean13Symbol.h"
#include "labels/LabelCanvas.h"
#include "labels/LabelFieldText.h"
#include "labels/LabelShapes.h"
#include "labels/LabelText.h"

#include <algorithm>

namespace {
// Value codes drawn as shapes; a code that is neither a text field nor one of these draws nothing.
enum { kLogo = 75, kFrame = 76, kEan13 = 121 };

// Template numbers come from files a user can edit; anything beyond a metre
// lies far off the label, so clamping keeps pixel arithmetic in range.
int Bounded(qint64 value, qint64 low, qint64 high)
{
    return int(std::clamp(value, low, high));
}

int Mm(qint64 value)
{
    return Bounded(value, -1000, 1000);
}

// The font scale of a caption: small, yet legible on paper.
constexpr int kCaptionScale = 2;

// An EAN-13 symbol taller than this is not drawn (it could not be on a label).
constexpr int kMaxSymbolHeightMm = 500;

const AnsiCodePage &HostCodePage()
{
    // Built once on first use; logo text is turned into bytes with this code page before its bits
    // are drawn.
    static const AnsiCodePage page = AnsiCodePage::Windows1251();
    return page;
}

qint64 BarcodePrefixOf(const std::vector<TemplateRow> &rows)
{
    for (const TemplateRow &row : rows) {
        // The first EAN-13 row's prefix is used for every EAN-13 row of the label; 0 when there is
        // none.
        if (row.valueCode == kEan13)
            return row.barcodePrefix;
    }
    return 0;
}

void DrawElement(LabelCanvas &canvas, const TemplateRow &row, qint64 prefix,
                 const LabelValueSources &sources)
{
    const int x = Mm(row.x);
    const int y = Mm(row.y);
    const int width = Mm(row.width);
    const int height = Mm(row.height);
    // Text fields are checked first; TextFieldValue decides whether and how the field is drawn,
    // and scale and direction are clamped before the text engine sees them.
    if (IsTextField(int(row.valueCode))) {
        const FieldText field = TextFieldValue(row, sources);
        if (field.draw)
            DrawTextBox(canvas, TextBox{x, y, width, height}, field.text,
                        TextStyle{Bounded(row.scale, -1, 11), field.wrap, field.alignment,
                                  Bounded(row.printDirection, -1, 2), field.placeholder});
        return;
    }
    switch (row.valueCode) {
    case kLogo:
        DrawBitImage(canvas, x, y, width, height, HostCodePage().Encode(row.value));
        break;
    case kFrame:
        DrawFrame(canvas, x, y, width, height, Bounded(row.scale, 0, 100));
        break;
    case kEan13:
        // The height is in mm after clamping, so a row taller than 500 mm is dropped.
        if (height <= kMaxSymbolHeightMm)
            DrawEan13(canvas, x, y, height, BuildBarcodeDigits(row.value, prefix, sources),
                      Bounded(row.printDirection, -1, 2));
        break;
    default:
        break;
    }
}
} // namespace

// The char table is kept by pointer, so it must live as long as this renderer draws with it.
LabelRenderer::LabelRenderer(const QString &languageFolder, const ScaleCharTable &charTable)
    : m_languageFolder(languageFolder), m_charTable(&charTable)
{
}

void LabelRenderer::SetLanguage(const QString &languageFolder, const ScaleCharTable &charTable)
{
    m_languageFolder = languageFolder;
    m_charTable = &charTable;
}

bool LabelRenderer::DrawLabel(const std::vector<TemplateRow> &rows, int labelHeight,
                              const LabelValueSources &sources, QImage &picture, QString *error)
{
    LabelCanvas canvas;
    if (!InitLabelCanvas(canvas, LabelCanvas::kWidth, LabelCanvas::kPixelsPerMm * labelHeight,
                         m_sheets, m_languageFolder, *m_charTable, error)) {
        picture = canvas.Image();
        return false;
    }
    // Attached after InitLabelCanvas, so the trace receives the rows' drawing but not the set-up.
    canvas.SetTrace(m_trace);
    const qint64 prefix = BarcodePrefixOf(rows);
    for (const TemplateRow &row : rows)
        DrawElement(canvas, row, prefix, sources);
    picture = canvas.Image();
    return true;
}

bool LabelRenderer::DrawCaption(const QString &text, int heightMm, QImage &picture, QString *error)
{
    LabelCanvas canvas;
    const bool drawn =
        InitLabelCanvas(canvas, LabelCanvas::kWidth, LabelCanvas::kPixelsPerMm * heightMm, m_sheets,
                        m_languageFolder, *m_charTable, error);
    // 432 / 8 gives a box 54 mm wide; the style is scale 2, no wrap, centred and horizontal.
    if (drawn)
        DrawTextBox(canvas,
                    TextBox{0, 0, LabelCanvas::kWidth / LabelCanvas::kPixelsPerMm, heightMm}, text,
                    TextStyle{kCaptionScale, false, 1, 0, false});
    picture = canvas.Image();
    return drawn;
}

QImage LabelRenderer::RenderLabel(const std::vector<TemplateRow> &rows, int labelHeight,
                                  const LabelValueSources &sources, int targetWidth, int scale,
                                  QString *error)
{
    // qMax keeps the fallback image non-empty for zero sizes; a 40 mm label at scale 1 gives 160
    // rows.
    QImage target(qMax(targetWidth, 1), qMax(4 * labelHeight * scale, 1), QImage::Format_RGB32);
    target.fill(Qt::white);
    QImage canvas;
    if (!DrawLabel(rows, labelHeight, sources, canvas, error))
        return target;
    // Scale 1 first halves the 8 px/mm canvas to 4 px/mm, so a 40 mm label goes from 432x320 to
    // 216x160 before it is scaled to the target; scale 2 scales the full canvas.
    const QImage reduced = ReduceLabelPicture(canvas, scale == 1);
    return reduced.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ReduceLabelPicture(const QImage &canvas, bool half)
{
    if (!half)
        return canvas;
    return canvas.scaled(canvas.width() / 2, canvas.height() / 2, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

#pragma once

#include "labels/FontSheets.h"
#include "labels/LabelCanvas.h"
#include "labels/LabelValueSources.h"
#include "labels/TemplateRow.h"

#include <QImage>

#include <vector>

class ScaleCharTable;

// The one drawing path of a label: previews, the zoom window, the command
// line and the tests all draw through here. Keeps the decoded font sheets of
// the language folder between drawings.
class LabelRenderer
{
public:
    LabelRenderer(const QString &languageFolder, const ScaleCharTable &charTable);

    void SetLanguage(const QString &languageFolder, const ScaleCharTable &charTable);
    const QString &LanguageFolder() const { return m_languageFolder; }

    // The label at full resolution: 432 x 8 * labelHeight pixels, 8 per mm,
    // the rows drawn in order over each other. On a font sheet that cannot be
    // read, false with the file error and a white picture.
    bool DrawLabel(const std::vector<TemplateRow> &rows, int labelHeight,
                   const LabelValueSources &sources, QImage &canvas, QString *error);

    // One line of text centred in a strip as wide as a label and heightMm
    // high, in the label's bitmap font (a caption beside a drawn label).
    bool DrawCaption(const QString &text, int heightMm, QImage &picture, QString *error);

    // The picture a preview (scale 1, 4 pixels per mm) or the zoom window
    // (scale 2) shows: targetWidth wide, 4 * labelHeight * scale high, white
    // when the drawing fails.
    QImage RenderLabel(const std::vector<TemplateRow> &rows, int labelHeight,
                       const LabelValueSources &sources, int targetWidth, int scale,
                       QString *error);

    const FontSheets &Sheets() const { return m_sheets; }

    // Every pixel operation of later label drawings goes to trace too.
    void SetCanvasTrace(CanvasTrace *trace) { m_trace = trace; }

private:
    QString m_languageFolder;
    const ScaleCharTable *m_charTable;
    FontSheets m_sheets;
    CanvasTrace *m_trace = nullptr;
};

// Smooth half-size reduction of a finished canvas (half), or the canvas as it is.
QImage ReduceLabelPicture(const QImage &canvas, bool half);

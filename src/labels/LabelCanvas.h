#pragma once

#include <QImage>
#include <QRect>

#include <vector>

class FontSheets;
class ScaleCharTable;

// One pixel operation on a canvas after clipping: the source part ANDed at
// target, or target blackened when source is null. A benchmark replays these
// to learn what the pixel work alone costs.
struct CanvasOperation
{
    QImage source;
    QPoint sourceCorner;
    QRect target;
};
using CanvasTrace = std::vector<CanvasOperation>;

// The white picture one label is drawn on, 8 pixels per mm (432 pixels =
// 54 mm wide). Everything is combined with what is there by a bitwise AND,
// so white never erases ink; nothing lands outside the picture.
class LabelCanvas
{
public:
    static constexpr int kPixelsPerMm = 8;
    static constexpr int kWidth = 432;

    LabelCanvas() = default;
    LabelCanvas(int width, int height, const FontSheets *sheets, const ScaleCharTable *charTable);

    const QImage &Image() const { return m_image; }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const FontSheets *Sheets() const { return m_sheets; }
    const ScaleCharTable *CharTable() const { return m_charTable; }

    // ANDs the part `from` of source (clipped to source) with its top-left
    // corner at canvas point `to`.
    void AndImage(const QImage &source, const QRect &from, QPoint to);
    // Blackens a rectangle of canvas pixels.
    void FillBlack(const QRect &rect);

    // Appends every later operation to trace (nullptr stops that).
    void SetTrace(CanvasTrace *trace) { m_trace = trace; }

private:
    QImage m_image;
    const FontSheets *m_sheets = nullptr;
    const ScaleCharTable *m_charTable = nullptr;
    CanvasTrace *m_trace = nullptr;
};

// A fresh white canvas with the sheets of the language folder brought up to
// date. On a sheet that cannot be read returns false with the file error; the
// canvas is then white and has no sheets.
bool InitLabelCanvas(LabelCanvas &canvas, int width, int height, FontSheets &sheets,
                     const QString &languageFolder, const ScaleCharTable &charTable,
                     QString *error);

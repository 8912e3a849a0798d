/*
 * Draws one label template at a chosen zoom and lets the mouse move or resize its element boxes.
 * PointOf and BoxOf convert millimetres, with y counted up from the label's lower edge, into
 * widget pixels. Painting and hit-testing both use those boxes. A press picks either the selected
 * box's corner handle (resize) or the topmost box under the mouse (move) and records that box in
 * mm. Each later move turns the mouse offset into whole millimetres and reports the new box
 * through `dragged`. The document is only read here, so the shown box changes only once the owner
 * applies the edit and repaints.
 */
#include "TemplateCanvas.h"

#include "TemplatePicture.h"

#include "labels/editor/LabelFormatsDocument.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMargin = 10;
constexpr int kHandle = 8;
} // namespace

TemplateCanvas::TemplateCanvas(const LabelFormatsDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    // A mouse move only matters while a button is held, which is all the drag code needs.
    setMouseTracking(false);
}

void TemplateCanvas::SetZoom(int pixelsPerMm)
{
    // Zoom is held between 2 and 32 pixels per mm. updateGeometry tells any layout about the new
    // hint, and resize applies it at once.
    m_zoom = qBound(2, pixelsPerMm, 32);
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize TemplateCanvas::sizeHint() const
{
    // The label plus a 10-pixel margin on each side; for example, a 40 mm high label at zoom 8 is
    // 20 + 320 = 340 pixels high.
    return {2 * kMargin + LabelFormatsDocument::kLabelWidthMm * m_zoom,
            2 * kMargin + m_document.LabelHeight() * m_zoom};
}

QPoint TemplateCanvas::PointOf(int xMm, int yMm) const
{
    // Y runs up from the lower edge of the label.
    return {kMargin + xMm * m_zoom, kMargin + (m_document.LabelHeight() - yMm) * m_zoom};
}

QRect TemplateCanvas::BoxOf(int e) const
{
    // Element e of the shown template; e must be a valid element index.
    const LabelFormatRecord &r = m_document.Element(m_template, e);
    // (x, y) is the box's lower left corner, so its top edge lies height*zoom pixels above that
    // point on screen. Width and height are kept at least one pixel, so a zero-sized element still
    // draws and can be hit.
    const QPoint lowerLeft = PointOf(r.x, r.y);
    return QRect(lowerLeft.x(), lowerLeft.y() - r.height * m_zoom, qMax(1, r.width * m_zoom),
                 qMax(1, r.height * m_zoom));
}

int TemplateCanvas::ElementAt(const QPoint &point) const
{
    // Searches from the last element down because later elements are painted over earlier ones, so
    // the box on top wins. The box is widened by 2 pixels on each side so thin boxes can be hit.
    // Element 0 is never returned, matching the paint loop, and -1 means no box.
    for (int e = m_document.ElementCount(m_template) - 1; e > 0; --e)
        if (BoxOf(e).adjusted(-2, -2, 2, 2).contains(point))
            return e;
    return -1;
}

void TemplateCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole widget is repainted each time, margin included.
    painter.fillRect(rect(), palette().window());
    // QRect built from two points includes the bottom-right point, so one pixel is subtracted to
    // end exactly at the label's right and lower edges.
    const QRect label(PointOf(0, m_document.LabelHeight()),
                      PointOf(LabelFormatsDocument::kLabelWidthMm, 0) - QPoint(1, 1));
    painter.fillRect(label, Qt::white);
    if (m_picture) {
        // Cleared before each drawing so PictureError reports only the latest one.
        m_pictureError.clear();
        // The image target adds the subtracted pixel back, so the picture covers the full label
        // area.
        const QImage picture = m_picture->Draw(m_document, m_template, &m_pictureError);
        // Dot for dot at 8 per mm, scaled without smoothing so each dot stays sharp.
        painter.drawImage(QRect(label.topLeft(), label.size() + QSize(1, 1)), picture);
    }
    painter.setPen(Qt::gray);
    painter.drawRect(label);
    // Past the last template there are no elements to draw, only the empty label.
    if (m_template >= m_document.TemplateCount())
        return;
    for (int e = 1; e < m_document.ElementCount(m_template); ++e) {
        const LabelFormatRecord &r = m_document.Element(m_template, e);
        // Elements whose value code is 0 get no box and cannot be seen here, although ElementAt
        // can still hit them.
        if (r.valueCode == 0)
            continue;
        const QRect box = BoxOf(e);
        painter.setPen(e == m_selected ? QPen(Qt::blue, 2) : QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawRect(box);
        if (!m_picture) {
            // With no picture the box shows its content as text: fixed text with '|' replaced by
            // spaces, any other field as its value code in brackets.
            const QString caption = r.valueCode == LabelFormatsDocument::kFixedTextCode
                                        ? m_document.ElementText(m_template, e).replace(u'|', u' ')
                                        : QStringLiteral("[%1]").arg(r.valueCode);
            painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        }
        // The handle is an 8-pixel square inside the lower right corner of the selected box.
        if (e == m_selected)
            painter.fillRect(QRect(box.bottomRight() - QPoint(kHandle - 1, kHandle - 1),
                                   QSize(kHandle, kHandle)),
                             Qt::blue);
    }
}

void TemplateCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    m_drag = Drag::None;
    // The handle is tested only for a valid selection and before any pick, so it still wins where
    // it overlaps a box that lies on top.
    if (m_selected > 0 && m_selected < m_document.ElementCount(m_template)) {
        const QRect box = BoxOf(m_selected);
        // The hit area runs one pixel beyond the drawn handle on every side (10 by 10 against 8 by
        // 8), which makes the corner easier to catch.
        const QRect handle(box.bottomRight() - QPoint(kHandle, kHandle),
                           QSize(kHandle + 2, kHandle + 2));
        if (handle.contains(point))
            m_drag = Drag::Resize;
    }
    if (m_drag == Drag::None) {
        const int e = ElementAt(point);
        // Picking empty space still reports -1 so the owner can clear the selection. Nothing is
        // dragged in that case.
        if (selected)
            selected(e);
        if (e < 0)
            return;
        m_drag = Drag::Move;
    }
    // The mm box is read through m_selected, so by this point the selection must name the element
    // being dragged.
    const LabelFormatRecord &r = m_document.Element(m_template, m_selected);
    m_pressPoint = point;
    // The box at press time is stored, so each move is measured from the press and rounding never
    // adds up over many moves.
    m_pressBox = QRect(r.x, r.y, r.width, r.height);
}

void TemplateCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    const QPoint delta = event->position().toPoint() - m_pressPoint;
    // Whole millimetres: the box follows the mouse in steps of one mm.
    const int dx = qRound(double(delta.x()) / m_zoom);
    // For example, at zoom 8 a 12-pixel offset is 1.5 and rounds to 2 mm.
    const int dy = qRound(double(delta.y()) / m_zoom);
    int x = m_pressBox.x();
    int y = m_pressBox.y();
    int width = m_pressBox.width();
    int height = m_pressBox.height();
    if (m_drag == Drag::Move) {
        x += dx;
        // Screen y grows downward and label y grows upward, hence the minus.
        y -= dy;
    } else {
        // The handle is the lower right corner: the top edge stays.
        width += dx;
        height += dy;
        // The top edge is y + height, so it keeps its press value. For example, y 10 and height 5
        // give a top edge of 15; dragging 2 mm down gives height 7 and y 8.
        y = m_pressBox.y() + m_pressBox.height() - height;
    }
    const LabelFormatRecord &r = m_document.Element(m_template, m_selected);
    // The callback runs only when the rounded box differs from the stored element, so small moves
    // within the same millimetre send nothing.
    if ((x != r.x || y != r.y || width != r.width || height != r.height) && dragged)
        dragged(x, y, width, height);
}

void TemplateCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // Ends the drag, so any later move does nothing until the next press.
    m_drag = Drag::None;
}

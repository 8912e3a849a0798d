#pragma once

#include <QWidget>

#include <functional>

class LabelFormatsDocument;
class TemplatePicture;

// One template drawn as its element boxes at a zoom in pixels per mm.
// Dragging a box moves it, dragging its lower right corner resizes it; both
// in whole millimetres, handed to the window to check and apply.
class TemplateCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateCanvas(const LabelFormatsDocument &document, QWidget *parent = nullptr);

    // Draws the label under the boxes; without one only the boxes show.
    void SetPicture(TemplatePicture *picture)
    {
        m_picture = picture;
        update();
    }
    // The reason the last drawing came out white, else empty.
    const QString &PictureError() const { return m_pictureError; }

    void ShowTemplate(int t)
    {
        m_template = t;
        update();
    }
    void SetSelected(int e)
    {
        m_selected = e;
        update();
    }
    void SetZoom(int pixelsPerMm);
    int Zoom() const { return m_zoom; }
    // Canvas point of the lower left corner of a box in mm.
    QPoint PointOf(int xMm, int yMm) const;

    std::function<void(int)> selected;               // an element was picked (-1: none)
    std::function<void(int, int, int, int)> dragged; // x, y, width, height in mm

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect BoxOf(int e) const;
    int ElementAt(const QPoint &point) const;

    const LabelFormatsDocument &m_document;
    TemplatePicture *m_picture = nullptr;
    QString m_pictureError;
    int m_template = 0;
    int m_selected = -1;
    int m_zoom = 8;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_pressPoint;
    QRect m_pressBox; // in mm: x, y, width, height
};

#pragma once

#include <QDialog>
#include <QImage>

class QFrame;
class QLabel;

// The enlarged label: one picture at 8 pixels per mm in a panel with a
// 10-pixel border; a tool window that stays on top, centred on the screen and
// shown modally. A snapshot: it does not follow later changes.
class TZoomForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZoomForm(QWidget *parent = nullptr);

    // Shows the picture with that caption; in the dialogs' test mode the
    // window is shown without a modal loop, so a test can look at it.
    void ShowLabel(const QImage &picture, const QString &caption);

private:
    QFrame *panelImageZoom = nullptr;
    QLabel *imageZoom = nullptr;
};

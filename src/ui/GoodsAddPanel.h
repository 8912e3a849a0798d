#pragma once

#include "goods/GoodsStore.h"

#include <QFrame>
#include <QPoint>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;

// The floating add/edit panel of the goods page ("PanelAddGoods"): the five
// boxes with their typing rules, the alignment box, "Сохранить"/"Отменить",
// help, and the caption strip that drags it inside its parent.
class GoodsAddPanel : public QFrame
{
    Q_OBJECT
public:
    explicit GoodsAddPanel(QWidget *parent);

    // Caption by mode.
    void SetMode(GoodsPanelMode mode);
    // Price, shelf life, alignment, name and ingredients; the PLU box only
    // when `boxes.plu` is not empty.
    void Fill(const GoodsPanelContent &boxes);
    void SetPlu(const QString &text);
    // What the boxes hold; the name and ingredients as the boxes show their
    // lines (a wrapped line is a line of its own).
    GoodsPanelContent Boxes() const;
    void ShowSaved(const QString &price, const QString &shelfLife);
    // The five boxes; the alignment box keeps its state.
    void EmptyBoxes();
    void SetOkCancelEnabled(bool enabled);
    // The boxes as they stand when the panel opens; Changed() compares with them.
    void RememberOpeningValues();
    bool Changed() const;
    // "Добавить товар" or "Редактировать товар".
    QString Caption() const;
    // Moves the panel back inside its parent (right and bottom edges, then
    // left and top).
    void KeepInsideParent();

    // Lines of a multi-line box as it shows them.
    static QStringList ShownLines(const QPlainTextEdit *box);

signals:
    void OkClicked();
    void CancelClicked();
    void HelpClicked();
    // A box changed: the previews follow after this delay.
    void BoxesEdited(int refreshDelayMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PanelAddGoodsEditPluKeyPress(QKeyEvent *event);
    bool PanelAddGoodsEditShelfLifeKeyPress(QKeyEvent *event);
    bool PanelAddGoodsEditPriceKeyPress(QKeyEvent *event);
    void PanelAddGoodsEditPriceChange();
    void PanelAddGoodsEditNameChange();
    void PanelAddGoodsAlignmentClick();
    void KeepWithinLimit(QPlainTextEdit *box, int limit);
    void PanelAddGoodsCaptionMouseDown(QMouseEvent *event);
    void PanelAddGoodsCaptionMouseMove(QMouseEvent *event);
    void PanelAddGoodsCaptionMouseUp();

    QLabel *panelAddGoodsCaption = nullptr;
    QLineEdit *panelAddGoodsEditPlu = nullptr;
    QLineEdit *panelAddGoodsEditPrice = nullptr;
    QLineEdit *panelAddGoodsEditShelfLife = nullptr;
    QPlainTextEdit *panelAddGoodsEditName = nullptr;
    QPlainTextEdit *panelAddGoodsEditIngredients = nullptr;
    QCheckBox *panelAddGoodsAlignment = nullptr;
    QPushButton *buttonSave = nullptr;
    QPushButton *buttonCancel = nullptr;

    QStringList CurrentValues() const;

    QStringList m_openingValues;
    bool m_panelDragging = false;
    QPoint m_grabPoint;
};

#pragma once

#include <QComboBox>

// The name list of a key row. It changes its choice only by an explicit
// pick: the mouse wheel scrolls the page unless the list has the focus, and
// once the pointer has been over it the Down key opens the list instead of
// stepping to the next name.
class TKeyFrameNameCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TKeyFrameNameCombo(QWidget *parent = nullptr);

    void SetExtendedKeyboard(bool on) { m_extendedKeyboard = on; }
    bool ExtendedKeyboard() const { return m_extendedKeyboard; }

signals:
    void PointerEntered();

protected:
    void enterEvent(QEnterEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_extendedKeyboard = false;
};

#pragma once

#include <QComboBox>

// The name list of a key row. Once the pointer has been over it, the Down
// key opens the list instead of stepping to the next name, so a choice is
// always made in the open list.
class TKeyFrameNameCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TKeyFrameNameCombo(QWidget *parent = nullptr);

    void SetExtendedKeyboard(bool on) { m_extendedKeyboard = on; }
    bool ExtendedKeyboard() const { return m_extendedKeyboard; }

    void showPopup() override;

signals:
    void PointerEntered();

protected:
    void enterEvent(QEnterEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_extendedKeyboard = false;
};

#include "ui/TKeyFrameNameCombo.h"

#include <QKeyEvent>
#include <QListView>

TKeyFrameNameCombo::TKeyFrameNameCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // Thousands of names: never measure them all for the width.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    setMaxVisibleItems(20);
}

void TKeyFrameNameCombo::enterEvent(QEnterEvent *event)
{
    QComboBox::enterEvent(event);
    emit PointerEntered();
}

void TKeyFrameNameCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_extendedKeyboard && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TKeyFrameNameCombo::showPopup()
{
    // One line per name: the list then need not measure thousands of entries.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    QComboBox::showPopup();
}

#include "ui/TKeyFrameNameCombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QProxyStyle>

namespace {

// The list drops below the box instead of popping up over it: a popup-style
// list counts and measures every name before it shows.
class DropDownListStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TKeyFrameNameCombo::TKeyFrameNameCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // Thousands of names: never measure them all for the width.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    setMaxVisibleItems(20);
    auto *listStyle = new DropDownListStyle(QApplication::style()->name());
    listStyle->setParent(this);
    setStyle(listStyle);
}

void TKeyFrameNameCombo::enterEvent(QEnterEvent *event)
{
    QComboBox::enterEvent(event);
    emit PointerEntered();
}

void TKeyFrameNameCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_extendedKeyboard && event->key() == Qt::Key_Down
        && event->modifiers() == Qt::NoModifier) {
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

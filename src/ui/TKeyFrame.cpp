/*
 * Edits one quick-call key: two number panels, a PLU box and a list of goods names from
 * KeyGoodsModel. Typing a PLU selects the matching name and writes the PLU to the key's Keypad
 * row. Choosing a name puts its PLU into the box, which triggers that same write. While stores are
 * deferred, StoreGoodsId only records the latest goods id for TakeDeferredStore. SetProject
 * supplies the database the writes go to.
 */
#include "ui/TKeyFrame.h"

#include "terminal/KeyGoodsModel.h"
#include "terminal/KeypadKeys.h"
#include "terminal/KeypadTable.h"
#include "terminal/PluEntry.h"
#include "ui/TKeyFrameNameCombo.h"
#include "ui/TypedCharacter.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace {

QLabel *NumberPanel(const QString &objectName, int number, QWidget *parent)
{
    auto *panel = new QLabel(QString::number(number), parent);
    panel->setObjectName(objectName);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedSize(30, 26);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Button);
    QFont font = panel->font();
    font.setBold(true);
    panel->setFont(font);
    // Takes the focus away from the name list when the pointer reaches it.
    panel->setFocusPolicy(Qt::ClickFocus);
    return panel;
}

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    QFont font = caption->font();
    // Captions are drawn at 90% of the frame's font size.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    caption->setFont(font);
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

} // namespace

TKeyFrame::TKeyFrame(int row, int column, KeyGoodsModel *names, QWidget *parent)
    : QFrame(parent), m_names(names)
{
    // A row 0 key is named by its column alone, for example "KeyFrame3" for column 3.
    setObjectName(QStringLiteral("KeyFrame%1").arg(row > 0 ? KeyOfRowColumn(row, column) : column));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);

    labelPanel1 = NumberPanel(QStringLiteral("LabelPanel1"), row, this);
    labelPanel1->setVisible(row > 0);
    labelPanel2 = NumberPanel(QStringLiteral("LabelPanel2"), column, this);

    editPLU = new QLineEdit(this);
    editPLU->setObjectName(QStringLiteral("EditPLU"));
    editPLU->setMaxLength(PluBoxMaxLength);
    // The box is as wide as seven zeros, plus 16 pixels for the frame and margins.
    editPLU->setFixedWidth(editPLU->fontMetrics().horizontalAdvance(QStringLiteral("0000000"))
                           + 16);
    editPLU->installEventFilter(this);

    comboName = new TKeyFrameNameCombo(this);
    comboName->setObjectName(QStringLiteral("ComboName"));
    comboName->setModel(names);
    // The list starts with no name chosen until a PLU or a choice selects one.
    comboName->setCurrentIndex(-1);

    auto *orWord = new QLabel(QStringLiteral("или"), this);
    orWord->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(labelPanel1, 1, 0);
    grid->addWidget(labelPanel2, 1, 1);
    grid->addItem(new QSpacerItem(12, 1), 1, 2);
    grid->addWidget(Caption(QStringLiteral("Наберите PLU"), this), 0, 3);
    grid->addWidget(editPLU, 1, 3);
    grid->addWidget(orWord, 1, 4);
    grid->addWidget(Caption(QStringLiteral("Выберите наименование"), this), 0, 5);
    grid->addWidget(comboName, 1, 5);
    grid->setColumnStretch(5, 1);

    // textChanged also fires on setText, so SetPluText and ComboNameChange lead here and write the
    // key; the same text fires nothing.
    connect(editPLU, &QLineEdit::textChanged, this, [this] { EditPLUChange(); });
    // activated fires only on a user's choice and not on setCurrentIndex, so EditPLUChange
    // selecting a row does not loop back into ComboNameChange.
    connect(comboName, QOverload<int>::of(&QComboBox::activated), this,
            &TKeyFrame::ComboNameChange);
    connect(comboName, &TKeyFrameNameCombo::PointerEntered, this, &TKeyFrame::ComboNameMouseEnter);
}

int TKeyFrame::KeyNumber() const
{
    return KeyNumberFromPanels(labelPanel1->text(), labelPanel2->text());
}

void TKeyFrame::SetPluText(const QString &text)
{
    if (editPLU->text() != text)
        editPLU->setText(text);
}

void TKeyFrame::ClearNameChoice()
{
    comboName->setCurrentIndex(-1);
}

void TKeyFrame::EditPLUChange()
{
    const int plu = PluFromText(editPLU->text());
    comboName->setCurrentIndex(m_names->RowForPlu(plu));
    // A frame whose panels give no positive key number only updates the name list and writes
    // nothing.
    if (KeyNumber() <= 0)
        return;
    // The write waits for the disk: the typed digit and the name it found
    // are painted first, not after it.
    if (!m_deferStores)
        repaint();
    StoreGoodsId(plu);
}

bool TKeyFrame::EditPLUKeyPress(QKeyEvent *event)
{
    // Only typed characters are filtered; caret movement, Delete and
    // shortcuts (Ctrl+A types "\x01", which is no digit) stay.
    const std::optional<QChar> typed = TypedCharacter(event);
    // Keys that type nothing, and Backspace, go on to the line edit.
    if (!typed || *typed == QLatin1Char('\b'))
        return false;
    // A key is dropped when it types more than one character or a character that IsPluCharAccepted
    // refuses.
    return event->text().size() != 1 || !IsPluCharAccepted(*typed);
}

void TKeyFrame::ComboNameChange(int row)
{
    const int plu = m_names->PluForRow(row);
    // A row without a positive PLU leaves both the box and the key unchanged.
    if (plu <= 0)
        return;
    const QString text = QString::number(plu);
    // When the text is already this PLU, setText would fire no textChanged, so the write is made
    // directly.
    if (editPLU->text() != text)
        editPLU->setText(text); // EditPLUChange writes the key
    else
        StoreGoodsId(plu);
}

void TKeyFrame::ComboNameMouseEnter()
{
    // The Down key now opens the list. Focus moves to the column panel, so the list does not keep
    // focus just because the pointer is over it.
    comboName->SetExtendedKeyboard(true);
    labelPanel2->setFocus(Qt::MouseFocusReason);
}

bool TKeyFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editPLU && event->type() == QEvent::KeyPress)
        return EditPLUKeyPress(static_cast<QKeyEvent *>(event));
    return QFrame::eventFilter(watched, event);
}

std::optional<int> TKeyFrame::TakeDeferredStore()
{
    // The value is taken and cleared, so a second call returns nothing until another deferred
    // store arrives.
    return std::exchange(m_deferredStore, std::nullopt);
}

bool TKeyFrame::StoreGoodsId(int goodsId)
{
    if (m_deferStores) {
        // Later stores overwrite earlier ones, so only the last goods id is kept.
        m_deferredStore = goodsId;
        return true;
    }
    QString error;
    // A failed write with no error text counts as success; only a refusal that carries a message
    // is reported and returns false.
    if (!KeypadTable::StoreGoodsId(m_db, KeyNumber(), goodsId, &error) && !error.isEmpty()) {
        emit StoreFailed(error);
        return false;
    }
    return true;
}

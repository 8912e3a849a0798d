/*
 * Builds the quick-call keys page: a header with help, a pair of radio buttons for the 8- or
 * 64-key keyboard, and a KeysBoard holding the key rows. BuildQuickCallKeys turns the context's
 * goods list into KeyGoods and rebuilds the board. Then it selects the keyboard size stored in the
 * project, and a radio toggle stores the size and shows that box. m_listChanged is set by every
 * change of the goods list, so PageShown rebuilds only when needed.
 */
#include "ui/KeysPage.h"

#include "goods/GoodsView.h"
#include "terminal/KeyGoods.h"
#include "terminal/KeysQuantity.h"
#include "ui/Dialogs.h"
#include "ui/KeysBoard.h"
#include "ui/Named.h"
#include "ui/PageContext.h"
#include "ui/SettingsHeader.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

KeysPage::KeysPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *header = new SettingsHeader(QStringLiteral("Настройка кнопок быстрого вызова товаров"),
                                      "ButtonHelpKeys", this);
    buttonHelpKeys = header->buttonHelp;
    connect(buttonHelpKeys, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Keys")); });

    // Named gives each widget an object name along with its parent.
    auto *choice = Named<QFrame>(this, "PanelKeysQuantity");
    radioKeys8 = Named<QRadioButton>(choice, "RadioKeys8", QStringLiteral("8 товаров"));
    radioKeys64 = Named<QRadioButton>(choice, "RadioKeys64", QStringLiteral("64 товара"));
    auto *group = new QButtonGroup(this);
    group->addButton(radioKeys8);
    group->addButton(radioKeys64);
    // The 8-key choice is pressed before the toggled connections exist, so this stores nothing.
    radioKeys8->setChecked(true);
    auto *choiceRow = new QHBoxLayout(choice);
    choiceRow->setContentsMargins(20, 10, 20, 4);
    choiceRow->setSpacing(32);
    choiceRow->addWidget(radioKeys8);
    choiceRow->addWidget(radioKeys64);
    choiceRow->addStretch(1);

    m_board = new KeysBoard(this);
    scrollBox8Keys = m_board->scrollBox8Keys;
    scrollBox64Keys = m_board->scrollBox64Keys;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(choice);
    layout->addWidget(m_board, 1);

    // Either button becoming chosen, by the user or by a rebuild, is a click.
    connect(radioKeys8, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            RadioKeys8Click();
    });
    connect(radioKeys64, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            RadioKeys64Click();
    });
    // Any change of the goods list only marks the page; the rebuild waits until the page is shown
    // or BuildQuickCallKeys is called.
    connect(&m_context.Goods(), &GoodsView::Changed, this, [this] { m_listChanged = true; });
    connect(m_board, &KeysBoard::StoreFailed, this, [this](const QString &error) {
        Dialogs::Error(this, error, QStringLiteral("Ошибка"));
    });
}

void KeysPage::BuildQuickCallKeys()
{
    const QSqlDatabase db = m_context.ProjectDatabase();
    // The goods are in memory already: the list's rows, and every good of the
    // catalogue for a PLU the list does not show.
    const GoodsView &goods = m_context.Goods();
    QVector<KeyGoods> listed;
    listed.reserve(goods.Count());
    for (int i = 0; i < goods.Count(); ++i) {
        const GoodsViewRow &row = goods.Row(i);
        // A good without a PLU is listed with PLU 0 and its flag false, so it can be told apart
        // from a good whose PLU really is 0.
        listed.append(KeyGoods{int(row.plu.value_or(0)), row.visibleName, row.plu.has_value()});
    }
    // Cleared before the rebuild, so a change signalled during the rebuild still marks the page.
    m_listChanged = false;
    m_board->Rebuild(db, listed, [&goods](int plu) -> std::optional<QString> {
        const GoodsViewRow *good = goods.FindPlu(plu);
        return good ? std::optional<QString>(good->visibleName) : std::nullopt;
    });
    // Setting the stored button fires its toggled handler, which stores the same size again and
    // shows its box. An already checked button fires nothing, which is why ShowKeysQuantity
    // follows anyway.
    QRadioButton *stored = ReadKeysQuantity(db) == 64 ? radioKeys64 : radioKeys8;
    if (!stored->isChecked())
        stored->setChecked(true);
    // The rebuild hid both keyboards; a page on screen must not stay blank.
    ShowKeysQuantity();
}

void KeysPage::PageShown()
{
    if (m_listChanged)
        BuildQuickCallKeys();
    else
        ShowKeysQuantity();
}

void KeysPage::ShowKeysQuantity()
{
    m_board->ShowQuantity(ReadKeysQuantity(m_context.ProjectDatabase()));
}

void KeysPage::RadioKeys8Click()
{
    StoreKeysQuantity(m_context.ProjectDatabase(), 8);
    ShowKeysQuantity();
}

void KeysPage::RadioKeys64Click()
{
    StoreKeysQuantity(m_context.ProjectDatabase(), 64);
    ShowKeysQuantity();
}

void KeysPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the page appears, the box of the size stored in the project is shown.
    ShowKeysQuantity();
}

bool KeysPage::Keys64Chosen() const
{
    // Reads the radio button, not the project, so it gives the choice on screen.
    return radioKeys64->isChecked();
}

void KeysPage::WheelNotch(bool down)
{
    // A wheel notch scrolls only the 64-key box; the 8-key rows are left alone.
    if (!scrollBox64Keys->isVisible())
        return;
    QScrollBar *bar = scrollBox64Keys->verticalScrollBar();
    // Steps of 20 px, as the box's single step. The scroll bar keeps the value within its range.
    bar->setValue(bar->value() + (down ? 20 : -20));
}

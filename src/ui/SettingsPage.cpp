/*
 * Builds the terminal options page as a scrolling column of captioned panels and keeps each pair
 * of radio buttons in step with one TerminalOption of the project database. Pair groups the two
 * buttons and connects both to the pair's handler, which stores through StoreChoice whether the
 * second button is chosen. ShowTerminalOptions reads each option and checks the matching button,
 * which runs that same handler. The scale language box works apart from the pairs:
 * ShowScaleLanguage shows the language in effect, and ComboScaleLanguageChange, run only for the
 * user's pick, asks the context to switch to it.
 */
#include "ui/SettingsPage.h"

#include "app/ProgramSettings.h"
#include "app/ScaleLanguage.h"
#include "terminal/TerminalOption.h"
#include "ui/Dialogs.h"
#include "ui/Named.h"
#include "ui/PageContext.h"
#include "ui/SettingsDisplayPicture.h"
#include "ui/SettingsHeader.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Plain text with side margins of 12, matching the rows of choices above it.
QLabel *Explanation(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(12, 0, 12, 0);
    return label;
}

} // namespace

SettingsPage::SettingsPage(PageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *header = new SettingsHeader(QStringLiteral("Настройка режима работы терминала"),
                                      "ButtonHelpSettings", this);
    buttonHelpSettings = header->buttonHelp;
    connect(buttonHelpSettings, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Options")); });

    // The scroll area and its content widget must exist before BuildOnOffPanel runs, since each
    // panel is parented on scrollBoxSettings->widget().
    scrollBoxSettings = Named<QScrollArea>(this, "ScrollBoxSettings");
    scrollBoxSettings->setWidgetResizable(true);
    scrollBoxSettings->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scrollBoxSettings);
    scrollBoxSettings->setWidget(content);
    auto *options = new QVBoxLayout(content);
    options->setContentsMargins(16, 12, 16, 12);
    options->setSpacing(12);

    options->addWidget(BuildIndicationPanel(content));
    panelOptionPacking = BuildOnOffPanel(
        "PanelOptionPacking", QStringLiteral("   Опция \"Фасовка\""), "RadioOptionPackingOff",
        "RadioOptionPackingOn",
        QStringLiteral(
            "При включенной опции \"Фасовка\" этикетка печатается  автоматически сразу после "
            "взвешивания. "
            "При отключенной опции печать этикетки осуществляется нажатием на весах кнопки "
            "\"Регистрация\"."),
        radioOptionPackingOff, radioOptionPackingOn);
    options->addWidget(panelOptionPacking);
    panelOptionAutoReset =
        BuildOnOffPanel("PanelOptionAutoReset", QStringLiteral("   Опция \"Автосброс товара\""),
                        "RadioOptionAutoresetOff", "RadioOptionAutoResetOn",
                        QStringLiteral("При включенной опции \"Автосброс товара\", после печати "
                                       "этикетки выбранный на весах товар "
                                       "сбрасывается."),
                        radioOptionAutoresetOff, radioOptionAutoResetOn);
    options->addWidget(panelOptionAutoReset);
    panelOptionFreePrice = BuildOnOffPanel(
        "PanelOptionFreePrice", QStringLiteral("   Опция \"Продажа по свободной цене\""),
        "RadioOptionFreePriceOff", "RadioOptionFreePriceOn",
        QStringLiteral("Опция позволяет оператору (продавцу) установить/изменить цену товара после "
                       "его вызова. "
                       "Установка цены осуществляется кнопками цифровой клавиатуры."),
        radioOptionFreePriceOff, radioOptionFreePriceOn);
    options->addWidget(panelOptionFreePrice);
    panelOptionFreePrice->hide(); // shown with the trade display only
    options->addWidget(BuildLanguagePanel(content));
    options->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scrollBoxSettings, 1);

    // Pairs are made only after every panel is built, because a handler can reach any panel, such
    // as panelOptionFreePrice for the indication.
    Pair(TerminalOption::Indication(), radioPromIndication, radioTradeIndication,
         &SettingsPage::RadioPromIndicationClick);
    Pair(TerminalOption::Packing(), radioOptionPackingOff, radioOptionPackingOn,
         &SettingsPage::RadioOptionPackingOffClick);
    Pair(TerminalOption::AutoReset(), radioOptionAutoresetOff, radioOptionAutoResetOn,
         &SettingsPage::RadioOptionAutoresetOffClick);
    Pair(TerminalOption::FreePrice(), radioOptionFreePriceOff, radioOptionFreePriceOn,
         &SettingsPage::RadioOptionFreePriceOffClick);
}

// Lays out two columns, each a picture over a radio button. The table holds references to the
// member pointers, so the loop assigns radioPromIndication and radioTradeIndication.
QWidget *SettingsPage::BuildIndicationPanel(QWidget *parent)
{
    panelOptionIndication =
        SettingsCaptionedPanel("PanelOptionIndication", QStringLiteral("   Тип индикации"), parent);
    auto *choices = new QWidget(panelOptionIndication);
    auto *grid = new QGridLayout(choices);
    grid->setContentsMargins(12, 4, 12, 0);
    grid->setHorizontalSpacing(32);
    const struct
    {
        QPixmap picture;
        const char *name;
        const char *caption;
        QRadioButton *&button;
    } kinds[] = {
        {SettingsDisplayPicture::Industrial(), "RadioPromIndication", "Промышленная",
         radioPromIndication},
        {SettingsDisplayPicture::Trade(), "RadioTradeIndication", "Торговая", radioTradeIndication},
    };
    int column = 0;
    for (const auto &kind : kinds) {
        auto *picture = new QLabel(choices);
        // The picture's name is the button's with Radio replaced by Image, for example
        // ImagePromIndication.
        picture->setObjectName(
            QString::fromLatin1(kind.name).replace(QLatin1String("Radio"), QLatin1String("Image")));
        picture->setPixmap(kind.picture);
        kind.button = Named<QRadioButton>(choices, kind.name, QString::fromUtf8(kind.caption));
        grid->addWidget(picture, 0, column, Qt::AlignLeft);
        grid->addWidget(kind.button, 1, column, Qt::AlignLeft);
        ++column;
    }
    // Column 2, after the last choice, takes the spare width, keeping both choices at the left.
    grid->setColumnStretch(column, 1);
    panelOptionIndication->layout()->addWidget(choices);
    return panelOptionIndication;
}

QFrame *SettingsPage::BuildLanguagePanel(QWidget *parent)
{
    panelScaleLanguage =
        SettingsCaptionedPanel("PanelScaleLanguage", QStringLiteral("   Язык весов"), parent);
    auto *choice = new QWidget(panelScaleLanguage);
    auto *row = new QHBoxLayout(choice);
    row->setContentsMargins(12, 0, 12, 0);
    comboScaleLanguage = Named<QComboBox>(choice, "ComboScaleLanguage");
    comboScaleLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each entry's data is its lcid, which ShowScaleLanguage and ComboScaleLanguageChange look up.
    for (const ScaleLanguageEntry &language : SupportedScaleLanguages())
        comboScaleLanguage->addItem(QString::fromUtf8(language.ownName), language.lcid);
    row->addWidget(comboScaleLanguage);
    row->addStretch(1);
    panelScaleLanguage->layout()->addWidget(choice);
    panelScaleLanguage->layout()->addWidget(Explanation(
        QStringLiteral("Наименования, состав и другие тексты товаров передаются в весы в кодовой "
                       "странице этого языка, и предварительный просмотр этикеток рисуется его "
                       "шрифтами. Символы, которых в ней нет, весы не покажут: перед выгрузкой "
                       "программа сообщает, у каких товаров они есть."),
        panelScaleLanguage));
    // Only the user's pick is stored; showing the language is not.
    connect(comboScaleLanguage, &QComboBox::activated, this,
            &SettingsPage::ComboScaleLanguageChange);
    return panelScaleLanguage;
}

void SettingsPage::ShowScaleLanguage()
{
    const uint lcid = ActiveLCID();
    // An lcid appended by an earlier call is found here, so a repeated load adds no second entry
    // for it.
    int index = comboScaleLanguage->findData(lcid);
    if (index < 0) {
        // A language without a table of its own (set in "Vagora.ini" or taken
        // from the system) is shown as it is, until another is chosen.
        comboScaleLanguage->addItem(
            QStringLiteral("%1 (как Русский)").arg(LanguageFolderName(lcid)), lcid);
        index = comboScaleLanguage->count() - 1;
    }
    comboScaleLanguage->setCurrentIndex(index);
}

void SettingsPage::ComboScaleLanguageChange()
{
    // Picking the language already in effect, including an appended unsupported one, changes
    // nothing and keeps its entry.
    const uint lcid = comboScaleLanguage->currentData().toUInt();
    if (lcid == ActiveLCID())
        return;
    // A false result only means the settings file was not written; the message says the language
    // stays changed until the program closes.
    if (!m_context.ChooseScaleLanguage(lcid))
        Dialogs::Error(m_context.Window(),
                       QStringLiteral("Невозможно записать файл настроек: %1. Язык весов "
                                      "изменен только до закрытия программы.")
                           .arg(m_context.Settings().FilePath()),
                       QStringLiteral("Ошибка"));
    // The unsupported language is no longer offered once another is chosen.
    for (int i = comboScaleLanguage->count() - 1; i >= int(SupportedScaleLanguages().size()); --i)
        comboScaleLanguage->removeItem(i);
}

// Builds a captioned panel with the off and on buttons in one row and the explanation under them.
// It assigns the buttons to off and on so the constructor can pass them to Pair.
QFrame *SettingsPage::BuildOnOffPanel(const char *name, const QString &caption, const char *offName,
                                      const char *onName, const QString &explanation,
                                      QRadioButton *&off, QRadioButton *&on)
{
    QFrame *panel = SettingsCaptionedPanel(name, caption, scrollBoxSettings->widget());
    auto *choices = new QWidget(panel);
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(32);
    off = Named<QRadioButton>(choices, offName, QStringLiteral("Выключена"));
    on = Named<QRadioButton>(choices, onName, QStringLiteral("Включена"));
    row->addWidget(off);
    row->addWidget(on);
    row->addStretch(1);
    panel->layout()->addWidget(choices);
    panel->layout()->addWidget(Explanation(explanation, panel));
    return panel;
}

void SettingsPage::Pair(const TerminalOption &option, QRadioButton *first, QRadioButton *second,
                        void (SettingsPage::*click)())
{
    auto *group = new QButtonGroup(this);
    group->addButton(first);
    group->addButton(second);
    // Checked before the toggled connections are made, so this default is shown but not stored.
    first->setChecked(true); // a new project's choice
    // The pair keeps the option's address; StoreChoice and ShowTerminalOptions find a pair by
    // comparing it.
    m_pairs.append(OptionPair{&option, first, second, click});
    // Either button becoming chosen, by the user or by the load, is a click.
    for (QRadioButton *button : {first, second})
        connect(button, &QRadioButton::toggled, this, [this, click](bool chosen) {
            if (chosen)
                (this->*click)();
        });
}

bool SettingsPage::StoreChoice(const TerminalOption &option)
{
    // Writes whether the second button is checked: the trade display for the indication, the on
    // button for the others. An option that was never paired also gives false.
    for (const OptionPair &pair : std::as_const(m_pairs))
        if (pair.option == &option)
            return option.StoreChoice(m_context.ProjectDatabase(), pair.second->isChecked());
    return false;
}

void SettingsPage::RadioPromIndicationClick()
{
    // The free price panel follows the indication only when the choice was stored.
    if (StoreChoice(TerminalOption::Indication()))
        panelOptionFreePrice->setVisible(radioTradeIndication->isChecked());
}

// This handler, like the two below, only stores the choice; despite the Off in its name, it runs
// for either button of its pair.
void SettingsPage::RadioOptionPackingOffClick()
{
    StoreChoice(TerminalOption::Packing());
}

void SettingsPage::RadioOptionAutoresetOffClick()
{
    StoreChoice(TerminalOption::AutoReset());
}

void SettingsPage::RadioOptionFreePriceOffClick()
{
    StoreChoice(TerminalOption::FreePrice());
}

void SettingsPage::ShowTerminalOptions()
{
    ShowScaleLanguage();
    const QSqlDatabase db = m_context.ProjectDatabase();
    // Options are read in ShowOrder, which sets the order in which their handlers run and store.
    for (const TerminalOption *option : TerminalOption::ShowOrder()) {
        for (const OptionPair &pair : std::as_const(m_pairs)) {
            if (pair.option != option)
                continue;
            const bool second = option->ReadSecondChosen(db);
            QRadioButton *chosen = second ? pair.second : pair.first;
            // Checking a button that is not yet chosen emits toggled, so its handler stores the
            // choice back. A button already chosen is left alone, and nothing is stored for it.
            if (!chosen->isChecked())
                chosen->setChecked(true);
            // Set here as well, because when the indication button was already checked, its
            // handler, which also sets the panel, does not run.
            if (option == &TerminalOption::Indication())
                panelOptionFreePrice->setVisible(second);
        }
    }
}

bool SettingsPage::TradeIndicationChosen() const
{
    return radioTradeIndication->isChecked();
}

void SettingsPage::WheelNotch(bool down)
{
    QScrollBar *bar = scrollBoxSettings->verticalScrollBar();
    // Moves 20 bar steps per notch; QScrollBar keeps the value within its range.
    bar->setValue(bar->value() + (down ? 20 : -20));
}

#include "ui/LabelsPage.h"

#include "ui/BusyAnimation.h"
#include "ui/Named.h"
#include "ui/PageContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QFrame *Panel(QWidget *parent, const char *name)
{
    QFrame *panel = Named<QFrame>(parent, name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// A pressed template button shows its caption in white, the others in black.
void SetCaptionColour(QPushButton *button, bool pressed)
{
    button->setStyleSheet(pressed ? QStringLiteral("QPushButton { color: white; background: #3a6ea5; }")
                                  : QStringLiteral("QPushButton { color: black; }"));
}

} // namespace

LabelsPage::LabelsPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *layout = new QHBoxLayout(this);
    m_layout = layout;

    scrollBoxLabels = Named<QScrollArea>(this, "ScrollBoxLabels");
    scrollBoxLabels->setWidgetResizable(true);
    scrollBoxLabels->setMinimumWidth(470);
    panelLabels = Named<QWidget>(scrollBoxLabels, "PanelLabels");
    auto *labelsLayout = new QVBoxLayout(panelLabels);

    panelLabelSize = Panel(panelLabels, "PanelLabelSize");
    auto *sizeLayout = new QHBoxLayout(panelLabelSize);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Размер этикетки:"), panelLabelSize));
    labelSize = Named<QLabel>(panelLabelSize, "LabelSize", QStringLiteral("40x58"));
    buttonLabelSize = Named<QPushButton>(panelLabelSize, "ButtonLabelSize", QStringLiteral("Изменить"));
    sizeLayout->addWidget(labelSize);
    sizeLayout->addWidget(buttonLabelSize);
    sizeLayout->addStretch();
    labelsLayout->addWidget(panelLabelSize);

    panelMainLabel = BuildLabelBlock(true);
    panelTotalLabel = BuildLabelBlock(false);
    labelsLayout->addWidget(panelMainLabel);
    labelsLayout->addWidget(panelTotalLabel);
    labelsLayout->addStretch();
    scrollBoxLabels->setWidget(panelLabels);

    layout->addWidget(scrollBoxLabels);
    layout->addWidget(BuildTemplatesSettings(), 1);

    // The size panel floats over the page, placed by whoever shows it.
    panelNewSize = BuildNewSizePanel();
    panelNewSize->hide();

    PressMainButton(0);
    PressTotalButton(0);
}

QFrame *LabelsPage::BuildLabelBlock(bool main)
{
    QFrame *block = Panel(panelLabels, main ? "PanelMainLabel" : "PanelTotalLabel");
    auto *layout = new QVBoxLayout(block);
    auto *title = Named<QLabel>(block, main ? "LabelMainBlockTitle" : "LabelTotalBlockTitle",
                                main ? QStringLiteral("   Шаблоны основных этикеток")
                                     : QStringLiteral("   Шаблоны итоговых этикеток"));
    layout->addWidget(title);

    auto *buttonRow = new QHBoxLayout;
    auto *group = new QButtonGroup(block);
    group->setExclusive(true);
    std::array<QPushButton *, 6> &buttons = main ? mainButtons : totalButtons;
    const QString prefix = main ? QStringLiteral("ButtonMainLabel") : QStringLiteral("ButtonTotalLabel");
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(i == 0 ? QStringLiteral("-") : QString::number(i), block);
        button->setObjectName(prefix + (i == 0 ? QStringLiteral("Off") : QString::number(i)));
        button->setCheckable(true);
        button->setFixedWidth(40);
        group->addButton(button, i);
        buttons[static_cast<size_t>(i)] = button;
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    QFrame *imagePanel = Panel(block, main ? "PanelMainImage" : "PanelTotalImage");
    auto *imageLayout = new QVBoxLayout(imagePanel);
    QLabel *image = Named<QLabel>(imagePanel, main ? "ImageMainLabel" : "ImageTotalLabel");
    image->setAlignment(Qt::AlignCenter);
    BusyAnimation *animation = Named<BusyAnimation>(imagePanel, main ? "AnimationMain" : "AnimationTotal");
    imageLayout->addWidget(image, 1);
    imageLayout->addWidget(animation);
    layout->addWidget(imagePanel);

    if (main) {
        panelMainImage = imagePanel;
        imageMainLabel = image;
        animationMain = animation;
    } else {
        panelTotalImage = imagePanel;
        imageTotalLabel = image;
        animationTotal = animation;
    }
    return block;
}

QWidget *LabelsPage::BuildTemplatesSettings()
{
    panelTemplatesSettings = Panel(this, "PanelTemplatesSettings");
    auto *layout = new QVBoxLayout(panelTemplatesSettings);
    panelTemplatesSettingsTitle =
        Named<QLabel>(panelTemplatesSettings, "PanelTemplatesSettingsTitle");
    layout->addWidget(panelTemplatesSettingsTitle);

    for (const bool main : {true, false}) {
        QFrame *title = Panel(panelTemplatesSettings, main ? "PanelTemplatesSettingsMainTitle"
                                                          : "PanelTemplatesSettingsTotalTitle");
        auto *titleLayout = new QHBoxLayout(title);
        titleLayout->addWidget(Named<QLabel>(title, main ? "LabelTemplatesSettingsMainName"
                                                         : "LabelTemplatesSettingsTotalName",
                                             QStringLiteral("-")));
        layout->addWidget(title);

        QFrame *settings = Panel(panelTemplatesSettings, main ? "PanelTemplatesSettingsMain"
                                                             : "PanelTemplatesSettingsTotal");
        auto *grid = new QGridLayout(settings);
        QComboBox *barcode = Named<QComboBox>(settings, main ? "ComboMainBarcode" : "ComboTotalBarcode");
        QLineEdit *prefix = Named<QLineEdit>(settings, main ? "EditMainBarcodePrefix"
                                                            : "EditTotalBarcodePrefix");
        prefix->setMaxLength(2);
        grid->addWidget(new QLabel(QStringLiteral("Штрихкод:"), settings), 0, 0);
        grid->addWidget(barcode, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Префикс:"), settings), 1, 0);
        grid->addWidget(prefix, 1, 1);
        std::array<QLineEdit *, 3> &lines = main ? editMainAdvertizing : editTotalAdvertizing;
        for (int i = 0; i < 3; ++i) {
            auto *line = new QLineEdit(settings);
            line->setObjectName((main ? QStringLiteral("EditMainAdvertizing") : QStringLiteral("EditTotalAdvertizing"))
                                + QString::number(i + 1));
            line->setEnabled(false);
            lines[static_cast<size_t>(i)] = line;
            grid->addWidget(line, 2 + i, 1);
        }
        grid->addWidget(new QLabel(QStringLiteral("Реклама:"), settings), 2, 0);
        layout->addWidget(settings);

        QFrame *plus = Panel(panelTemplatesSettings, main ? "PanelTemplatesSettingsMainPlus"
                                                         : "PanelTemplatesSettingsTotalPlus");
        auto *plusLayout = new QHBoxLayout(plus);
        plusLayout->addWidget(Named<QLabel>(plus, main ? "LabelTemplatesSettingsMainNamePlus"
                                                       : "LabelTemplatesSettingsTotalNamePlus",
                                            QStringLiteral("\"-\"")));
        QPushButton *change = Named<QPushButton>(plus, main ? "ButtonChangeMainLabel"
                                                            : "ButtonChangeTotalLabel");
        plusLayout->addWidget(change);
        connect(change, &QPushButton::clicked, this, [this, main] { emit TemplateEditRequested(!main); });
        layout->addWidget(plus);

        if (main) {
            panelTemplatesSettingsMainTitle = title;
            panelTemplatesSettingsMain = settings;
            panelTemplatesSettingsMainPlus = plus;
            comboMainBarcode = barcode;
            editMainBarcodePrefix = prefix;
            buttonChangeMainLabel = change;
        } else {
            panelTemplatesSettingsTotalTitle = title;
            panelTemplatesSettingsTotal = settings;
            panelTemplatesSettingsTotalPlus = plus;
            comboTotalBarcode = barcode;
            editTotalBarcodePrefix = prefix;
            buttonChangeTotalLabel = change;
            checkNoPrintTotal = Named<QCheckBox>(settings, "CheckNoPrintTotal", QStringLiteral("Не печатать"));
            grid->addWidget(checkNoPrintTotal, 5, 1);
        }
    }

    panelNoPrintPlus = Panel(panelTemplatesSettings, "PanelNoPrintPlus");
    auto *noPrintLayout = new QHBoxLayout(panelNoPrintPlus);
    checkNoPrintTotalPlus = Named<QCheckBox>(panelNoPrintPlus, "CheckNoPrintTotalPlus",
                                             QStringLiteral("Не печатать итоговую этикетку"));
    noPrintLayout->addWidget(checkNoPrintTotalPlus);
    layout->addWidget(panelNoPrintPlus);

    checkSampleGoods = Named<QCheckBox>(panelTemplatesSettings, "CheckSampleGoods",
                                        QStringLiteral("Тестовый товар"));
    layout->addWidget(checkSampleGoods);
    layout->addStretch();

    auto *helpRow = new QHBoxLayout;
    auto *buttonExamples = Named<QPushButton>(panelTemplatesSettings, "ButtonExamples",
                                              QStringLiteral("Примеры дизайна этикеток"));
    auto *buttonHelpLabels = Named<QPushButton>(panelTemplatesSettings, "ButtonHelpLabels",
                                                QStringLiteral("Справка"));
    connect(buttonExamples, &QPushButton::clicked, this, [this] { m_context.ShowLabelExamples(); });
    connect(buttonHelpLabels, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Labels")); });
    helpRow->addWidget(buttonExamples);
    helpRow->addStretch();
    helpRow->addWidget(buttonHelpLabels);
    layout->addLayout(helpRow);
    return panelTemplatesSettings;
}

QFrame *LabelsPage::BuildNewSizePanel()
{
    QFrame *panel = Panel(this, "PanelNewSize");
    panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("   Выбор размера этикетки"), panel));
    layout->addWidget(new QLabel(QStringLiteral("Выберите необходимый размер этикетки:"), panel));
    comboLabelSize = Named<QComboBox>(panel, "ComboLabelSize");
    comboLabelSize->addItems({QStringLiteral("30x58"), QStringLiteral("40x58"), QStringLiteral("60x58")});
    layout->addWidget(comboLabelSize);
    auto *note = new QLabel(QStringLiteral("Примечание: в дальнейшем размер этикетки может быть изменен "
                                           "только для всех созданных товаров одновременно."),
                            panel);
    note->setWordWrap(true);
    layout->addWidget(note);
    buttonStartWorking = Named<QPushButton>(panel, "ButtonStartWorking", QStringLiteral("Продолжить"));
    layout->addWidget(buttonStartWorking);
    panel->resize(320, 200);
    return panel;
}

void LabelsPage::ApplyEdition()
{
    const bool design = IsDesignEdition(m_context.CurrentEdition());
    panelTemplatesSettingsTitle->setText(design ? QStringLiteral("Редактирование шаблонов этикеток")
                                                : QStringLiteral("Настройка шаблонов этикеток"));
    for (QPushButton *button : {buttonChangeMainLabel, buttonChangeTotalLabel}) {
        button->setText(design ? QStringLiteral("Редактировать") : QStringLiteral("Изменить"));
        QFont font = button->font();
        font.setBold(design);
        button->setFont(font);
    }
    panelTemplatesSettingsMainPlus->setVisible(design);
    panelTemplatesSettingsTotalPlus->setVisible(design);
    panelNoPrintPlus->setVisible(design);
    panelTemplatesSettingsMain->setVisible(!design);
    panelTemplatesSettingsTotal->setVisible(!design);
    panelTemplatesSettingsMainTitle->setVisible(!design);
    panelTemplatesSettingsTotalTitle->setVisible(!design);
    panelLabelSize->setVisible(true);
}

void LabelsPage::PressButton(std::array<QPushButton *, 6> &buttons, int number)
{
    for (int i = 0; i < 6; ++i) {
        QPushButton *button = buttons[static_cast<size_t>(i)];
        button->setChecked(i == number);
        SetCaptionColour(button, i == number);
    }
}

void LabelsPage::PressMainButton(int number)
{
    PressButton(mainButtons, number);
}

void LabelsPage::PressTotalButton(int number)
{
    PressButton(totalButtons, number);
}

static int PressedOf(const std::array<QPushButton *, 6> &buttons)
{
    for (int i = 0; i < 6; ++i) {
        if (buttons[static_cast<size_t>(i)]->isChecked())
            return i;
    }
    return 0;
}

int LabelsPage::PressedMainButton() const
{
    return PressedOf(mainButtons);
}

int LabelsPage::PressedTotalButton() const
{
    return PressedOf(totalButtons);
}

bool LabelsPage::MainTemplateChosen() const
{
    return !mainButtons[0]->isChecked();
}

bool LabelsPage::TotalTemplateChosen() const
{
    return !totalButtons[0]->isChecked();
}

void LabelsPage::SelectLabelSize(const QString &text)
{
    const int index = comboLabelSize->findText(text);
    comboLabelSize->setCurrentIndex(index < 0 ? 0 : index);
    labelSize->setText(comboLabelSize->currentText());
}

void LabelsPage::SetPreviewHeights(int imageHeight)
{
    // The image panels grow by 10 and then fit their image; the label panels
    // take the image panel's height + 60.
    for (QFrame *image : {panelMainImage, panelTotalImage}) {
        image->setFixedHeight(imageHeight + 10);
    }
    panelMainLabel->setMinimumHeight(imageHeight + 10 + 60);
    panelTotalLabel->setMinimumHeight(imageHeight + 10 + 60);
}

void LabelsPage::ReclaimLabelsColumn()
{
    m_layout->insertWidget(0, scrollBoxLabels);
    scrollBoxLabels->show();
}

void LabelsPage::DrawPreviews(int labelHeight)
{
    Q_UNUSED(labelHeight);
}

int LabelsPage::LabelHeight() const
{
    return comboLabelSize->currentText().left(2).toInt();
}

void LabelsPage::HidePreviewAnimations()
{
    for (BusyAnimation *animation : {animationMain, animationTotal}) {
        animation->Stop();
        animation->hide();
    }
}

void LabelsPage::PlaceNewSizePanel()
{
    panelNewSize->move(94, 141);
}

void LabelsPage::HideLabelSizeButton()
{
    buttonLabelSize->hide();
}

void LabelsPage::SetBarcodeLayouts(const QStringList &layouts)
{
    for (QComboBox *combo : {comboMainBarcode, comboTotalBarcode}) {
        combo->clear();
        combo->addItems(layouts);
    }
}

void LabelsPage::ShowSampleGoods(bool enabled)
{
    checkSampleGoods->setChecked(enabled);
}

void LabelsPage::ShowNoPrintTotal(bool noPrint)
{
    checkNoPrintTotalPlus->setChecked(noPrint);
}

QWidget *LabelsPage::LabelsColumn() const
{
    return scrollBoxLabels;
}

bool LabelsPage::OverLabelsColumn(const QPoint &globalPos) const
{
    return globalPos.x() < panelTemplatesSettings->mapToGlobal(QPoint(0, 0)).x();
}

void LabelsPage::ScrollLabelsColumn(bool down)
{
    QScrollBar *bar = scrollBoxLabels->verticalScrollBar();
    bar->setValue(bar->value() + (down ? 8 : -8)); // the bar clamps to its range
}

/*
 * Builds and runs the labels page. On the left is a column with the label-size line and two
 * preview blocks, for main and total templates, each with six template buttons. On the right is a
 * settings panel for the pressed templates, and a floating panel offers the size choice. Both
 * blocks share one Block layout, so each handler is written once and called with m_main or
 * m_total. A template press draws its preview through DrawLabel, writes the pressed button and
 * height to settings, and shows that template's barcode, prefix and advertising. Settings edits
 * write to the template and redraw, and the edition decides which panels show and whether prefix
 * and advertising edits are stored.
 */
#include "ui/LabelsPage.h"

#include "app/AppPaths.h"
#include "app/Clock.h"
#include "app/Log.h"
#include "app/ScaleLanguage.h"
#include "labels/LabelCanvas.h"
#include "labels/LabelGoodsReader.h"
#include "labels/TemplateElements.h"
#include "labels/TemplateFormatNumber.h"
#include "labels/TemplateSettings.h"
#include "project/ProjectSettings.h"
#include "ui/AdvertisingLineValidator.h"
#include "ui/BusyAnimation.h"
#include "ui/Dialogs.h"
#include "ui/Named.h"
#include "ui/PageContext.h"
#include "ui/TZoomForm.h"
#include "ui/TypedCharacter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A preview shows the label at 4 pixels per mm: half the 432-dot canvas.
constexpr int kPreviewWidth = LabelCanvas::kWidth / 2;

// Every framed panel of the page is named and styled the same way through this helper.
QFrame *Panel(QWidget *parent, const char *name)
{
    QFrame *panel = Named<QFrame>(parent, name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// A pressed template button shows its caption in white, the others in black.
void SetCaptionColour(QPushButton *button, bool pressed)
{
    // PressButton calls this for all six buttons on every press, so exactly one shows the pressed
    // colours.
    button->setStyleSheet(pressed
                              ? QStringLiteral("QPushButton { color: white; background: #3a6ea5; }")
                              : QStringLiteral("QPushButton { color: black; }"));
}

QString OneOrZero(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The renderer starts with an empty language folder. DrawLabel sets the folder and the character
// table again before every drawing, so they follow the current project. The setting names are the
// settings rows that template clicks and prefix edits write.
LabelsPage::LabelsPage(PageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_renderer(QString(), ActiveScaleCharTable())
{
    m_main.table = TemplateTable::Main;
    m_main.buttonSetting = "MainLabelButton";
    m_main.sizeSetting = "MainLabelSize";
    m_main.prefixSetting = "MainLabelPrefix";
    m_total.table = TemplateTable::Total;
    m_total.buttonSetting = "TotalLabelButton";
    m_total.sizeSetting = "TotalLabelSize";
    m_total.prefixSetting = "TotalLabelPrefix";

    m_layout = new QHBoxLayout(this);

    scrollBoxLabels = Named<QScrollArea>(this, "ScrollBoxLabels");
    scrollBoxLabels->setWidgetResizable(true);
    scrollBoxLabels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelLabels = Named<QWidget>(scrollBoxLabels, "PanelLabels");
    auto *labelsLayout = new QVBoxLayout(panelLabels);

    panelLabelSize = Panel(panelLabels, "PanelLabelSize");
    auto *sizeLayout = new QHBoxLayout(panelLabelSize);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Размер этикетки:"), panelLabelSize));
    labelSize = Named<QLabel>(panelLabelSize, "LabelSize", QStringLiteral("30x58"));
    buttonLabelSize =
        Named<QPushButton>(panelLabelSize, "ButtonLabelSize", QStringLiteral("Изменить"));
    sizeLayout->addWidget(labelSize);
    sizeLayout->addWidget(buttonLabelSize);
    sizeLayout->addStretch();
    labelsLayout->addWidget(panelLabelSize);

    labelsLayout->addWidget(BuildLabelBlock(m_main, true));
    labelsLayout->addWidget(BuildLabelBlock(m_total, false));
    labelsLayout->addStretch();
    scrollBoxLabels->setWidget(panelLabels);
    // The column is as wide as its widest row, with room for the scroll bar.
    scrollBoxLabels->setMinimumWidth(panelLabels->sizeHint().width()
                                     + scrollBoxLabels->verticalScrollBar()->sizeHint().width()
                                     + 4);

    m_layout->addWidget(scrollBoxLabels);
    m_layout->addWidget(BuildTemplatesSettings(), 1);

    // The size panel floats over the page.
    panelNewSize = BuildNewSizePanel();
    panelNewSize->hide();

    // PressButton only sets the look and Block::pressed, so both blocks start on "-" and nothing
    // is written before a load presses the stored buttons.
    PressMainButton(0);
    PressTotalButton(0);

    connect(buttonLabelSize, &QPushButton::clicked, this, &LabelsPage::ButtonLabelSizeClick);
    // activated fires only for a choice made by the user, so SelectLabelSize's setCurrentIndex
    // neither redraws nor writes.
    connect(comboLabelSize, &QComboBox::activated, this, &LabelsPage::ComboLabelSizeChange);
    connect(buttonStartWorking, &QPushButton::clicked, this, &LabelsPage::ButtonStartWorkingClick);
    connect(m_main.barcode, &QComboBox::activated, this, &LabelsPage::ComboMainBarcodeChange);
    connect(m_total.barcode, &QComboBox::activated, this, &LabelsPage::ComboTotalBarcodeChange);
    // Only the user's edits write back: filling the boxes from a template does not.
    connect(m_main.prefix, &QLineEdit::textEdited, this, &LabelsPage::EditMainBarcodePrefixChange);
    connect(m_total.prefix, &QLineEdit::textEdited, this,
            &LabelsPage::EditTotalBarcodePrefixChange);
    // All three lines of a block go to one handler, which builds the whole stored text again from
    // every enabled line.
    for (QLineEdit *line : m_main.advertizing)
        connect(line, &QLineEdit::textEdited, this, &LabelsPage::EditMainAdvertizing1Change);
    for (QLineEdit *line : m_total.advertizing)
        connect(line, &QLineEdit::textEdited, this, &LabelsPage::EditTotalAdvertizing1Change);
    // Both no-print boxes share one handler, which sets the two of them alike.
    connect(checkNoPrintTotal, &QCheckBox::clicked, this, &LabelsPage::CheckNoPrintTotalClick);
    connect(checkNoPrintTotalPlus, &QCheckBox::clicked, this, &LabelsPage::CheckNoPrintTotalClick);
    connect(checkSampleGoods, &QCheckBox::clicked, this, &LabelsPage::CheckSampleGoodsClick);
    connect(m_main.zoom, &QPushButton::clicked, this, &LabelsPage::ButtonMainLabelZoomClick);
    connect(m_total.zoom, &QPushButton::clicked, this, &LabelsPage::ButtonTotalLabelZoomClick);
}

QFrame *LabelsPage::BuildLabelBlock(Block &block, bool main)
{
    block.panelLabel = Panel(panelLabels, main ? "PanelMainLabel" : "PanelTotalLabel");
    block.panelLabel->setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(block.panelLabel);
    block.title =
        Named<QLabel>(block.panelLabel, main ? "LabelMainBlockTitle" : "LabelTotalBlockTitle",
                      main ? QStringLiteral("   Шаблоны основных этикеток")
                           : QStringLiteral("   Шаблоны итоговых этикеток"));
    layout->addWidget(block.title);

    auto *buttonRow = new QHBoxLayout;
    const QString prefix =
        main ? QStringLiteral("ButtonMainLabel") : QStringLiteral("ButtonTotalLabel");
    // Button 0 shows "-" (no template) and buttons 1 to 5 choose templates. The buttons are
    // checkable but belong to no button group, so a click on a pressed one would uncheck it;
    // PressButton checks the right one again on every click.
    for (int i = 0; i < 6; ++i) {
        auto *button =
            new QPushButton(i == 0 ? QStringLiteral("-") : QString::number(i), block.panelLabel);
        button->setObjectName(prefix + (i == 0 ? QStringLiteral("Off") : QString::number(i)));
        button->setCheckable(true);
        button->setFixedWidth(34);
        block.buttons[size_t(i)] = button;
        buttonRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, main, i] {
            if (main)
                ButtonMainLabelOffClick(i);
            else
                ButtonTotalLabelOffClick(i);
        });
    }
    buttonRow->addStretch();
    block.zoom =
        Named<QPushButton>(block.panelLabel, main ? "ButtonMainLabelZoom" : "ButtonTotalLabelZoom",
                           QStringLiteral("Увеличить"));
    buttonRow->addWidget(block.zoom);
    layout->addLayout(buttonRow);

    block.panelImage = Panel(block.panelLabel, main ? "PanelMainImage" : "PanelTotalImage");
    auto *imageLayout = new QVBoxLayout(block.panelImage);
    imageLayout->setContentsMargins(5, 5, 5, 5);
    block.image = Named<QLabel>(block.panelImage, main ? "ImageMainLabel" : "ImageTotalLabel");
    block.image->setAlignment(Qt::AlignCenter);
    // Clicks on the picture reach eventFilter, which moves the focus to the main label panel.
    block.image->installEventFilter(this);
    imageLayout->addWidget(block.image, 0, Qt::AlignHCenter);
    // Over the picture until the first drawing, outside the layout.
    block.animation =
        Named<BusyAnimation>(block.panelImage, main ? "AnimationMain" : "AnimationTotal");
    // The animation is placed by hand inside the image panel, and HidePreviewAnimations stops and
    // hides it.
    block.animation->setGeometry(10, 10, kPreviewWidth - 10, 16);
    layout->addWidget(block.panelImage);
    // 4 pixels per mm times 30 mm gives 120 px, the height of the first size in the list, until
    // the first drawing sets the picture's own height.
    SetImageHeight(block, 4 * 30);
    return block.panelLabel;
}

namespace {
// A caption that takes a second line rather than being cut in a narrow window.
QLabel *WrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

void LabelsPage::BuildSettingsBlock(Block &block, bool main, QWidget *parent)
{
    // The parent must already have a QVBoxLayout, as BuildTemplatesSettings gives its content; the
    // cast is not checked.
    auto *layout = static_cast<QVBoxLayout *>(parent->layout());
    QFrame *title = Panel(parent, main ? "PanelTemplatesSettingsMainTitle"
                                       : "PanelTemplatesSettingsTotalTitle");
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->addWidget(WrappedLabel(
        main ? QStringLiteral("Основная этикетка:") : QStringLiteral("Итоговая этикетка:"), title));
    block.name = Named<QLabel>(
        title, main ? "LabelTemplatesSettingsMainName" : "LabelTemplatesSettingsTotalName",
        QStringLiteral("-"));
    block.name->setWordWrap(true);
    titleLayout->addWidget(block.name, 1);
    // Only the total block gets a no-print box beside its title.
    if (!main) {
        // Beside the panel it disables, so that it can be cleared again.
        checkNoPrintTotal =
            Named<QCheckBox>(title, "CheckNoPrintTotal", QStringLiteral("Не печатать"));
        titleLayout->addWidget(checkNoPrintTotal);
    }
    layout->addWidget(title);

    block.panelSettings =
        Panel(parent, main ? "PanelTemplatesSettingsMain" : "PanelTemplatesSettingsTotal");
    auto *grid = new QGridLayout(block.panelSettings);
    block.name2 =
        Named<QLabel>(block.panelSettings,
                      main ? "LabelTemplatesSettingsMainName2" : "LabelTemplatesSettingsTotalName2",
                      QStringLiteral("-"));
    grid->addWidget(new QLabel(QStringLiteral("Шаблон:"), block.panelSettings), 0, 0);
    grid->addWidget(block.name2, 0, 1);
    block.barcode =
        Named<QComboBox>(block.panelSettings, main ? "ComboMainBarcode" : "ComboTotalBarcode");
    block.barcode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    block.prefix = Named<QLineEdit>(block.panelSettings,
                                    main ? "EditMainBarcodePrefix" : "EditTotalBarcodePrefix");
    // Two digits, typed or pasted.
    block.prefix->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}")), block.prefix));
    // Together with the validator and the key filter installed below, the box holds at most two
    // digits.
    block.prefix->setMaxLength(2);
    block.prefix->setFixedWidth(
        block.prefix->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    block.prefix->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Штрихкод:"), block.panelSettings), 1, 0);
    grid->addWidget(block.barcode, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Префикс:"), block.panelSettings), 2, 0);
    grid->addWidget(block.prefix, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Реклама:"), block.panelSettings), 3, 0);
    for (int i = 0; i < 3; ++i) {
        auto *line = new QLineEdit(block.panelSettings);
        line->setObjectName(
            (main ? QStringLiteral("EditMainAdvertizing") : QStringLiteral("EditTotalAdvertizing"))
            + QString::number(i + 1));
        // Each line stays disabled until ShowTemplateSettings enables the boxes that hold a stored
        // line.
        line->setEnabled(false);
        // "|" joins the lines in the stored value, so no line may hold one.
        line->setValidator(new AdvertisingLineValidator(line));
        block.advertizing[size_t(i)] = line;
        grid->addWidget(line, 3 + i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(block.panelSettings);

    QFrame *plus =
        Panel(parent, main ? "PanelTemplatesSettingsMainPlus" : "PanelTemplatesSettingsTotalPlus");
    auto *plusLayout = new QHBoxLayout(plus);
    plusLayout->addWidget(WrappedLabel(
        main ? QStringLiteral("Основная этикетка:") : QStringLiteral("Итоговая этикетка:"), plus));
    block.namePlus = Named<QLabel>(
        plus, main ? "LabelTemplatesSettingsMainNamePlus" : "LabelTemplatesSettingsTotalNamePlus",
        QStringLiteral("\"-\""));
    block.namePlus->setWordWrap(true);
    plusLayout->addWidget(block.namePlus, 1);
    QPushButton *change =
        Named<QPushButton>(plus, main ? "ButtonChangeMainLabel" : "ButtonChangeTotalLabel");
    // The signal carries true for the total block and false for the main one.
    connect(change, &QPushButton::clicked, this,
            [this, main] { emit TemplateEditRequested(!main); });
    plusLayout->addWidget(change);
    layout->addWidget(plus);

    // ApplyEdition reaches these panels through the members set here, so both blocks must be built
    // before it runs.
    if (main) {
        panelTemplatesSettingsMainTitle = title;
        panelTemplatesSettingsMainPlus = plus;
        buttonChangeMainLabel = change;
    } else {
        panelTemplatesSettingsTotalTitle = title;
        panelTemplatesSettingsTotalPlus = plus;
        buttonChangeTotalLabel = change;
    }
}

QWidget *LabelsPage::BuildTemplatesSettings()
{
    panelTemplatesSettings = Panel(this, "PanelTemplatesSettings");
    auto *layout = new QVBoxLayout(panelTemplatesSettings);
    panelTemplatesSettingsTitle =
        Named<QLabel>(panelTemplatesSettings, "PanelTemplatesSettingsTitle");
    layout->addWidget(panelTemplatesSettingsTitle);

    // Between the title and the buttons the settings scroll when the window
    // is too low for them, rather than being squeezed into each other.
    auto *scroll = Named<QScrollArea>(panelTemplatesSettings, "ScrollBoxTemplatesSettings");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false); // the panel's own colour
    auto *content = new QWidget(scroll);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    layout->addWidget(scroll, 1);

    BuildSettingsBlock(m_main, true, content);
    BuildSettingsBlock(m_total, false, content);

    // The design editions show this in place of the no-print box beside the total title; both
    // boxes are kept in step.
    panelNoPrintPlus = Panel(content, "PanelNoPrintPlus");
    auto *noPrintLayout = new QHBoxLayout(panelNoPrintPlus);
    checkNoPrintTotalPlus = Named<QCheckBox>(panelNoPrintPlus, "CheckNoPrintTotalPlus",
                                             QStringLiteral("Не печатать итоговую этикетку"));
    noPrintLayout->addWidget(checkNoPrintTotalPlus);
    contentLayout->addWidget(panelNoPrintPlus);

    labelBarcodeLetters = Named<QLabel>(
        content, "LabelBarcodeLetters",
        QStringLiteral("где: P2..P1 - префикс штрихкода, T6..T1 - номер PLU товара, W6..W1 - "
                       "масса нетто товара в граммах, Z6..Z1 - цена товара в копейках, C6..C1 - "
                       "стоимость товара в копейках, K1 - контрольный разряд штрихкода"));
    labelBarcodeLetters->setTextFormat(Qt::PlainText);
    labelBarcodeLetters->setWordWrap(true);
    contentLayout->addWidget(labelBarcodeLetters);

    contentLayout->addStretch();

    // Always in sight: it changes what both previews show.
    checkSampleGoods = Named<QCheckBox>(panelTemplatesSettings, "CheckSampleGoods",
                                        QStringLiteral("Тестовый товар"));
    layout->addWidget(checkSampleGoods);

    auto *helpRow = new QHBoxLayout;
    auto *buttonExamples = Named<QPushButton>(panelTemplatesSettings, "ButtonExamples",
                                              QStringLiteral("Примеры дизайна этикеток"));
    auto *buttonHelpLabels =
        Named<QPushButton>(panelTemplatesSettings, "ButtonHelpLabels", QStringLiteral("Справка"));
    connect(buttonExamples, &QPushButton::clicked, this, [this] { m_context.ShowLabelExamples(); });
    connect(buttonHelpLabels, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Labels")); });
    helpRow->addWidget(buttonExamples);
    helpRow->addStretch();
    helpRow->addWidget(buttonHelpLabels);
    layout->addLayout(helpRow);
    return panelTemplatesSettings;
}

// A child of the page outside every layout, so it floats over the page; ButtonLabelSizeClick
// places and raises it.
QFrame *LabelsPage::BuildNewSizePanel()
{
    QFrame *panel = Panel(this, "PanelNewSize");
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(panel);
    auto *caption = new QLabel(QStringLiteral("   Выбор размера этикетки"), panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    layout->addWidget(new QLabel(QStringLiteral("Выберите необходимый размер этикетки:"), panel));
    comboLabelSize = Named<QComboBox>(panel, "ComboLabelSize");
    comboLabelSize->addItems(
        {QStringLiteral("30x58"), QStringLiteral("40x58"), QStringLiteral("60x58")});
    layout->addWidget(comboLabelSize, 0, Qt::AlignLeft);
    auto *note =
        new QLabel(QStringLiteral("Примечание: в дальнейшем размер этикетки может быть изменен "
                                  "только для всех созданных товаров одновременно."),
                   panel);
    note->setWordWrap(true);
    layout->addWidget(note);
    buttonStartWorking =
        Named<QPushButton>(panel, "ButtonStartWorking", QStringLiteral("Продолжить"));
    layout->addWidget(buttonStartWorking, 0, Qt::AlignRight);
    panel->setFixedWidth(360);
    // The note wraps, so the height is first asked for a width of 360. When the layout reports
    // none (a value of 0 or less), the size hint is used.
    panel->setFixedHeight(panel->heightForWidth(360) > 0 ? panel->heightForWidth(360)
                                                         : panel->sizeHint().height());
    return panel;
}

// The design editions show the panels with the edit button and hide the plain settings, their
// titles and the barcode letters; the plain edition shows the reverse. The size line shows in
// both.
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
    m_main.panelSettings->setVisible(!design);
    m_total.panelSettings->setVisible(!design);
    panelTemplatesSettingsMainTitle->setVisible(!design);
    panelTemplatesSettingsTotalTitle->setVisible(!design);
    labelBarcodeLetters->setVisible(!design);
    panelLabelSize->setVisible(true);
}

void LabelsPage::PressButton(Block &block, int number)
{
    // A number outside 0 to 5 falls back to 0, so 7 or -1 presses "-".
    block.pressed = number >= 0 && number <= 5 ? number : 0;
    for (int i = 0; i < 6; ++i) {
        QPushButton *button = block.buttons[size_t(i)];
        button->setChecked(i == block.pressed);
        SetCaptionColour(button, i == block.pressed);
    }
}

void LabelsPage::PressMainButton(int number)
{
    PressButton(m_main, number);
}

void LabelsPage::PressTotalButton(int number)
{
    PressButton(m_total, number);
}

int LabelsPage::PressedMainButton() const
{
    return m_main.pressed;
}

int LabelsPage::PressedTotalButton() const
{
    return m_total.pressed;
}

bool LabelsPage::MainTemplateChosen() const
{
    return m_main.pressed != 0;
}

bool LabelsPage::TotalTemplateChosen() const
{
    return m_total.pressed != 0;
}

void LabelsPage::SelectLabelSize(const QString &text)
{
    const int index = comboLabelSize->findText(text);
    // A size text not in the list selects the first item, "30x58", and the size label shows what
    // the combo then holds.
    comboLabelSize->setCurrentIndex(index < 0 ? 0 : index);
    labelSize->setText(comboLabelSize->currentText());
}

int LabelsPage::SelectedLabelHeight() const
{
    bool ok = false;
    // Removing three characters from position 2 leaves the height: "40x58" becomes "40", so 40. A
    // text that does not convert gives 0.
    const int height = comboLabelSize->currentText().remove(2, 3).toInt(&ok);
    return ok ? height : 0;
}

void LabelsPage::SetPreviewHeights(int imageHeight)
{
    for (Block *block : {&m_main, &m_total})
        SetImageHeight(*block, imageHeight);
}

void LabelsPage::SetImageHeight(const Block &block, int imageHeight)
{
    // The image panel is 10 pixels taller than its picture; the label panel follows.
    block.image->setFixedSize(kPreviewWidth, imageHeight);
    block.panelImage->setFixedHeight(imageHeight + 10);
}

// Collects what a drawing needs. The current good is read only when the project has goods and one
// is current; otherwise it keeps its default.
LabelValueSources LabelsPage::PreviewSources() const
{
    const QSqlDatabase db = m_context.ProjectDatabase();
    LabelValueSources sources;
    sources.labelsPage = m_context.CurrentSheet() == PageContext::Sheet::Labels;
    sources.sampleChecked = checkSampleGoods->isChecked();
    sources.panel = m_context.ShownGoodsPanel();
    if (m_context.ProjectHasGoods()) {
        if (const std::optional<qint64> id = m_context.CurrentGoodId())
            sources.currentGood = ReadGoodById(db, *id);
    }
    sources.sampleGood = ReadSampleGood(db);
    sources.shortNames = ReadFieldShortNames(db);
    sources.now = Clock::CurrentDateTime();
    sources.locale = QLocale();
    return sources;
}

QImage LabelsPage::DrawLabel(const Block &block, int button, int labelHeight, int scale)
{
    // Scale 1 draws the preview at half the canvas width, and any other scale, such as ZoomClick's
    // 2, draws the full canvas width.
    const int width = scale == 1 ? kPreviewWidth : LabelCanvas::kWidth;
    std::vector<TemplateRow> rows;
    QString error;
    if (!ReadTemplateElements(m_context.ProjectDatabase(), block.table, button, labelHeight, rows,
                              &error)) {
        WriteLog(error);
        rows.clear(); // a white label
    }
    // The language folder and character table are set again for every drawing.
    m_renderer.SetLanguage(m_context.Paths().languageFolder, ActiveScaleCharTable());
    error.clear();
    const QImage picture =
        m_renderer.RenderLabel(rows, labelHeight, PreviewSources(), width, scale, &error);
    // A render error is reported, but the picture is still returned and shown.
    if (!error.isEmpty())
        ReportDrawingError(error);
    return picture;
}

void LabelsPage::DrawPreview(const Block &block, int button, int labelHeight)
{
    const QImage picture = DrawLabel(block, button, labelHeight, 1);
    block.image->setPixmap(QPixmap::fromImage(picture));
    // The image and its panel take the drawn picture's height, so a taller label grows its block.
    SetImageHeight(block, picture.height());
}

void LabelsPage::DrawPreviews(int labelHeight)
{
    DrawPreview(m_main, m_main.pressed, labelHeight);
    DrawPreview(m_total, m_total.pressed, labelHeight);
}

void LabelsPage::ReportDrawingError(const QString &text)
{
    WriteLog(text);
    // Every preview would say the same: the window tells it once per run.
    if (m_drawingErrorShown)
        return;
    m_drawingErrorShown = true;
    Dialogs::Error(m_context.Window(), text, QStringLiteral("Ошибка"));
}

void LabelsPage::ReportError(const QString &text)
{
    // Unlike drawing errors, every call shows a dialog.
    WriteLog(text);
    Dialogs::Error(m_context.Window(), text, QStringLiteral("Ошибка"));
}

void LabelsPage::WriteSettingRow(const char *name, const QString &value)
{
    // A missing row is not created; the value is simply not stored.
    WriteSetting(m_context.ProjectDatabase(), QString::fromLatin1(name), value);
}

void LabelsPage::HidePreviewAnimations()
{
    // Both animations are stopped and hidden together, whichever block has drawn.
    for (Block *block : {&m_main, &m_total}) {
        block->animation->Stop();
        block->animation->hide();
    }
}

void LabelsPage::PlaceNewSizePanel()
{
    panelNewSize->move(94, 141);
}

void LabelsPage::PlaceSizePanel()
{
    // Only x changes: the panel sits 10 px in from the settings panel's left edge and keeps its
    // height on the page.
    panelNewSize->move(panelTemplatesSettings->x() + 10, panelNewSize->y());
}

void LabelsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The settings panel moves with the page's width; the size panel stays over it.
    if (!panelNewSize->isHidden())
        PlaceSizePanel();
}

bool LabelsPage::NewSizePanelShown() const
{
    return !panelNewSize->isHidden();
}

void LabelsPage::HideLabelSizeButton()
{
    buttonLabelSize->hide();
}

void LabelsPage::SetBarcodeLayouts(const QStringList &layouts)
{
    for (Block *block : {&m_main, &m_total}) {
        block->barcode->clear();
        block->barcode->addItems(layouts);
        // Index -1 leaves the box empty until ShowTemplateSettings selects the template's layout.
        block->barcode->setCurrentIndex(-1);
    }
}

void LabelsPage::ShowSampleGoods(bool enabled)
{
    checkSampleGoods->setChecked(enabled);
}

bool LabelsPage::NoPrintTotal() const
{
    return checkNoPrintTotal->isChecked();
}

void LabelsPage::ShowNoPrintTotal(bool noPrint)
{
    // Both boxes, whichever the edition shows, with what a click would do.
    checkNoPrintTotal->setChecked(noPrint);
    checkNoPrintTotalPlus->setChecked(noPrint);
    m_total.panelSettings->setEnabled(!noPrint);
    m_total.panelLabel->setVisible(!noPrint);
}

QWidget *LabelsPage::LabelsColumn() const
{
    return scrollBoxLabels;
}

bool LabelsPage::OverLabelsColumn(const QPoint &globalPos) const
{
    // Only x is compared, so any point left of the settings panel counts as over the column,
    // whatever its height.
    return globalPos.x() < panelTemplatesSettings->mapToGlobal(QPoint(0, 0)).x();
}

void LabelsPage::ScrollLabelsColumn(bool down)
{
    QScrollBar *bar = scrollBoxLabels->verticalScrollBar();
    bar->setValue(bar->value() + (down ? 8 : -8)); // the bar clamps to its range
}

void LabelsPage::ShowOnLabelsSheet()
{
    // Puts the column first in the page's row again. ComboLabelSizeChange then redraws both
    // previews and, as a template click does, writes the button and size settings.
    m_layout->insertWidget(0, scrollBoxLabels);
    scrollBoxLabels->show();
    m_main.title->setText(QStringLiteral("   Шаблоны основных этикеток"));
    m_total.title->setText(QStringLiteral("   Шаблоны итоговых этикеток"));
    buttonLabelSize->show();
    ComboLabelSizeChange();
}

void LabelsPage::ShowOnGoodsSheet()
{
    m_main.title->setText(QStringLiteral("   Выберите основную этикетку"));
    m_total.title->setText(QStringLiteral("   Выберите итоговую этикетку"));
    buttonLabelSize->hide();
}

void LabelsPage::RedrawAfterPageChange()
{
    const int height = SelectedLabelHeight();
    DrawPreview(m_main, m_main.pressed, height);
    // The total preview is skipped while no total label is printed; both no-print boxes hold the
    // same state.
    if (!checkNoPrintTotalPlus->isChecked())
        DrawPreview(m_total, m_total.pressed, height);
}

void LabelsPage::ButtonMainLabelOffClick(int button)
{
    TemplateButtonClick(m_main, button);
}

void LabelsPage::ButtonTotalLabelOffClick(int button)
{
    if (NoPrintTotal()) {
        // No total label: the click changes nothing, the pressed button stays.
        PressButton(m_total, m_total.pressed);
        return;
    }
    TemplateButtonClick(m_total, button);
}

void LabelsPage::TemplateButtonClick(Block &block, int button)
{
    // The steps run in a set order: press, draw, store the button and height, change the current
    // good's template when that applies, then show the settings.
    PressButton(block, button);
    const int height = SelectedLabelHeight();
    DrawPreview(block, block.pressed, height);
    WriteSettingRow(block.buttonSetting, QString::number(block.pressed));
    WriteSettingRow(block.sizeSetting, QString::number(height));

    const QSqlDatabase db = m_context.ProjectDatabase();
    // Only on the goods sheet, with a current good and the goods panel not shown, does a click
    // change that good. Its template number is looked up from the table, the pressed button and
    // the height.
    if (m_context.ProjectHasGoods() && m_context.CurrentSheet() == PageContext::Sheet::Goods
        && !m_context.ShownGoodsPanel()) {
        if (const std::optional<qint64> id = m_context.CurrentGoodId()) {
            QString error;
            if (!WriteGoodLabelFormat(
                    db, *id, block.table,
                    FindTemplateFormatNumber(db, block.table, block.pressed, height), &error))
                ReportError(error);
        }
    }
    ShowTemplateSettings(block, block.pressed, height);
}

void LabelsPage::ShowTemplateSettings(Block &block, int button, int labelHeight)
{
    const TemplateSettings settings =
        ReadTemplateSettings(m_context.ProjectDatabase(), block.table, button, labelHeight);
    // A template without a name shows "-", in quotes on the design panel. A missing barcode layout
    // looks for "-", and a text not in the box leaves it empty.
    const QString name = settings.name.value_or(QStringLiteral("-"));
    block.name->setText(name);
    block.namePlus->setText(QLatin1Char('"') + name + QLatin1Char('"'));
    block.name2->setText(name);

    // These fill the boxes without writing anything back (only textEdited writes).
    block.barcode->setCurrentIndex(
        block.barcode->findText(settings.layout.value_or(QStringLiteral("-"))));
    // The prefix is shown as a number, so a stored 7 shows "7".
    block.prefix->setText(QString::number(settings.prefix));

    const QStringList lines =
        settings.advertising ? AdvertisingLines(*settings.advertising) : QStringList();
    // The box length follows the template's advertising scale and holds for all three boxes.
    const int length = AdvertisingLineLength(settings.advertisingScale);
    // More lines than boxes: the boxes take the first three, the rest is kept
    // and written back after them, so the advertising stays editable.
    block.advertisingRest = lines.mid(3);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *line = block.advertizing[size_t(i)];
        const QString text = i < lines.size() ? lines.at(i) : QString();
        // A stored line longer than the limit is shown whole rather than cut,
        // so that an edit of another line does not shorten it.
        line->setMaxLength(qMax(length, int(text.size())));
        line->setText(text);
        // With two stored lines, the third box stays empty and disabled; AdvertisingChange skips
        // it, so an edit writes back exactly two lines. With five lines, the boxes show the first
        // three and the other two wait in advertisingRest.
        line->setEnabled(i < lines.size());
    }
}

void LabelsPage::ShowPressedTemplates()
{
    const int height = SelectedLabelHeight();
    ShowTemplateSettings(m_main, m_main.pressed, height);
    ShowTemplateSettings(m_total, m_total.pressed, height);
}

void LabelsPage::ButtonLabelSizeClick()
{
    // The lock and the disabled column stay until ButtonStartWorkingClick undoes both, and only
    // then do the goods move to the new height.
    m_context.LockForLabelSize(true);
    panelLabels->setEnabled(false);
    labelSize->setText(comboLabelSize->currentText());
    PlaceSizePanel();
    panelNewSize->show();
    panelNewSize->raise();
}

void LabelsPage::ComboLabelSizeChange()
{
    const int picked = SelectedLabelHeight();
    if (IsDesignEdition(m_context.CurrentEdition())) {
        // One set of templates whose height follows the size choice.
        QString error;
        // A size that reads as 0 falls back to 40 for the template heights.
        if (!SetTemplateHeights(m_context.ProjectDatabase(), picked > 0 ? picked : 40, &error))
            ReportError(error);
    }
    // Pressing the same buttons again redraws both previews at the new size and writes the button
    // and size settings. The total click changes nothing while no total label is printed.
    ButtonMainLabelOffClick(m_main.pressed);
    ButtonTotalLabelOffClick(m_total.pressed);
    if (!panelNewSize->isHidden())
        buttonStartWorking->setFocus();
    labelSize->setText(comboLabelSize->currentText());
}

void LabelsPage::ButtonStartWorkingClick()
{
    m_context.LockForLabelSize(false);
    panelLabels->setEnabled(true);
    if (m_context.ProjectHasGoods()) {
        // Every good of the table, not only those a search shows.
        QString error;
        // The move runs only when the project has goods, and a failure is reported while the panel
        // still closes.
        if (!MoveGoodsToLabelHeight(m_context.ProjectDatabase(), SelectedLabelHeight(), &error))
            ReportError(error);
    }
    panelNewSize->hide();
}

void LabelsPage::BarcodeChange(Block &block)
{
    QString error;
    if (!WriteTemplateLayout(m_context.ProjectDatabase(), block.table, block.pressed,
                             SelectedLabelHeight(), block.barcode->currentText(), &error))
        ReportError(error);
    DrawPreview(block, block.pressed, SelectedLabelHeight());
    // After a layout choice the focus moves to the prefix, the next setting.
    block.prefix->setFocus();
}

void LabelsPage::ComboMainBarcodeChange()
{
    BarcodeChange(m_main);
}

void LabelsPage::ComboTotalBarcodeChange()
{
    BarcodeChange(m_total);
}

void LabelsPage::PrefixChange(Block &block)
{
    // The editions with the label editor keep the editor's prefixes.
    if (m_context.CurrentEdition() != Edition::Plain)
        return;
    QString text = block.prefix->text();
    bool ok = false;
    // Empty text does not convert, so "00" goes to the settings row and 0 to the template. A typed
    // "7" is stored as the text "7" and the number 7.
    qint64 prefix = text.toLongLong(&ok);
    if (!ok) {
        text = QStringLiteral("00");
        prefix = 0;
    }
    WriteSettingRow(block.prefixSetting, text);
    QString error;
    if (!WriteTemplatePrefix(m_context.ProjectDatabase(), block.table, block.pressed,
                             SelectedLabelHeight(), prefix, &error))
        ReportError(error);
    DrawPreview(block, block.pressed, SelectedLabelHeight());
}

void LabelsPage::EditMainBarcodePrefixChange()
{
    PrefixChange(m_main);
}

void LabelsPage::EditTotalBarcodePrefixChange()
{
    PrefixChange(m_total);
}

bool LabelsPage::EditMainBarcodePrefixKeyPress(QKeyEvent *event)
{
    // Only digits are typed; Backspace, keys without text (arrows, Delete) and
    // shortcuts (Ctrl+A, Ctrl+V) move or edit as usual.
    const std::optional<QChar> typed = TypedCharacter(event);
    // Backspace and keys that type nothing pass on unfiltered.
    if (!typed || *typed == QLatin1Char('\b'))
        return false;
    // One non-digit in the typed text blocks the whole key press; the true result makes
    // eventFilter swallow it.
    for (const QChar c : event->text()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    }
    return false;
}

void LabelsPage::AdvertisingChange(Block &block)
{
    if (m_context.CurrentEdition() != Edition::Plain)
        return;
    // Only enabled boxes are read, so the number of stored lines stays the same; lines beyond the
    // boxes follow from advertisingRest.
    QStringList lines;
    for (QLineEdit *line : block.advertizing) {
        if (line->isEnabled())
            lines << line->text();
    }
    lines += block.advertisingRest;
    QString error;
    if (!WriteTemplateAdvertising(m_context.ProjectDatabase(), block.table, block.pressed,
                                  SelectedLabelHeight(), JoinAdvertising(lines), &error))
        ReportError(error);
    DrawPreview(block, block.pressed, SelectedLabelHeight());
}

void LabelsPage::EditMainAdvertizing1Change()
{
    AdvertisingChange(m_main);
}

void LabelsPage::EditTotalAdvertizing1Change()
{
    AdvertisingChange(m_total);
}

void LabelsPage::CheckNoPrintTotalClick(bool checked)
{
    // One box is shown per edition; the other follows, so that a reload (which
    // shows the stored choice in both) and the total buttons agree with it.
    checkNoPrintTotal->setChecked(checked);
    checkNoPrintTotalPlus->setChecked(checked);
    m_total.panelSettings->setEnabled(!checked);
    m_total.panelLabel->setVisible(!checked);
    // The same value goes to two settings rows, "NoPrintTotal" and "Lock4".
    WriteSettingRow("NoPrintTotal", OneOrZero(checked));
    WriteSettingRow("Lock4", OneOrZero(checked));
    if (!checked) // the total block missed the changes made while it was off
        ButtonTotalLabelOffClick(m_total.pressed);
}

void LabelsPage::CheckSampleGoodsClick()
{
    WriteSettingRow("EnableSampleGoods", OneOrZero(checkSampleGoods->isChecked()));
    DrawPreviews(SelectedLabelHeight());
}

void LabelsPage::ZoomClick(const Block &block, const QString &title)
{
    const int button = block.pressed;
    const int height = SelectedLabelHeight();
    // Scale 2 draws the full canvas width for the zoom window.
    const QImage picture = DrawLabel(block, button, height, 2);
    const QString size = comboLabelSize->currentText();
    QString caption = title + QStringLiteral(" (") + size + QLatin1Char(')');
    // With button 0 no template is read, so the caption is the title and size only. Otherwise it
    // reads like Основная этикетка "name" (30x58), and a template without a name shows its button
    // number instead.
    if (button != 0) {
        const TemplateSettings settings =
            ReadTemplateSettings(m_context.ProjectDatabase(), block.table, button, height);
        caption = title + QStringLiteral(" \"") + settings.name.value_or(QString::number(button))
                  + QStringLiteral("\" (") + size + QLatin1Char(')');
    }
    // The zoom form is made on the first zoom as a child of the main window and reused after that.
    if (!zoomForm)
        zoomForm = new TZoomForm(m_context.Window());
    zoomForm->ShowLabel(picture, caption);
}

void LabelsPage::ButtonMainLabelZoomClick()
{
    ZoomClick(m_main, QStringLiteral("Основная этикетка"));
}

void LabelsPage::ButtonTotalLabelZoomClick()
{
    ZoomClick(m_total, QStringLiteral("Итоговая этикетка"));
}

void LabelsPage::ImageMainLabelClick()
{
    m_main.panelLabel->setFocus();
}

void LabelsPage::ImageTotalLabelClick()
{
    // Both pictures hand the focus to the main label panel.
    m_main.panelLabel->setFocus();
}

// A mouse press on either picture moves the focus and still goes on to the default handling. A key
// press in either prefix box goes through the digit filter, whose true result swallows the key.
bool LabelsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_main.image)
            ImageMainLabelClick();
        else if (watched == m_total.image)
            ImageTotalLabelClick();
    } else if (event->type() == QEvent::KeyPress
               && (watched == m_main.prefix || watched == m_total.prefix)) {
        return EditMainBarcodePrefixKeyPress(static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

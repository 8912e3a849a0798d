#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class BusyAnimation;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class PageContext;

// The labels page ("Этикетки"): the label blocks with their template buttons and
// previews (the column that also stands beside the goods grid), the template
// settings and the first-start size panel.
class LabelsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LabelsPage(PageContext &context, QWidget *parent = nullptr);

    // Captions, fonts and panel visibility of the running edition.
    void ApplyEdition();

    // Template buttons of a block: index 0 is "-", 1 to 5 the numbered ones.
    bool MainTemplateChosen() const;
    bool TotalTemplateChosen() const;
    void PressMainButton(int number);
    void PressTotalButton(int number);
    int PressedMainButton() const;
    int PressedTotalButton() const;
    // Selects the entry of ComboLabelSize, or the first one when text is not in it.
    void SelectLabelSize(const QString &text);
    // Heights of the two preview image panels; the label panels follow them.
    void SetPreviewHeights(int imageHeight);

    // Puts the label column back at the left of this page.
    void ReclaimLabelsColumn();

    // Redraws both previews at a label height (the renderer fills this in).
    void DrawPreviews(int labelHeight);
    // Height in millimetres of the chosen label size.
    int LabelHeight() const;
    void HidePreviewAnimations();
    // The first start: the size panel at its place, the size button hidden
    // once the project has goods.
    void PlaceNewSizePanel();
    void HideLabelSizeButton();

    // The barcode layouts of the project for both template blocks.
    void SetBarcodeLayouts(const QStringList &layouts);
    void ShowSampleGoods(bool enabled);
    void ShowNoPrintTotal(bool noPrint);

    // The label column (it stands beside the goods grid on the goods page).
    QWidget *LabelsColumn() const;
    // Whether a window point (global coordinates) is over the column while
    // it stands on this page.
    bool OverLabelsColumn(const QPoint &globalPos) const;
    // One wheel notch over the column.
    void ScrollLabelsColumn(bool down);

signals:
    // "Редактировать" of the main (false) or the total (true) block.
    void TemplateEditRequested(bool totalBlock);

private:
    QFrame *BuildLabelBlock(bool main);
    QWidget *BuildTemplatesSettings();
    QFrame *BuildNewSizePanel();
    void PressButton(std::array<QPushButton *, 6> &buttons, int number);

    QScrollArea *scrollBoxLabels = nullptr;
    QWidget *panelLabels = nullptr;
    QFrame *panelLabelSize = nullptr;
    QLabel *labelSize = nullptr;
    QPushButton *buttonLabelSize = nullptr;

    QFrame *panelMainLabel = nullptr;
    QFrame *panelMainImage = nullptr;
    QLabel *imageMainLabel = nullptr;
    BusyAnimation *animationMain = nullptr;
    std::array<QPushButton *, 6> mainButtons{};

    QFrame *panelTotalLabel = nullptr;
    QFrame *panelTotalImage = nullptr;
    QLabel *imageTotalLabel = nullptr;
    BusyAnimation *animationTotal = nullptr;
    std::array<QPushButton *, 6> totalButtons{};

    QFrame *panelTemplatesSettings = nullptr;
    QLabel *panelTemplatesSettingsTitle = nullptr;
    QFrame *panelTemplatesSettingsMainTitle = nullptr;
    QFrame *panelTemplatesSettingsMain = nullptr;
    QFrame *panelTemplatesSettingsMainPlus = nullptr;
    QFrame *panelTemplatesSettingsTotalTitle = nullptr;
    QFrame *panelTemplatesSettingsTotal = nullptr;
    QFrame *panelTemplatesSettingsTotalPlus = nullptr;
    QFrame *panelNoPrintPlus = nullptr;
    QComboBox *comboMainBarcode = nullptr;
    QComboBox *comboTotalBarcode = nullptr;
    QLineEdit *editMainBarcodePrefix = nullptr;
    QLineEdit *editTotalBarcodePrefix = nullptr;
    std::array<QLineEdit *, 3> editMainAdvertizing{};
    std::array<QLineEdit *, 3> editTotalAdvertizing{};
    QPushButton *buttonChangeMainLabel = nullptr;
    QPushButton *buttonChangeTotalLabel = nullptr;
    QCheckBox *checkNoPrintTotal = nullptr;
    QCheckBox *checkNoPrintTotalPlus = nullptr;
    QCheckBox *checkSampleGoods = nullptr;

    QFrame *panelNewSize = nullptr;
    QComboBox *comboLabelSize = nullptr;
    QPushButton *buttonStartWorking = nullptr;

    PageContext &m_context;
    QHBoxLayout *m_layout = nullptr;
};

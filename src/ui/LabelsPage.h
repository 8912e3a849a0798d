#pragma once

#include "labels/LabelRenderer.h"
#include "labels/TemplateTable.h"

#include <QStringList>
#include <QWidget>

#include <array>

class BusyAnimation;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class PageContext;
class TZoomForm;

// The labels page ("Этикетки"): the label blocks with their template buttons and
// previews (the column that also stands beside the goods grid), the template
// settings and the size panel.
class LabelsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LabelsPage(PageContext &context, QWidget *parent = nullptr);

    // Captions, fonts and panel visibility of the running edition.
    void ApplyEdition();

    // Template buttons of a block: 0 is "-", 1 to 5 the numbered ones.
    bool MainTemplateChosen() const;
    bool TotalTemplateChosen() const;
    void PressMainButton(int number);
    void PressTotalButton(int number);
    int PressedMainButton() const;
    int PressedTotalButton() const;
    // Captions and boxes of the template settings for the pressed buttons, as
    // the project holds them (after a load); writes nothing.
    void ShowPressedTemplates();
    // Selects the entry of ComboLabelSize, or the first one when text is not in it.
    void SelectLabelSize(const QString &text);
    // Heights of the two preview image panels; the label panels follow them.
    void SetPreviewHeights(int imageHeight);

    // Redraws both previews for the pressed buttons at a label height.
    void DrawPreviews(int labelHeight);
    // The label height of ComboLabelSize: its text without the three characters
    // from the third on ("x58"); 0 when that is not a number.
    int SelectedLabelHeight() const;
    int LabelHeight() const { return SelectedLabelHeight(); }
    void HidePreviewAnimations();
    // The size panel at its first-start place; shown at once as by "Изменить".
    void PlaceNewSizePanel();
    void OpenNewSizePanel() { ButtonLabelSizeClick(); }
    bool NewSizePanelShown() const;
    void HideLabelSizeButton();

    // The barcode layouts of the project for both template blocks.
    void SetBarcodeLayouts(const QStringList &layouts);
    void ShowSampleGoods(bool enabled);
    // Load: both "Не печатать" boxes show the stored choice, with its effects.
    void ShowNoPrintTotal(bool noPrint);

    // The label column (it stands beside the goods grid on the goods page).
    QWidget *LabelsColumn() const;
    // Whether a window point (global coordinates) is over the column while
    // it stands on this page.
    bool OverLabelsColumn(const QPoint &globalPos) const;
    // One wheel notch over the column.
    void ScrollLabelsColumn(bool down);

    // Page change: the column with its titles and size button on this page or
    // beside the goods grid; then the previews drawn again.
    void ShowOnLabelsSheet();
    void ShowOnGoodsSheet();
    void RedrawAfterPageChange();

    // Handlers (named as the window's events).
    void ButtonMainLabelOffClick(int button);
    void ButtonTotalLabelOffClick(int button);
    void ButtonLabelSizeClick();
    void ComboLabelSizeChange();
    void ButtonStartWorkingClick();
    void ComboMainBarcodeChange();
    void ComboTotalBarcodeChange();
    void EditMainBarcodePrefixChange();
    void EditTotalBarcodePrefixChange();
    bool EditMainBarcodePrefixKeyPress(QKeyEvent *event);
    void EditMainAdvertizing1Change();
    void EditTotalAdvertizing1Change();
    void CheckNoPrintTotalClick(bool checked);
    void CheckSampleGoodsClick();
    void ButtonMainLabelZoomClick();
    void ButtonTotalLabelZoomClick();
    void ImageMainLabelClick();
    void ImageTotalLabelClick();

signals:
    // "Редактировать" of the main (false) or the total (true) block.
    void TemplateEditRequested(bool totalBlock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The widgets of one label block and of its template settings.
    struct Block
    {
        TemplateTable table = TemplateTable::Main;
        const char *buttonSetting = nullptr;
        const char *sizeSetting = nullptr;
        const char *prefixSetting = nullptr;
        QFrame *panelLabel = nullptr;
        QLabel *title = nullptr;
        QFrame *panelImage = nullptr;
        QLabel *image = nullptr;
        BusyAnimation *animation = nullptr;
        QPushButton *zoom = nullptr;
        std::array<QPushButton *, 6> buttons{};
        int pressed = 0;
        QLabel *name = nullptr;
        QLabel *namePlus = nullptr;
        QLabel *name2 = nullptr;
        QFrame *panelSettings = nullptr;
        QComboBox *barcode = nullptr;
        QLineEdit *prefix = nullptr;
        std::array<QLineEdit *, 3> advertizing{};
        // Stored advertising lines beyond the three boxes, written back after them.
        QStringList advertisingRest;
    };

    QFrame *BuildLabelBlock(Block &block, bool main);
    QWidget *BuildTemplatesSettings();
    void BuildSettingsBlock(Block &block, bool main, QWidget *parent);
    QFrame *BuildNewSizePanel();
    // The size panel 10 pixels right of the template settings' left edge.
    void PlaceSizePanel();
    void PressButton(Block &block, int number);
    void SetImageHeight(const Block &block, int imageHeight);

    void TemplateButtonClick(Block &block, int button);
    void ShowTemplateSettings(Block &block, int button, int labelHeight);
    void BarcodeChange(Block &block);
    void PrefixChange(Block &block);
    void AdvertisingChange(Block &block);
    void ZoomClick(const Block &block, const QString &title);
    // The picture of a block's template: a preview (scale 1) or the zoom (2).
    QImage DrawLabel(const Block &block, int button, int labelHeight, int scale);
    void DrawPreview(const Block &block, int button, int labelHeight);
    LabelValueSources PreviewSources() const;
    bool NoPrintTotal() const;
    void WriteSettingRow(const char *name, const QString &value);
    void ReportError(const QString &text);
    // A font sheet that cannot be read: logged each time, shown once per run.
    void ReportDrawingError(const QString &text);

    Block m_main;
    Block m_total;

    QScrollArea *scrollBoxLabels = nullptr;
    QWidget *panelLabels = nullptr;
    QFrame *panelLabelSize = nullptr;
    QLabel *labelSize = nullptr;
    QPushButton *buttonLabelSize = nullptr;

    QFrame *panelTemplatesSettings = nullptr;
    QLabel *panelTemplatesSettingsTitle = nullptr;
    QFrame *panelTemplatesSettingsMainTitle = nullptr;
    QFrame *panelTemplatesSettingsMainPlus = nullptr;
    QFrame *panelTemplatesSettingsTotalTitle = nullptr;
    QFrame *panelTemplatesSettingsTotalPlus = nullptr;
    QFrame *panelNoPrintPlus = nullptr;
    QPushButton *buttonChangeMainLabel = nullptr;
    QPushButton *buttonChangeTotalLabel = nullptr;
    QCheckBox *checkNoPrintTotal = nullptr;
    QCheckBox *checkNoPrintTotalPlus = nullptr;
    QCheckBox *checkSampleGoods = nullptr;
    QLabel *labelBarcodeLetters = nullptr;

    QFrame *panelNewSize = nullptr;
    QComboBox *comboLabelSize = nullptr;
    QPushButton *buttonStartWorking = nullptr;

    TZoomForm *zoomForm = nullptr;

    PageContext &m_context;
    QHBoxLayout *m_layout = nullptr;
    LabelRenderer m_renderer;
    bool m_drawingErrorShown = false;
};

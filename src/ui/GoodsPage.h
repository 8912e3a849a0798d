#pragma once

#include "goods/GoodsStore.h"
#include "ui/GoodsGridModel.h"

#include <QSqlDatabase>
#include <QWidget>

#include <functional>
#include <optional>

class GoodsAddPanel;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class PageContext;
class GoodsOffice;
struct PanelValues;

// The goods page ("Товары"): the goods grid over the goods list, its toolbar,
// the search bar, the add/edit panel and the place of the preview column.
class GoodsPage : public QWidget
{
    Q_OBJECT
public:
    // The unbound column of the edit button.
    static constexpr int kButtonColumn = GoodsGridModel::ButtonColumn;

    explicit GoodsPage(PageContext &context, QWidget *parent = nullptr);

    // Shows the goods a load has read.
    void AdoptGoods(GoodsViewData &&goods);
    void CloseGoods();
    bool HasGoods() const;
    void ShowButtonColumn(bool visible);
    void MoveToFirstGood();
    // The search-field choice holds the titles of the data columns.
    void FillSearchFields();

    // Shows the label column at the right of the grid.
    void HostLabelsColumn(QWidget *column);

    // The six controls that follow "goods exist".
    void SetGoodsControlsEnabled(bool enabled);

    void ClearSearch();
    // Gives the search field the focus with the cursor after its text.
    void FocusSearch();
    bool AddPanelShown() const;
    // Pushes a shown add panel back inside the sheet after a resize.
    void KeepAddPanelInside();
    // Whether a window point (global coordinates) is over the label column's place.
    bool OverPreviewColumn(const QPoint &globalPos) const;

    // A click on a cell of the current good's row in column `column`: its label
    // choice is shown; column 5 opens the good for editing. Only while this
    // page is the current one.
    void GridGoodsCellClick(int column);

    // The add panel's boxes while it is shown (the previews draw from them).
    std::optional<PanelValues> PreviewPanelValues() const;
    // ID of the grid's current good; empty when no good is current.
    std::optional<qint64> CurrentGoodId() const { return CurrentId(); }
    // The label size panel locks the goods toolbar, grid and search until
    // "Продолжить"; the grid comes back only when goods exist.
    void SetLockedForLabelSize(bool locked);
    // Before the good in a shown add panel would be lost (the window closes,
    // another project or page comes): changed boxes ask "Сохранить
    // изменения?"; Да saves, Нет closes the panel unsaved, Отмена keeps it.
    // An unchanged panel is closed when closeUnchanged.
    enum class Settled {
        GoOn,     // the caller goes on now
        Stay,     // Отмена, or a save its checks refused
        AfterSave // the save writes; `goOn` runs once it has stored the good
    };
    Settled SettleAddPanel(bool closeUnchanged, std::function<void()> goOn);
    // While a save or a delete writes: true, and `close` runs once the write
    // is done (not when the file refused it: its message and the panel stay).
    bool CloseAfterWrite(std::function<void()> close);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolbar(QWidget *parent);
    void BuildSearchBar(QWidget *parent);
    void FitColumnTitles();
    void FitNameColumn();
    void BuildOfficeMenus();
    QList<QWidget *> GoodsControls() const;
    GoodsStore Store() const;
    std::optional<qint64> CurrentId() const;
    void MakeCurrent(std::optional<qint64> id);
    void ListChanged();
    void PanelShown(bool shown, bool importToo);

    void ComboSearchChange(int index);
    bool EditSearchKeyPress(QKeyEvent *event);
    void EditSearchChange(const QString &text);
    void GridGoodsTitleBtnClick(int section);
    void GridGoodsDblClick();
    void GoodsAfterScroll();
    void GoodsAfterPost();
    void ButtonGoodsAddClick();
    void ButtonGoodsCopyClick();
    void Edit();
    void PanelAddGoodsOkCancelClickOk();
    // Checks the panel's boxes here and writes the good on a worker; `saved`
    // runs after the window has shown the stored good. False when the checks
    // refused it (the message is shown).
    bool SaveAddPanel(std::function<void()> saved);
    void AddPanelSaved(const GoodsSaveRequest &request, const GoodsSaveResult &checked);
    void GoodsDeleted();
    // The end of a write: runs what waited for it, the window's close last.
    void WriteEnded(bool written, const std::function<void()> &then);
    void PanelAddGoodsOkCancelClickCancel();
    void ButtonGoodsDeleteClick();
    void Excel1Click();
    void ImportCsvClick();
    void ImportGoodsFile(bool csv);
    void ExportExcelClick();
    void ExportCsvClick();
    void ExportWordClick();
    void ExportLabelProofsClick();
    // Off while an import or export runs: the goods controls, "Добавить" and "Импорт".
    void SetOfficeControlsEnabled(bool enabled);
    // "Удалить" and "Копировать": on when the goods controls are and a good is current.
    void SetRowButtonsAllowed(bool allowed);
    void UpdateRowButtons();
    void GoodsReplaced();

    QFrame *panelGoodsSheet = nullptr;
    QFrame *toolbarGoods = nullptr;
    QPushButton *buttonGoodsAdd = nullptr;
    QPushButton *buttonGoodsCopy = nullptr;
    QPushButton *buttonGoodsDelete = nullptr;
    QPushButton *buttonGoodsImportExcel = nullptr;
    QPushButton *buttonGoodsExportExcel = nullptr;
    QPushButton *buttonHelpGoods = nullptr;
    QTableView *gridGoods = nullptr;
    GoodsGridModel *goodsModel = nullptr;
    QFrame *panelSearch = nullptr;
    QLineEdit *editSearch = nullptr;
    QComboBox *comboSearch = nullptr;
    QWidget *previewColumn = nullptr; // where the label column stands on this page
    QHBoxLayout *previewColumnLayout = nullptr;
    GoodsAddPanel *panelAddGoods = nullptr;

    PageContext &m_context;
    GoodsPanelMode m_goodsPanelMode = GoodsPanelMode::Add;
    std::optional<qint64> m_editedId;
    qint64 m_pluBeforeEdit = 0;
    // The current good, kept across changes of the list.
    std::optional<qint64> m_currentId;
    bool m_listChanging = false;
    bool m_rowButtonsAllowed = false;
    GoodsOffice *m_office = nullptr;
    bool m_writing = false;
    std::function<void()> m_closeAfterWrite;
    int m_titleWidths[GoodsFieldCount] = {};
};

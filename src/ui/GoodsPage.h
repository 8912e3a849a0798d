#pragma once

#include <QSqlDatabase>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class PageContext;

// The goods page ("Товары"): the goods grid over the goods list, its toolbar,
// the search bar, the add/edit panel and the place of the preview column.
class GoodsPage : public QWidget
{
    Q_OBJECT
public:
    // Grid columns: PLU, name, ingredients, price, shelf life, edit button.
    static constexpr int kButtonColumn = 5;

    explicit GoodsPage(PageContext &context, QWidget *parent = nullptr);

    // Runs the goods list's select on the project database; false when the
    // table cannot be read.
    bool OpenGoods(const QSqlDatabase &db, QString *error);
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

private:
    void BuildAddGoodsPanel();
    QList<QWidget *> GoodsControls() const;

    QFrame *panelGoodsSheet = nullptr;
    QFrame *toolbarGoods = nullptr;
    QPushButton *buttonGoodsAdd = nullptr;
    QPushButton *buttonGoodsCopy = nullptr;
    QPushButton *buttonGoodsDelete = nullptr;
    QPushButton *buttonGoodsImportExcel = nullptr;
    QPushButton *buttonGoodsExportExcel = nullptr;
    QPushButton *buttonHelpGoods = nullptr;
    QTableView *gridGoods = nullptr;
    QSqlQueryModel *goodsModel = nullptr;
    QFrame *panelSearch = nullptr;
    QLineEdit *editSearch = nullptr;
    QComboBox *comboSearch = nullptr;
    QWidget *previewColumn = nullptr; // where the label column stands on this page
    QHBoxLayout *previewColumnLayout = nullptr;

    QFrame *panelAddGoods = nullptr;
    QLabel *panelAddGoodsCaption = nullptr;
    QLineEdit *panelAddGoodsEditPlu = nullptr;
    QLineEdit *panelAddGoodsEditPrice = nullptr;
    QLineEdit *panelAddGoodsEditShelfLife = nullptr;
    QPlainTextEdit *panelAddGoodsEditName = nullptr;
    QPlainTextEdit *panelAddGoodsEditIngredients = nullptr;
    QCheckBox *panelAddGoodsAlignment = nullptr;

    PageContext &m_context;
};

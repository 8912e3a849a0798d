#include "ui/GoodsPage.h"

#include "goods/GoodsView.h"
#include "ui/GoodsGridModel.h"
#include "ui/Named.h"
#include "ui/PageContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

GoodsPage::GoodsPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panelGoodsSheet = Named<QFrame>(this, "PanelGoodsSheet");
    outer->addWidget(panelGoodsSheet);
    auto *layout = new QHBoxLayout(panelGoodsSheet);

    auto *left = new QVBoxLayout;
    toolbarGoods = Named<QFrame>(panelGoodsSheet, "ToolbarGoods");
    auto *toolbar = new QHBoxLayout(toolbarGoods);
    toolbar->setContentsMargins(0, 0, 0, 0);
    buttonGoodsAdd = Named<QPushButton>(toolbarGoods, "ButtonGoodsAdd", QStringLiteral("Добавить"));
    buttonGoodsCopy = Named<QPushButton>(toolbarGoods, "ButtonGoodsCopy", QStringLiteral("Копировать"));
    buttonGoodsDelete = Named<QPushButton>(toolbarGoods, "ButtonGoodsDelete", QStringLiteral("Удалить"));
    buttonGoodsImportExcel = Named<QPushButton>(toolbarGoods, "ButtonGoodsImportExcel", QStringLiteral("Импорт"));
    buttonGoodsExportExcel = Named<QPushButton>(toolbarGoods, "ButtonGoodsExportExcel", QStringLiteral("Экспорт"));
    buttonHelpGoods = Named<QPushButton>(toolbarGoods, "ButtonHelpGoods", QStringLiteral("Справка"));
    connect(buttonHelpGoods, &QPushButton::clicked, this, [this] { m_context.ShowHelpPage(QStringLiteral("Goods")); });
    for (QPushButton *b : {buttonGoodsAdd, buttonGoodsCopy, buttonGoodsDelete, buttonGoodsImportExcel,
                           buttonGoodsExportExcel})
        toolbar->addWidget(b);
    toolbar->addStretch();
    toolbar->addWidget(buttonHelpGoods);
    left->addWidget(toolbarGoods);

    gridGoods = Named<QTableView>(panelGoodsSheet, "GridGoods");
    goodsModel = new GoodsGridModel(this);
    gridGoods->setModel(goodsModel);
    gridGoods->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridGoods->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridGoods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridGoods->verticalHeader()->hide();
    left->addWidget(gridGoods, 1);

    panelSearch = Named<QFrame>(panelGoodsSheet, "PanelSearch");
    auto *search = new QHBoxLayout(panelSearch);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(QStringLiteral("Найти"), panelSearch));
    editSearch = Named<QLineEdit>(panelSearch, "EditSearch");
    search->addWidget(editSearch, 1);
    search->addWidget(new QLabel(QStringLiteral("в поле"), panelSearch));
    comboSearch = Named<QComboBox>(panelSearch, "ComboSearch");
    search->addWidget(comboSearch);
    left->addWidget(panelSearch);

    layout->addLayout(left, 1);
    previewColumn = Named<QWidget>(panelGoodsSheet, "PanelGoodsPreviews");
    previewColumnLayout = new QHBoxLayout(previewColumn);
    previewColumnLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(previewColumn);

    BuildAddGoodsPanel();
}

void GoodsPage::BuildAddGoodsPanel()
{
    panelAddGoods = Named<QFrame>(panelGoodsSheet, "PanelAddGoods");
    panelAddGoods->setFrameShape(QFrame::StyledPanel);
    panelAddGoods->setAutoFillBackground(true);
    auto *grid = new QGridLayout(panelAddGoods);
    panelAddGoodsCaption = Named<QLabel>(panelAddGoods, "PanelAddGoodsCaption",
                                         QStringLiteral("   Добавить товар"));
    grid->addWidget(panelAddGoodsCaption, 0, 0, 1, 2);
    panelAddGoodsEditPlu = Named<QLineEdit>(panelAddGoods, "PanelAddGoodsEditPlu");
    panelAddGoodsEditPlu->setMaxLength(6);
    panelAddGoodsEditPrice = Named<QLineEdit>(panelAddGoods, "PanelAddGoodsEditPrice");
    panelAddGoodsEditPrice->setMaxLength(9);
    panelAddGoodsEditShelfLife = Named<QLineEdit>(panelAddGoods, "PanelAddGoodsEditShelfLife");
    panelAddGoodsEditShelfLife->setMaxLength(3);
    panelAddGoodsEditName = Named<QPlainTextEdit>(panelAddGoods, "PanelAddGoodsEditName");
    panelAddGoodsEditIngredients = Named<QPlainTextEdit>(panelAddGoods, "PanelAddGoodsEditIngredients");
    panelAddGoodsAlignment = Named<QCheckBox>(panelAddGoods, "PanelAddGoodsAlignment",
                                              QStringLiteral("Центровка наименования"));
    const QList<QPair<QString, QWidget *>> rows = {
        {QStringLiteral("PLU"), panelAddGoodsEditPlu},
        {QStringLiteral("Цена"), panelAddGoodsEditPrice},
        {QStringLiteral("Срок годности (дней)"), panelAddGoodsEditShelfLife},
        {QStringLiteral("Наименование"), panelAddGoodsEditName},
        {QStringLiteral("Состав"), panelAddGoodsEditIngredients}};
    int row = 1;
    for (const auto &entry : rows) {
        grid->addWidget(new QLabel(entry.first, panelAddGoods), row, 0);
        grid->addWidget(entry.second, row, 1);
        ++row;
    }
    grid->addWidget(panelAddGoodsAlignment, row++, 1);
    auto *okCancel = Named<QWidget>(panelAddGoods, "PanelAddGoodsOkCancel");
    auto *buttons = new QHBoxLayout(okCancel);
    buttons->addWidget(new QPushButton(QStringLiteral("Сохранить"), okCancel));
    buttons->addWidget(new QPushButton(QStringLiteral("Отменить"), okCancel));
    buttons->addWidget(Named<QPushButton>(okCancel, "ButtonHelpAddGoods", QStringLiteral("Справка")));
    grid->addWidget(okCancel, row, 0, 1, 2);
    panelAddGoods->resize(420, 420);
    panelAddGoods->hide();
}

bool GoodsPage::OpenGoods(const QSqlDatabase &db, QString *error)
{
    goodsModel->setQuery(m_context.Goods().Select(db, GoodsGridModel::Columns()));
    if (!goodsModel->lastError().isValid())
        return true;
    *error = goodsModel->lastError().text();
    return false;
}

void GoodsPage::HostLabelsColumn(QWidget *column)
{
    previewColumnLayout->addWidget(column);
    column->show();
}

void GoodsPage::CloseGoods()
{
    goodsModel->clear();
}

bool GoodsPage::HasGoods() const
{
    return goodsModel->rowCount() > 0;
}

void GoodsPage::ShowButtonColumn(bool visible)
{
    gridGoods->setColumnHidden(kButtonColumn, !visible);
}

void GoodsPage::MoveToFirstGood()
{
    if (goodsModel->rowCount() > 0)
        gridGoods->selectRow(0);
}

void GoodsPage::FillSearchFields()
{
    comboSearch->clear();
    for (int column = 0; column < kButtonColumn; ++column)
        comboSearch->addItem(goodsModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    comboSearch->setCurrentIndex(1);
}

QList<QWidget *> GoodsPage::GoodsControls() const
{
    return {gridGoods, editSearch, comboSearch, buttonGoodsDelete, buttonGoodsCopy, buttonGoodsExportExcel};
}

void GoodsPage::SetGoodsControlsEnabled(bool enabled)
{
    for (QWidget *control : GoodsControls())
        control->setEnabled(enabled);
}

void GoodsPage::ClearSearch()
{
    editSearch->clear();
}

void GoodsPage::FocusSearch()
{
    editSearch->setFocus();
    editSearch->setCursorPosition(editSearch->text().size());
}

bool GoodsPage::AddPanelShown() const
{
    return panelAddGoods->isVisible();
}

void GoodsPage::KeepAddPanelInside()
{
    if (!panelAddGoods->isVisible())
        return;
    QPoint pos = panelAddGoods->pos();
    if (pos.x() + panelAddGoods->width() > panelGoodsSheet->width())
        pos.setX(panelGoodsSheet->width() - panelAddGoods->width());
    if (pos.y() + panelAddGoods->height() > panelGoodsSheet->height())
        pos.setY(panelGoodsSheet->height() - panelAddGoods->height());
    panelAddGoods->move(pos);
}

bool GoodsPage::OverPreviewColumn(const QPoint &globalPos) const
{
    return globalPos.x() > previewColumn->mapToGlobal(QPoint(0, 0)).x();
}

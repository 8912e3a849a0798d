/*
 * Builds the goods page: a toolbar, a grid that reads the GoodsView through GoodsGridModel, a
 * search bar, a column for the label previews, and the floating add/edit panel. The current good
 * is tracked by its id in m_currentId, so ListChanged can make it current again after a search, an
 * order or a write. A save or a delete is checked on the window's thread through GoodsStore. It is
 * then committed on a worker with its own ThreadConnection while a BusyState::Hold locks the page,
 * and its result is applied only if the same project is still loaded. m_writing and
 * m_closeAfterWrite let a close wait until the write ends. Imports and exports go through
 * GoodsOffice, and the office controls stay off until its finished callback runs.
 */
#include "ui/GoodsPage.h"

#include "goods/GoodsView.h"
#include "goods/PriceText.h"
#include "labels/LabelValueSources.h"
#include "project/ThreadConnection.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/GoodsAddPanel.h"
#include "ui/GoodsGridModel.h"
#include "ui/GoodsOffice.h"
#include "ui/Named.h"
#include "ui/PageContext.h"
#include "ui/WindowJob.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

const QString kDeleteCaption = QStringLiteral("Удаление товаров");

// Accepts ASCII digits only, unlike QChar::isDigit, which also accepts digits of other scripts.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

GoodsPage::GoodsPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panelGoodsSheet = Named<QFrame>(this, "PanelGoodsSheet");
    outer->addWidget(panelGoodsSheet);
    // The toolbar spans the page, so its captions fit beside the label column
    // even at the window's smallest size.
    auto *sheet = new QVBoxLayout(panelGoodsSheet);
    // BuildToolbar creates toolbarGoods, so it has to run before the toolbar is added to the
    // sheet.
    BuildToolbar(panelGoodsSheet);
    sheet->addWidget(toolbarGoods);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    sheet->addLayout(layout, 1);

    auto *left = new QVBoxLayout;
    gridGoods = Named<QTableView>(panelGoodsSheet, "GridGoods");
    goodsModel = new GoodsGridModel(m_context.Goods(), this);
    gridGoods->setModel(goodsModel);
    gridGoods->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridGoods->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridGoods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridGoods->setWordWrap(false);
    gridGoods->verticalHeader()->hide();
    // Every row has the same height: the grid never measures 100,000 rows.
    gridGoods->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 8 pixels; a 16-pixel font gives 24-pixel rows.
    gridGoods->verticalHeader()->setDefaultSectionSize(gridGoods->fontMetrics().height() + 8);
    QHeaderView *titles = gridGoods->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSortIndicatorShown(false);
    titles->setMinimumSectionSize(20);
    // Runs after setModel, because the widths come from the model's header titles. The button
    // column then gets its own 20 pixels.
    FitColumnTitles();
    titles->resizeSection(GoodsGridModel::ButtonColumn, 20);
    titles->setStretchLastSection(false);
    // Resizes of the viewport reach eventFilter, which fits the name column to the new width.
    gridGoods->viewport()->installEventFilter(this);
    left->addWidget(gridGoods, 1);

    // Creates panelSearch and editSearch, which the next line and later connections use.
    BuildSearchBar(panelGoodsSheet);
    left->addWidget(panelSearch);

    layout->addLayout(left, 1);
    // Holds the labels column that HostLabelsColumn places here.
    previewColumn = Named<QWidget>(panelGoodsSheet, "PanelGoodsPreviews");
    previewColumnLayout = new QHBoxLayout(previewColumn);
    previewColumnLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(previewColumn);

    // Parented to the sheet but kept out of its layouts, so it floats over the grid and is moved
    // and raised by hand.
    panelAddGoods = new GoodsAddPanel(panelGoodsSheet);

    // m_listChanging stays true from here until ListChanged. While it is set, the row moves caused
    // by the reset are not recorded by GoodsAfterScroll as the user's choice.
    connect(&m_context.Goods(), &GoodsView::AboutToChange, this, [this] { m_listChanging = true; });
    connect(&m_context.Goods(), &GoodsView::Changed, this, &GoodsPage::ListChanged);
    connect(gridGoods->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GoodsPage::GoodsAfterScroll);
    connect(gridGoods, &QTableView::clicked, this,
            [this](const QModelIndex &index) { GridGoodsCellClick(index.column()); });
    connect(gridGoods, &QTableView::doubleClicked, this, &GoodsPage::GridGoodsDblClick);
    connect(titles, &QHeaderView::sectionClicked, this, &GoodsPage::GridGoodsTitleBtnClick);
    connect(buttonGoodsAdd, &QPushButton::clicked, this, &GoodsPage::ButtonGoodsAddClick);
    connect(buttonGoodsCopy, &QPushButton::clicked, this, &GoodsPage::ButtonGoodsCopyClick);
    connect(buttonGoodsDelete, &QPushButton::clicked, this, &GoodsPage::ButtonGoodsDeleteClick);
    connect(panelAddGoods, &GoodsAddPanel::OkClicked, this,
            &GoodsPage::PanelAddGoodsOkCancelClickOk);
    connect(panelAddGoods, &GoodsAddPanel::CancelClicked, this,
            &GoodsPage::PanelAddGoodsOkCancelClickCancel);
    connect(panelAddGoods, &GoodsAddPanel::HelpClicked, this, [this] {
        m_context.ShowHelpPage(m_goodsPanelMode == GoodsPanelMode::Edit
                                   ? QStringLiteral("GoodsEdit")
                                   : QStringLiteral("GoodsAdd"));
    });
    // Edits made while the panel is hidden schedule no preview refresh.
    connect(panelAddGoods, &GoodsAddPanel::BoxesEdited, this, [this](int delayMs) {
        if (panelAddGoods->isVisible())
            m_context.SchedulePreviewRefresh(delayMs);
    });
    // Runs after BuildToolbar, because the menus hang on the import and export buttons.
    BuildOfficeMenus();
}

void GoodsPage::BuildOfficeMenus()
{
    m_office = new GoodsOffice(m_context, this);
    // The menu is parented to its button, so it is deleted along with the button.
    auto *importMenu = Named<QMenu>(buttonGoodsImportExcel, "MenuImport");
    QAction *excel1 = importMenu->addAction(QStringLiteral("из Excel"));
    excel1->setObjectName(QStringLiteral("Excel1"));
    buttonGoodsImportExcel->setMenu(importMenu);
    QAction *importCsv = importMenu->addAction(QStringLiteral("из CSV"));
    importCsv->setObjectName(QStringLiteral("ImportCsv"));
    connect(excel1, &QAction::triggered, this, &GoodsPage::Excel1Click);
    connect(importCsv, &QAction::triggered, this, &GoodsPage::ImportCsvClick);

    auto *exportMenu = Named<QMenu>(buttonGoodsExportExcel, "MenuExport");
    QAction *exportExcel = exportMenu->addAction(QStringLiteral("в Excel"));
    exportExcel->setObjectName(QStringLiteral("ExportExcel"));
    QAction *exportCsv = exportMenu->addAction(QStringLiteral("в CSV"));
    exportCsv->setObjectName(QStringLiteral("ExportCsv"));
    QAction *exportWord = exportMenu->addAction(QStringLiteral("в Word"));
    exportWord->setObjectName(QStringLiteral("ExportWord"));
    QAction *exportProofs = exportMenu->addAction(QStringLiteral("Образцы этикеток (PDF)"));
    exportProofs->setObjectName(QStringLiteral("ExportLabelProofs"));
    buttonGoodsExportExcel->setMenu(exportMenu);
    buttonGoodsExportExcel->setToolTip(QStringLiteral("Экспортировать товары в Excel"));
    connect(exportExcel, &QAction::triggered, this, &GoodsPage::ExportExcelClick);
    connect(exportCsv, &QAction::triggered, this, &GoodsPage::ExportCsvClick);
    connect(exportWord, &QAction::triggered, this, &GoodsPage::ExportWordClick);
    connect(exportProofs, &QAction::triggered, this, &GoodsPage::ExportLabelProofsClick);
}

void GoodsPage::BuildToolbar(QWidget *parent)
{
    toolbarGoods = Named<QFrame>(parent, "ToolbarGoods");
    auto *toolbar = new QHBoxLayout(toolbarGoods);
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(4);
    buttonGoodsAdd = Named<QPushButton>(toolbarGoods, "ButtonGoodsAdd", QStringLiteral("Добавить"));
    buttonGoodsCopy =
        Named<QPushButton>(toolbarGoods, "ButtonGoodsCopy", QStringLiteral("Копировать"));
    buttonGoodsDelete =
        Named<QPushButton>(toolbarGoods, "ButtonGoodsDelete", QStringLiteral("Удалить"));
    buttonGoodsImportExcel =
        Named<QPushButton>(toolbarGoods, "ButtonGoodsImportExcel", QStringLiteral("Импорт"));
    buttonGoodsExportExcel =
        Named<QPushButton>(toolbarGoods, "ButtonGoodsExportExcel", QStringLiteral("Экспорт"));
    buttonHelpGoods =
        Named<QPushButton>(toolbarGoods, "ButtonHelpGoods", QStringLiteral("Справка"));
    connect(buttonHelpGoods, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Goods")); });
    for (QPushButton *button : {buttonGoodsAdd, buttonGoodsCopy, buttonGoodsDelete,
                                buttonGoodsImportExcel, buttonGoodsExportExcel, buttonHelpGoods}) {
        // A button is never narrower than its caption.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        toolbar->addWidget(button);
        // The stretch after "Экспорт" pushes "Справка" to the far right of the toolbar.
        if (button == buttonGoodsExportExcel)
            toolbar->addStretch();
    }
}

namespace {

// The width the name column grows to when there is room.
constexpr int kNameColumnRoomy = 220;

} // namespace

// Every title is shown whole, with room for the sort marker, and PLU, price
// and shelf life are as wide as their values need.
void GoodsPage::FitColumnTitles()
{
    QHeaderView *titles = gridGoods->horizontalHeader();
    const int margin = titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    const int marker = titles->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, titles);
    const QFontMetrics cells = gridGoods->fontMetrics();
    // The widest value each column must show whole. Name and ingredients have no sample, so their
    // width comes from the title alone.
    const QString samples[GoodsFieldCount] = {QStringLiteral("999999"), QString(), QString(),
                                              QStringLiteral("9999,99"), QStringLiteral("999")};
    for (int column = 0; column < GoodsFieldCount; ++column) {
        int title = 0;
        const QString text =
            goodsModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // A title split into lines counts by its widest line; the shelf-life title is split into
        // one word per line.
        for (const QString &line : text.split(QLatin1Char('\n')))
            title = std::max(title, titles->fontMetrics().horizontalAdvance(line));
        // The sample's width plus a header margin on each side plus 2 pixels; a 48-pixel "999999"
        // with a 4-pixel margin needs 58.
        const int value = samples[column].isEmpty()
                              ? 0
                              : cells.horizontalAdvance(samples[column]) + 2 * margin + 2;
        // Room for the sort marker beside the title, whatever the style draws.
        m_titleWidths[column] = std::max(value, title + std::max(3 * margin + marker, 12));
        // m_titleWidths keeps these widths for FitNameColumn. For example, a margin of 4 and a
        // marker of 8 add 3·4+8 = 20 pixels to a 60-pixel title, giving 80; a margin of 2 and a
        // marker of 4 give only 10, so the 12-pixel floor applies.
        titles->resizeSection(column, m_titleWidths[column]);
    }
    // Ingredients takes whatever width the other columns leave; the other columns keep the widths
    // set above.
    titles->setSectionResizeMode(int(GoodsField::VisibleIngredients), QHeaderView::Stretch);
}

// Beside the label column the grid shows PLU, name, price, shelf life and the
// edit button whole, at the window's smallest size too: the name column takes
// the room the others leave, up to a comfortable width; "Состав" the rest.
void GoodsPage::FitNameColumn()
{
    QHeaderView *titles = gridGoods->horizontalHeader();
    int others = 0;
    // Only shown columns count; the button column is hidden while the catalogue is empty.
    for (int column : {int(GoodsField::Plu), int(GoodsField::Price), int(GoodsField::ShelfLife),
                       int(GoodsGridModel::ButtonColumn)}) {
        if (!gridGoods->isColumnHidden(column))
            others += titles->sectionSize(column);
    }
    // "Состав" keeps at least its title.
    const int room = gridGoods->viewport()->width() - others
                     - m_titleWidths[int(GoodsField::VisibleIngredients)];
    const int name = int(GoodsField::VisibleName);
    // For example, a 700-pixel viewport, 200 pixels of other columns and an 80-pixel ingredients
    // title leave 420, so the name gets 220. At 400 pixels only 120 is left, and the name gets 120
    // or its own title width if that is wider. If the room is negative, the name falls back to its
    // title width.
    titles->resizeSection(name, std::max(m_titleWidths[name], std::min(room, kNameColumnRoomy)));
}

void GoodsPage::BuildSearchBar(QWidget *parent)
{
    panelSearch = Named<QFrame>(parent, "PanelSearch");
    auto *search = new QHBoxLayout(panelSearch);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(QStringLiteral("Найти"), panelSearch));
    editSearch = Named<QLineEdit>(panelSearch, "EditSearch");
    // Starts with the name field's limit; ComboSearchChange changes it when the field changes.
    editSearch->setMaxLength(GoodsView::SearchMaxLength(GoodsField::VisibleName));
    // Key presses are filtered in EditSearchKeyPress, so only characters the chosen field can hold
    // get typed.
    editSearch->installEventFilter(this);
    search->addWidget(editSearch, 1);
    search->addWidget(new QLabel(QStringLiteral("в поле"), panelSearch));
    comboSearch = Named<QComboBox>(panelSearch, "ComboSearch");
    comboSearch->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboSearch->setMinimumContentsLength(12);
    search->addWidget(comboSearch);
    connect(comboSearch, &QComboBox::currentIndexChanged, this, &GoodsPage::ComboSearchChange);
    connect(editSearch, &QLineEdit::textChanged, this, &GoodsPage::EditSearchChange);
}

void GoodsPage::AdoptGoods(GoodsViewData &&goods)
{
    m_context.Goods().Adopt(std::move(goods));
}

void GoodsPage::HostLabelsColumn(QWidget *column)
{
    previewColumnLayout->addWidget(column);
    column->show();
}

void GoodsPage::CloseGoods()
{
    // Empties the view; its change signals reset the grid and run ListChanged.
    m_context.Goods().Clear();
}

bool GoodsPage::HasGoods() const
{
    // Counts the whole catalogue, not only the goods the search shows. A search that matches
    // nothing still has goods.
    return m_context.Goods().TotalCount() > 0;
}

void GoodsPage::ShowButtonColumn(bool visible)
{
    gridGoods->setColumnHidden(GoodsGridModel::ButtonColumn, !visible);
    // Showing or hiding the button column changes the width the name column can take.
    FitNameColumn();
}

void GoodsPage::MoveToFirstGood()
{
    const GoodsView &view = m_context.Goods();
    // With no rows shown, MakeCurrent clears the current index.
    MakeCurrent(view.Count() > 0 ? std::optional<qint64>(view.Row(0).id) : std::nullopt);
}

void GoodsPage::FillSearchFields()
{
    // Blocked so that clearing and refilling the combo does not run ComboSearchChange, which would
    // clear the search box and reset the view's search.
    const QSignalBlocker blocker(comboSearch);
    comboSearch->clear();
    for (int column = 0; column < GoodsFieldCount; ++column)
        comboSearch->addItem(GoodsView::Title(GoodsField(column)));
    // Items are added in field order, so the item index is the GoodsField number.
    comboSearch->setCurrentIndex(int(GoodsField::VisibleName));
    editSearch->setMaxLength(GoodsView::SearchMaxLength(GoodsField::VisibleName));
}

QList<QWidget *> GoodsPage::GoodsControls() const
{
    // Add, import and help are not in this list; PanelShown, SetOfficeControlsEnabled and
    // SetLockedForLabelSize set them separately.
    return {gridGoods,         editSearch,      comboSearch,
            buttonGoodsDelete, buttonGoodsCopy, buttonGoodsExportExcel};
}

void GoodsPage::SetGoodsControlsEnabled(bool enabled)
{
    for (QWidget *control : GoodsControls())
        control->setEnabled(enabled);
    // The loop has just enabled "Удалить" and "Копировать"; this turns them off again when no good
    // is current.
    SetRowButtonsAllowed(enabled);
}

void GoodsPage::SetRowButtonsAllowed(bool allowed)
{
    m_rowButtonsAllowed = allowed;
    UpdateRowButtons();
}

// "Удалить" and "Копировать" act on the current good; without one they would
// ask about PLU 0 and delete nothing, or open an empty panel.
void GoodsPage::UpdateRowButtons()
{
    const bool current = m_rowButtonsAllowed && CurrentId().has_value();
    buttonGoodsDelete->setEnabled(current);
    buttonGoodsCopy->setEnabled(current);
}

void GoodsPage::ClearSearch()
{
    editSearch->clear();
}

void GoodsPage::FocusSearch()
{
    editSearch->setFocus();
    // Puts the cursor after the last character, so typing continues the search.
    editSearch->setCursorPosition(int(editSearch->text().size()));
}

bool GoodsPage::AddPanelShown() const
{
    return panelAddGoods->isVisible();
}

void GoodsPage::KeepAddPanelInside()
{
    if (panelAddGoods->isVisible())
        panelAddGoods->KeepInsideParent();
}

bool GoodsPage::OverPreviewColumn(const QPoint &globalPos) const
{
    // Compares only x: true when the point lies right of the preview column's left edge, at any
    // height.
    return globalPos.x() > previewColumn->mapToGlobal(QPoint(0, 0)).x();
}

GoodsStore GoodsPage::Store() const
{
    // Built fresh on each call from the context's current database handle and goods view, with the
    // locale's decimal separator.
    return GoodsStore(m_context.ProjectDatabase(), m_context.Goods(), LocaleDecimalSeparator());
}

std::optional<qint64> GoodsPage::CurrentId() const
{
    // The row is -1 when there is no current index. A row at or past the count is treated the same
    // way.
    const int row = gridGoods->currentIndex().row();
    if (row < 0 || row >= m_context.Goods().Count())
        return std::nullopt;
    return m_context.Goods().Row(row).id;
}

void GoodsPage::MakeCurrent(std::optional<qint64> id)
{
    // No id, or an id the list does not show now, clears the current index.
    const int row = id ? m_context.Goods().IndexOf(*id) : -1;
    if (row < 0) {
        gridGoods->setCurrentIndex(QModelIndex());
        return;
    }
    // Keeps the column of the current cell, or column 0 when there is none, because
    // currentIndex().column() is -1 then.
    const QModelIndex index =
        goodsModel->index(row, std::max(0, gridGoods->currentIndex().column()));
    // Selects the whole row and drops any multi-row selection.
    gridGoods->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                            | QItemSelectionModel::Rows);
    gridGoods->scrollTo(index);
}

// The list was searched, ordered or written: the same good stays current when
// it is still shown, else the first one.
void GoodsPage::ListChanged()
{
    const GoodsView &view = m_context.Goods();
    // The good remembered before the change is found again by its id, not by its old row.
    if (m_currentId && view.IndexOf(*m_currentId) >= 0)
        MakeCurrent(m_currentId);
    else
        MoveToFirstGood();
    // Cleared only after the good has been made current, so the moves above could not overwrite
    // m_currentId. It is then read back: the same good, the first one, or none.
    m_listChanging = false;
    m_currentId = CurrentId();
    UpdateRowButtons();
}

void GoodsPage::GoodsAfterScroll()
{
    // During a change the remembered id is kept for ListChanged; any other row change becomes the
    // remembered good.
    if (!m_listChanging)
        m_currentId = CurrentId();
    UpdateRowButtons();
    // A 100 ms delay, so scrolling quickly through rows refreshes the previews once.
    m_context.SchedulePreviewRefresh(100);
}

void GoodsPage::GoodsAfterPost()
{
    const bool any = HasGoods();
    // After a save the catalogue may have just gained its first good, so the button column and the
    // controls follow HasGoods.
    ShowButtonColumn(any);
    if (any)
        m_context.EnableGoodsControls();
    else
        m_context.DisableGoodsControls();
}

void GoodsPage::ComboSearchChange(int index)
{
    // The index is -1 while the combo is being emptied.
    if (index < 0)
        return;
    editSearch->clear();
    // The view is told the new field with an empty search directly; the next line applies that
    // field's length limit to the box.
    m_context.Goods().SetSearch(GoodsField(index), QString());
    editSearch->setMaxLength(GoodsView::SearchMaxLength(GoodsField(index)));
}

bool GoodsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editSearch && event->type() == QEvent::KeyPress)
        return EditSearchKeyPress(static_cast<QKeyEvent *>(event));
    // The resize is not consumed; the viewport still handles it after the name column has been
    // refitted.
    if (watched == gridGoods->viewport() && event->type() == QEvent::Resize)
        FitNameColumn();
    return QWidget::eventFilter(watched, event);
}

// True drops the key.
bool GoodsPage::EditSearchKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    // Backspace, keys without printable text, and shortcuts with Ctrl or Alt pass through
    // untouched.
    if (event->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QChar typed = text.at(0);
    switch (GoodsField(comboSearch->currentIndex())) {
    case GoodsField::Plu:
    case GoodsField::ShelfLife:
        // PLU and shelf life accept digits only; returning true drops any other key.
        return !IsDigit(typed);
    case GoodsField::Price: {
        // Both '.' and ',' become the locale's decimal separator, whichever one was typed.
        const bool separator = typed == QLatin1Char('.') || typed == QLatin1Char(',');
        if (separator)
            typed = LocaleDecimalSeparator();
        if (!IsDigit(typed) && typed != QLatin1Char('.') && typed != QLatin1Char(','))
            return true;
        // When the mapping changed the character, it is inserted by hand and the original key is
        // dropped. With ',' as the locale's separator, a typed '.' puts ',' in the box.
        if (typed != text.at(0)) {
            editSearch->insert(QString(typed));
            return true;
        }
        return false;
    }
    default:
        // Name and ingredients accept any printable key.
        return false;
    }
}

void GoodsPage::EditSearchChange(const QString &text)
{
    GoodsView &view = m_context.Goods();
    // max(0, …) keeps the field valid while the combo is empty and its index is -1.
    view.SetSearch(GoodsField(std::max(0, comboSearch->currentIndex())), text);
    // An emptied search shows the whole list again, and the remembered good becomes current.
    if (text.isEmpty()) {
        gridGoods->clearSelection();
        MakeCurrent(m_currentId);
    } else {
        m_context.SetSearchFocusPending(true);
        m_context.SchedulePreviewRefresh(100);
    }
    // Emptying the box brings the goods back, and with them these controls
    // (not under the open panel, which keeps them off).
    if (!panelAddGoods->isVisible() && (!text.isEmpty() || HasGoods())) {
        const bool any = view.Count() > 0;
        gridGoods->setEnabled(any);
        SetRowButtonsAllowed(any);
    }
}

void GoodsPage::GridGoodsTitleBtnClick(int section)
{
    // The button column and any out-of-range section do not sort.
    if (section < 0 || section >= GoodsFieldCount)
        return;
    // The view cycles the clicked column's order; GoodsOrder::None hides the marker.
    const GoodsOrder order = m_context.Goods().ClickTitle(GoodsField(section));
    QHeaderView *titles = gridGoods->horizontalHeader();
    titles->setSortIndicatorShown(order != GoodsOrder::None);
    // The header draws AscendingOrder as a downward marker; ascending shows upward.
    titles->setSortIndicator(section, order == GoodsOrder::Ascending ? Qt::DescendingOrder
                                                                     : Qt::AscendingOrder);
}

void GoodsPage::GridGoodsCellClick(int column)
{
    // Clicks that reach a hidden page are ignored.
    if (!isVisible())
        return;
    const std::optional<qint64> current = CurrentId();
    // The clicked good's label choice is applied before any edit, so the label column follows the
    // current good.
    if (HasGoods() && current)
        m_context.ApplyGoodsLabelChoice(Store().LabelChoice(*current));
    if (column == GoodsGridModel::ButtonColumn)
        Edit();
}

void GoodsPage::GridGoodsDblClick()
{
    // A double click on any cell acts like a click on the button column: the label choice is
    // applied, then the edit panel opens.
    GridGoodsCellClick(GoodsGridModel::ButtonColumn);
}

void GoodsPage::PanelShown(bool shown, bool importToo)
{
    if (shown) {
        m_context.DisableGoodsControls();
    } else {
        m_context.EnableGoodsControls();
    }
    buttonGoodsAdd->setEnabled(!shown);
    // Hiding always enables the import button again; showing disables it only when importToo is
    // set.
    if (importToo || !shown)
        buttonGoodsImportExcel->setEnabled(!shown);
    // The project toolbar stays off while the panel is open.
    m_context.SetProjectToolbarEnabled(!shown);
    panelAddGoods->setVisible(shown);
    // Raised so the floating panel draws above the grid and the previews.
    if (shown)
        panelAddGoods->raise();
}

void GoodsPage::ButtonGoodsAddClick()
{
    // The next free PLU is looked up before the panel shows; when there is none, the PLU box is
    // left empty.
    const std::optional<qint64> next = Store().NextFreePlu();
    PanelShown(true, true);
    panelAddGoods->SetMode(GoodsPanelMode::Add);
    panelAddGoods->SetPlu(next ? QString::number(*next) : QString());
    // A fixed position in the sheet's coordinates; the boxes keep what EmptyBoxes last left.
    panelAddGoods->move(69, 63);
    m_goodsPanelMode = GoodsPanelMode::Add;
    m_editedId.reset();
    // Clears the search. The open panel keeps EditSearchChange from turning the grid and row
    // buttons back on.
    editSearch->clear();
    // Called last, so Changed() compares against the boxes as opened, PLU included.
    panelAddGoods->RememberOpeningValues();
}

void GoodsPage::ButtonGoodsCopyClick()
{
    const std::optional<qint64> current = CurrentId();
    const GoodsStore store = Store();
    // The current good's boxes in Add mode; with no current good, nothing is copied.
    const std::optional<GoodsPanelContent> boxes =
        current ? store.PanelContent(*current, GoodsPanelMode::Add) : std::nullopt;
    const std::optional<qint64> next = store.NextFreePlu();
    // When there is no content, the boxes keep what they held.
    if (boxes)
        panelAddGoods->Fill(*boxes);
    // An import under the open panel would be overwritten by its save.
    PanelShown(true, true);
    panelAddGoods->SetMode(GoodsPanelMode::Add);
    // Set after Fill, so the copy gets the next free PLU instead of the source good's PLU.
    panelAddGoods->SetPlu(next ? QString::number(*next) : QString());
    m_goodsPanelMode = GoodsPanelMode::Add;
    m_editedId.reset();
    editSearch->clear();
    panelAddGoods->RememberOpeningValues();
}

void GoodsPage::Edit()
{
    const std::optional<qint64> current = CurrentId();
    if (!current)
        return;
    const std::optional<GoodsPanelContent> boxes =
        Store().PanelContent(*current, GoodsPanelMode::Edit, &m_pluBeforeEdit);
    // A good that cannot be read opens no panel.
    if (!boxes)
        return;
    panelAddGoods->Fill(*boxes);
    PanelShown(true, true);
    panelAddGoods->SetMode(GoodsPanelMode::Edit);
    m_goodsPanelMode = GoodsPanelMode::Edit;
    m_editedId = current;
    panelAddGoods->RememberOpeningValues();
}

void GoodsPage::PanelAddGoodsOkCancelClickOk()
{
    SaveAddPanel({});
}

bool GoodsPage::SaveAddPanel(std::function<void()> saved)
{
    // A scheduled preview refresh runs to its end before the save.
    panelAddGoods->SetOkCancelEnabled(false);
    if (m_context.RefreshPending())
        m_context.RunPendingPreviewRefresh();
    panelAddGoods->SetOkCancelEnabled(true);

    GoodsSaveRequest request;
    request.mode = m_goodsPanelMode;
    request.editedId = m_editedId;
    request.pluBeforeEdit = m_pluBeforeEdit;
    request.boxes = panelAddGoods->Boxes();
    request.labels = m_context.PressedLabelChoice();
    // Checked on the window's thread. A refusal is shown, false is returned, and the panel stays
    // open with its boxes.
    const GoodsSaveResult checked = Store().CheckSave(request);
    if (checked.refused) {
        Dialogs::Error(m_context.Window(), checked.refused->text, checked.refused->caption);
        return false;
    }
    // The commit waits for the disk: on a worker with its own connection,
    // the page locked by the busy state meanwhile, the boxes kept until the
    // good is stored.
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    // Stays true until WriteEnded; meanwhile CloseAfterWrite queues a close instead of letting it
    // run now.
    m_writing = true;
    const QString projectPath = m_context.ProjectDatabase().databaseName();
    WindowJob::Run(
        this,
        [projectPath, request, checked]() -> std::optional<GoodsMessage> {
            ThreadConnection connection(projectPath, ThreadConnection::Mode::ReadWrite);
            QString error;
            if (!connection.Open(&error))
                return GoodsMessage{error, QStringLiteral("Ошибка")};
            return GoodsStore::WriteSave(connection.Database(), request, checked);
        },
        [this, busy, request, checked,
         saved = std::move(saved)](const std::optional<GoodsMessage> &refused) mutable {
            // Nothing replaces the project while the busy state is held.
            const bool written = !refused && busy->ProjectStillLoaded();
            if (refused)
                Dialogs::Error(m_context.Window(), refused->text, refused->caption);
            else if (written)
                AddPanelSaved(request, checked);
            // The hold is released before WriteEnded, so `saved` and any queued close run with the
            // page unlocked.
            busy.reset();
            WriteEnded(written, saved);
        });
    // True means the write has started, not that it succeeded.
    return true;
}

void GoodsPage::AddPanelSaved(const GoodsSaveRequest &request, const GoodsSaveResult &checked)
{
    // Brings the goods view in line with what was written, before the boxes are emptied and the
    // panel hides.
    Store().SaveWritten(request, checked);
    panelAddGoods->ShowSaved(checked.price, checked.shelfLife);
    GoodsAfterPost();

    panelAddGoods->EmptyBoxes();
    PanelShown(false, true);
    m_editedId.reset();
    // The key rows follow when "Кнопки" is next shown: the goods view's
    // change marks them, and rebuilding them here would stall the window.
    gridGoods->clearSelection();
    // Set before ClearSearch, because ClearSearch runs EditSearchChange, which makes m_currentId
    // current.
    m_currentId = checked.id;
    // The saved good becomes current; a search that hides it ends first.
    if (m_context.Goods().IndexOf(checked.id) < 0)
        ClearSearch();
    MakeCurrent(checked.id);
    UpdateRowButtons();
    m_context.SchedulePreviewRefresh(100);
}

void GoodsPage::WriteEnded(bool written, const std::function<void()> &then)
{
    m_writing = false;
    // The queued close is taken in every case, so a failed or dropped write also drops it.
    std::function<void()> close = std::exchange(m_closeAfterWrite, {});
    if (!written)
        return;
    // The caller's follow-up runs before the queued close.
    if (then)
        then();
    if (close)
        close();
}

bool GoodsPage::CloseAfterWrite(std::function<void()> close)
{
    // False when no write is running, so the caller closes at once. A second call while a write
    // runs replaces the queued close.
    if (!m_writing)
        return false;
    m_closeAfterWrite = std::move(close);
    return true;
}

GoodsPage::Settled GoodsPage::SettleAddPanel(bool closeUnchanged, std::function<void()> goOn)
{
    // Open on its page, whichever page is shown (a page change hides this one first).
    if (panelAddGoods->isHidden())
        return Settled::GoOn;
    // Unchanged boxes need no question; closeUnchanged decides whether the panel is also closed.
    if (!panelAddGoods->Changed()) {
        if (closeUnchanged)
            PanelAddGoodsOkCancelClickCancel();
        return Settled::GoOn;
    }
    switch (Dialogs::Message(m_context.Window(), QStringLiteral("Сохранить изменения?"),
                             panelAddGoods->Caption(), Dialogs::Icon::Question,
                             Dialogs::Buttons::YesNoCancel)) {
    case Dialogs::Answer::Yes:
        // Yes saves. A refused check keeps the panel open (Stay); otherwise goOn runs only once
        // the write has landed.
        return SaveAddPanel(std::move(goOn)) ? Settled::AfterSave : Settled::Stay;
    case Dialogs::Answer::No:
        PanelAddGoodsOkCancelClickCancel();
        return Settled::GoOn;
    // Cancel, or closing the question box, leaves everything as it was.
    default:
        return Settled::Stay;
    }
}

void GoodsPage::PanelAddGoodsOkCancelClickCancel()
{
    // Nothing is written; the boxes are emptied and the alignment box keeps its state.
    panelAddGoods->EmptyBoxes();
    PanelShown(false, true);
    m_editedId.reset();
}

void GoodsPage::ButtonGoodsDeleteClick()
{
    const std::optional<qint64> current = CurrentId();
    const GoodsView &view = m_context.Goods();
    QList<qint64> selected;
    // The selected rows' ids are taken before the question, while the rows still match the view.
    for (const QModelIndex &index : gridGoods->selectionModel()->selectedRows())
        selected.append(view.Row(index.row()).id);
    QString question;
    // Two or more selected rows get a general question. Otherwise the question names the current
    // good; with none, it shows PLU 0 and an empty name.
    if (selected.size() >= 2) {
        question = QStringLiteral("Удалить выбранные товары?");
    } else {
        const int row = current ? view.IndexOf(*current) : -1;
        const QString plu =
            row >= 0 ? QString::number(view.Row(row).plu.value_or(0)) : QStringLiteral("0");
        const QString name = row >= 0 ? view.Row(row).visibleName : QString();
        question = QStringLiteral("Удалить товар?\r\n\r\nPLU: ") + plu + QStringLiteral("\r\n")
                   + QStringLiteral("Наименование: ") + name;
    }
    if (Dialogs::Message(m_context.Window(), question, kDeleteCaption, Dialogs::Icon::Warning,
                         Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    // An empty catalogue deletes nothing. Two or more selected rows delete the selection;
    // otherwise only the current good is deleted.
    const QList<qint64> doomed = !HasGoods()            ? QList<qint64>{}
                                 : selected.size() >= 2 ? selected
                                 : current              ? QList<qint64>{*current}
                                                        : QList<qint64>{};
    if (doomed.isEmpty()) {
        // With nothing to delete, the page still settles as after a delete.
        GoodsDeleted();
        return;
    }
    // The commit waits for the disk: on a worker, the page locked meanwhile.
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    m_writing = true;
    const QString projectPath = m_context.ProjectDatabase().databaseName();
    WindowJob::Run(
        this,
        [projectPath, doomed]() -> std::optional<QString> {
            ThreadConnection connection(projectPath, ThreadConnection::Mode::ReadWrite);
            QString error;
            if (connection.Open(&error)
                && GoodsStore::DeleteRows(connection.Database(), doomed, &error))
                return std::nullopt;
            return error;
        },
        [this, busy, doomed](const std::optional<QString> &refused) mutable {
            const bool deleted = !refused && busy->ProjectStillLoaded();
            if (refused) {
                Dialogs::Error(m_context.Window(), *refused, kDeleteCaption);
            } else if (deleted) {
                // Removes the deleted ids from the goods view before the first good is made
                // current.
                Store().Deleted(doomed);
                GoodsDeleted();
            }
            busy.reset();
            // No follow-up is given, so only a queued close runs after the delete.
            WriteEnded(deleted, {});
        });
}

// After a delete: the first good is current (the key rows follow when
// "Кнопки" is next shown, as after a save).
void GoodsPage::GoodsDeleted()
{
    // A 300 ms delay before the previews follow.
    m_context.SchedulePreviewRefresh(300);
    if (HasGoods()) {
        MoveToFirstGood();
    } else {
        // The last good is gone: the button column hides, and the labels show the empty catalogue.
        ShowButtonColumn(false);
        m_context.DisableGoodsControls();
        m_context.ShowEmptyCatalogueLabels();
    }
}

void GoodsPage::SetOfficeControlsEnabled(bool enabled)
{
    if (enabled)
        m_context.EnableGoodsControls();
    else
        m_context.DisableGoodsControls();
    buttonGoodsAdd->setEnabled(enabled);
    buttonGoodsImportExcel->setEnabled(enabled);
}

void GoodsPage::Excel1Click()
{
    ImportGoodsFile(false);
}

void GoodsPage::ImportCsvClick()
{
    ImportGoodsFile(true);
}

void GoodsPage::ImportGoodsFile(bool csv)
{
    // The layout window and the file dialog come first; an empty path means the user cancelled.
    const QString path = m_office->ChooseImportFile(csv ? GoodsOffice::ImportFormat::Csv
                                                        : GoodsOffice::ImportFormat::Excel);
    if (path.isEmpty())
        return;
    // The controls go off before ClearSearch, so its text change cannot turn the grid back on in
    // between.
    SetOfficeControlsEnabled(false);
    // The whole catalogue is replaced, not only the goods a search shows.
    ClearSearch();
    // The controls come back whatever the outcome; only a replaced catalogue resets the page.
    m_office->Import(path, [this](GoodsOffice::ImportOutcome outcome) {
        SetOfficeControlsEnabled(true);
        if (outcome == GoodsOffice::ImportOutcome::Replaced)
            GoodsReplaced();
    });
}

// After an import: the key rows show the new names, the first good is current.
void GoodsPage::GoodsReplaced()
{
    const bool any = HasGoods();
    ShowButtonColumn(any);
    // Updates are held while the key rows are rebuilt and the current row moves, so the grid
    // repaints once.
    gridGoods->setUpdatesEnabled(false);
    m_context.BuildQuickCallKeys();
    gridGoods->clearSelection();
    MoveToFirstGood();
    gridGoods->setUpdatesEnabled(true);
    // Recorded after the move, so later list changes return to this good.
    m_currentId = CurrentId();
    if (any) {
        m_context.EnableGoodsControls();
        m_context.SchedulePreviewRefresh(100);
    } else {
        m_context.DisableGoodsControls();
        m_context.ShowEmptyCatalogueLabels();
    }
}

void GoodsPage::ExportExcelClick()
{
    // The office controls stay off until the export has been reported, whether it succeeded or
    // failed.
    SetOfficeControlsEnabled(false);
    m_office->ExportToExcel([this] { SetOfficeControlsEnabled(true); });
}

void GoodsPage::ExportCsvClick()
{
    SetOfficeControlsEnabled(false);
    m_office->ExportToCsv([this] { SetOfficeControlsEnabled(true); });
}

void GoodsPage::ExportWordClick()
{
    SetOfficeControlsEnabled(false);
    m_office->ExportToWord([this] { SetOfficeControlsEnabled(true); });
}

void GoodsPage::ExportLabelProofsClick()
{
    SetOfficeControlsEnabled(false);
    m_office->ExportLabelProofs([this] { SetOfficeControlsEnabled(true); });
}

std::optional<PanelValues> GoodsPage::PreviewPanelValues() const
{
    // Shown on its page, whichever page is current.
    if (panelAddGoods->isHidden())
        return std::nullopt;
    const GoodsPanelContent boxes = panelAddGoods->Boxes();
    // Each shown line of name and ingredients is joined with '|'; shown lines "Bread" and "rye"
    // become "Bread|rye".
    return PanelValues{boxes.plu,
                       boxes.price,
                       boxes.shelfLife,
                       boxes.nameLines.join(QLatin1Char('|')),
                       boxes.ingredientsLines.join(QLatin1Char('|')),
                       boxes.centred};
}

void GoodsPage::SetLockedForLabelSize(bool locked)
{
    for (QWidget *control :
         {static_cast<QWidget *>(buttonHelpGoods), static_cast<QWidget *>(toolbarGoods),
          static_cast<QWidget *>(panelSearch)})
        control->setEnabled(!locked);
    // The grid is enabled only when unlocked and the catalogue has goods.
    gridGoods->setEnabled(!locked && HasGoods());
}

/*
 * Builds the scales page: a toolbar, the grid over ScalesGridModel, an upload button beside a
 * progress bar, and a floating add and edit panel dragged by its caption. Each long action (saving
 * the panel, checking links, searching, uploading) takes a BusyState::Hold, locks the page, runs
 * its work off the window's thread through WindowJob or TScalesThread, and writes results on the
 * window's thread only while the hold reports the same project still loaded. ProjectLoaded and
 * ProjectClosing bind and unbind the model's database around each load. Every action ends with
 * UnlockScalesPage and RefreshScalesButtons, so the row-dependent buttons follow the row count
 * again.
 */
#include "ui/ScalesPage.h"

#include "app/Clock.h"
#include "app/ProgramSettings.h"
#include "goods/GoodsView.h"
#include "link/ConnectionString.h"
#include "link/ScaleLink.h"
#include "scales/ComPorts.h"
#include "scales/LocalIp.h"
#include "scales/ScaleConnection.h"
#include "scales/ScaleLinkOptions.h"
#include "scales/ScaleNumberProbe.h"
#include "scales/ScaleTexts.h"
#include "scales/ScalesTable.h"
#include "scales/TScalesThread.h"
#include "ui/BusyAnimation.h"
#include "ui/BusyState.h"
#include "ui/ChangeReportWindow.h"
#include "ui/Dialogs.h"
#include "ui/Named.h"
#include "ui/PageContext.h"
#include "ui/ScalesGridModel.h"
#include "ui/SearchedGoodsQuestion.h"
#include "ui/TypedCharacter.h"
#include "ui/UnshownTextQuestion.h"
#include "ui/WindowJob.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleUploadLink.h"
#include "upload/ShownGoodsScaleData.h"
#include "upload/UploadCommands.h"
#include "upload/UploadJob.h"
#include "upload/UploadProgress.h"
#include "upload/UploadTargets.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// One caption for both duplicate-connection refusals of the panel.
const QString kConnectionCaption = QStringLiteral("Ошибка указания параметров подключения");

// The error flag picks the error icon; otherwise the box has no icon.
void ShowMessage(QWidget *parent, const UserMessage &message)
{
    Dialogs::Message(parent, message.text, message.caption,
                     message.error ? Dialogs::Icon::Error : Dialogs::Icon::None);
}

} // namespace

// The page's layout holds m_content (toolbar and grid) over a bottom row of progress bar and
// upload box; the animation and the panel are plain children placed by hand.
ScalesPage::ScalesPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *layout = new QVBoxLayout(this);
    // The list and its buttons sit in containers of their own so that a busy
    // window can lock them while the progress bar and the busy animation,
    // outside them, stay live.
    m_content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content, 1);
    toolbarScales = Named<QWidget>(m_content, "ToolbarScales");
    auto *toolbar = new QHBoxLayout(toolbarScales);
    toolbar->setContentsMargins(0, 0, 0, 0);
    buttonScalesAdd =
        Named<QPushButton>(toolbarScales, "ButtonScalesAdd", QStringLiteral("Добавить"));
    buttonScalesDelete =
        Named<QPushButton>(toolbarScales, "ButtonScalesDelete", QStringLiteral("Удалить"));
    buttonScalesFind =
        Named<QPushButton>(toolbarScales, "ButtonScalesFind", QStringLiteral("Найти"));
    buttonScalesCheck =
        Named<QPushButton>(toolbarScales, "ButtonScalesCheck", QStringLiteral("Проверить связь"));
    buttonChanges = Named<QPushButton>(toolbarScales, "ButtonChanges", QStringLiteral("Изменения"));
    buttonChanges->setToolTip(
        QStringLiteral("Что изменится в отмеченных весах при выгрузке в весы"));
    buttonHelpScales =
        Named<QPushButton>(toolbarScales, "ButtonHelpScales", QStringLiteral("Справка"));
    connect(buttonHelpScales, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Scales")); });
    for (QPushButton *button :
         {buttonScalesAdd, buttonScalesDelete, buttonScalesFind, buttonScalesCheck, buttonChanges})
        toolbar->addWidget(button);
    toolbar->addStretch();
    toolbar->addWidget(buttonHelpScales);
    contentLayout->addWidget(toolbarScales);

    m_model = new ScalesGridModel(this);
    gridScales = Named<QTableView>(m_content, "GridScales");
    gridScales->setModel(m_model);
    gridScales->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridScales->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridScales->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridScales->verticalHeader()->hide();
    // The name column stretches instead of the last one, so the edit column keeps its fixed 28
    // pixels.
    gridScales->horizontalHeader()->setStretchLastSection(false);
    gridScales->horizontalHeader()->setSectionResizeMode(ScalesGridModel::ColName,
                                                         QHeaderView::Stretch);
    // Captions stay readable; the name column takes what is left.
    for (int column : {ScalesGridModel::ColNumber, ScalesGridModel::ColConnection,
                       ScalesGridModel::ColState, ScalesGridModel::ColLastDate})
        gridScales->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    gridScales->setColumnWidth(ScalesGridModel::ColUsed, 50);
    gridScales->setColumnWidth(ScalesGridModel::ColEdit, 28);
    contentLayout->addWidget(gridScales, 1);

    auto *bottom = new QHBoxLayout;
    // A child of the page, not of m_content, so LockForBusy disabling m_content does not grey the
    // bar.
    progressBar = Named<QProgressBar>(this, "ProgressBar");
    progressBar->hide();
    bottom->addWidget(progressBar, 1);
    bottom->addStretch();
    // The upload button gets a container of its own so LockForBusy can disable it apart from the
    // toolbar and the grid.
    m_uploadBox = new QWidget(this);
    auto *uploadLayout = new QHBoxLayout(m_uploadBox);
    uploadLayout->setContentsMargins(0, 0, 0, 0);
    buttonSaveToScales =
        Named<QPushButton>(m_uploadBox, "ButtonSaveToScales", QStringLiteral("Выгрузить в весы"));
    buttonSaveToScales->setMinimumHeight(40);
    uploadLayout->addWidget(buttonSaveToScales);
    bottom->addWidget(m_uploadBox);
    layout->addLayout(bottom);

    // Over the list, so they stay usable while the list is disabled.
    animationScales = Named<BusyAnimation>(this, "AnimationScales");
    animationScales->setFixedSize(200, 8);
    animationScales->hide();
    // Built hidden; OpenPanel centres it over the grid the first time it is shown.
    panelAddScales = BuildPanel();
    panelAddScales->hide();

    connect(buttonScalesAdd, &QPushButton::clicked, this, &ScalesPage::ButtonScalesAddClick);
    connect(buttonScalesDelete, &QPushButton::clicked, this, &ScalesPage::ButtonScalesDeleteClick);
    connect(buttonScalesFind, &QPushButton::clicked, this, &ScalesPage::ButtonScalesFindClick);
    connect(buttonScalesCheck, &QPushButton::clicked, this, &ScalesPage::ButtonScalesCheckClick);
    connect(buttonSaveToScales, &QPushButton::clicked, this, &ScalesPage::ButtonSaveToScalesClick);
    connect(buttonChanges, &QPushButton::clicked, this, &ScalesPage::ButtonChangesClick);
    // "Изменения" is for the checked scales: it follows every tick and reload.
    const auto followChecks = [this] {
        const QVector<ScaleRow> &rows = m_model->Rows();
        buttonChanges->setEnabled(
            std::any_of(rows.cbegin(), rows.cend(), [](const ScaleRow &row) { return row.used; }));
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, followChecks);
    connect(m_model, &QAbstractItemModel::modelReset, this, followChecks);
    // Run once now, because an empty model emits neither signal before the first load; with no
    // rows the button starts disabled.
    followChecks();
    connect(gridScales, &QTableView::clicked, this, &ScalesPage::GridScalesCellClick);
    connect(gridScales, &QTableView::doubleClicked, this, &ScalesPage::GridScalesDblClick);
    // No project is bound yet, so the model is empty and the grid and the row-dependent buttons
    // start disabled.
    RefreshScalesButtons();
}

ScalesPage::~ScalesPage() = default;

// The panel is a child of the page outside every layout, so it floats over the grid and moves
// freely; its caption and both edits send their events through eventFilter.
QFrame *ScalesPage::BuildPanel()
{
    auto *panel = Named<QFrame>(this, "PanelAddScales");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    auto *grid = new QGridLayout(panel);
    panelAddScalesCaption = Named<QLabel>(panel, "PanelAddScalesCaption");
    panelAddScalesCaption->setAutoFillBackground(true);
    panelAddScalesCaption->setBackgroundRole(QPalette::Highlight);
    panelAddScalesCaption->setForegroundRole(QPalette::HighlightedText);
    panelAddScalesCaption->setCursor(Qt::SizeAllCursor);
    panelAddScalesCaption->installEventFilter(this);
    grid->addWidget(panelAddScalesCaption, 0, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Подключение"), panel), 1, 0);
    comboScalesConnection = Named<QComboBox>(panel, "ComboScalesConnection");
    grid->addWidget(comboScalesConnection, 1, 1);
    labelScalesIp = Named<QLabel>(panel, "LabelScalesIp", QStringLiteral("IP-адрес"));
    editScalesIp = Named<QLineEdit>(panel, "EditScalesIp");
    // Four groups of three digits and three dots make fifteen characters; eventFilter lets only
    // digits and dots in.
    editScalesIp->setMaxLength(15);
    editScalesIp->installEventFilter(this);
    grid->addWidget(labelScalesIp, 2, 0);
    grid->addWidget(editScalesIp, 2, 1);
    labelScalesPort = Named<QLabel>(panel, "LabelScalesPort", QStringLiteral("Порт"));
    editScalesPort = Named<QLineEdit>(panel, "EditScalesPort");
    // Five digits; whether the number is a valid port is decided by ParsePortText on save.
    editScalesPort->setMaxLength(5);
    editScalesPort->installEventFilter(this);
    grid->addWidget(labelScalesPort, 3, 0);
    grid->addWidget(editScalesPort, 3, 1);
    grid->addWidget(
        Named<QLabel>(panel, "LabelScalesName", QStringLiteral("Название весов (необязательно)")),
        4, 0, 1, 2);
    editScalesName = Named<QLineEdit>(panel, "EditScalesName");
    editScalesName->setMaxLength(250);
    grid->addWidget(editScalesName, 5, 0, 1, 2);

    auto *okCancel = Named<QWidget>(panel, "PanelAddScalesOkCancel");
    auto *buttons = new QHBoxLayout(okCancel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttonPanelAddScalesOk =
        Named<QPushButton>(okCancel, "ButtonPanelAddScalesOk", QStringLiteral("Сохранить"));
    buttonPanelAddScalesCancel =
        Named<QPushButton>(okCancel, "ButtonPanelAddScalesCancel", QStringLiteral("Отменить"));
    // The panel adds and edits alike; both are described in one section.
    buttonHelpAddScales =
        Named<QPushButton>(okCancel, "ButtonHelpAddScales", QStringLiteral("Справка"));
    connect(buttonHelpAddScales, &QPushButton::clicked, this,
            [this] { m_context.ShowHelpPage(QStringLiteral("Scales"), QStringLiteral("add")); });
    buttons->addWidget(buttonHelpAddScales);
    buttons->addStretch();
    buttons->addWidget(buttonPanelAddScalesOk);
    buttons->addWidget(buttonPanelAddScalesCancel);
    grid->addWidget(okCancel, 6, 0, 1, 2);

    // Shows the address and port rows only for the first entry, the network one.
    connect(comboScalesConnection, &QComboBox::currentIndexChanged, this,
            &ScalesPage::ComboScalesConnectionChange);
    connect(buttonPanelAddScalesOk, &QPushButton::clicked, this,
            &ScalesPage::PanelAddScalesOkCancelClickOk);
    connect(buttonPanelAddScalesCancel, &QPushButton::clicked, this,
            &ScalesPage::PanelAddScalesOkCancelClickCancel);
    // A fixed size lets OpenPanel and the drag clamp place it from its width and height alone.
    panel->setFixedSize(340, 250);
    return panel;
}

// The model gets the new connection before it reads, then the first row becomes current.
void ScalesPage::ProjectLoaded()
{
    m_model->SetDatabase(m_context.ProjectDatabase());
    m_model->Reload();
    MakeCurrentRow(0);
    RefreshScalesButtons();
}

// The rows go first, then the model's connection handle is replaced by an empty one.
void ScalesPage::ProjectClosing()
{
    m_model->Clear();
    m_model->SetDatabase(QSqlDatabase());
}

// --- shared routines -------------------------------------------------------

void ScalesPage::LockScalesPage()
{
    // Locks the page's own controls while the panel is open or an action runs; the panel itself
    // stays enabled.
    toolbarScales->setEnabled(false);
    gridScales->setEnabled(false);
    buttonSaveToScales->setEnabled(false);
}

void ScalesPage::UnlockScalesPage()
{
    toolbarScales->setEnabled(true);
    gridScales->setEnabled(true);
    buttonSaveToScales->setEnabled(true);
}

// Works on the containers and the panel, while LockScalesPage works on widgets inside them; a
// widget is usable only when both allow it.
void ScalesPage::LockForBusy(bool busy)
{
    m_content->setEnabled(!busy);
    m_uploadBox->setEnabled(!busy);
    panelAddScales->setEnabled(!busy);
}

void ScalesPage::ShowScalesBusy()
{
    // The grid's rectangle in page coordinates, where the animation lives. Example: a 600x300 grid
    // at (0,40) has its centre at (299,189), so the 200x8 bar goes to (199,185).
    const QRect list(gridScales->mapTo(this, QPoint(0, 0)), gridScales->size());
    animationScales->move(list.center()
                          - QPoint(animationScales->width() / 2, animationScales->height() / 2));
    animationScales->show();
    // Raised so it paints above the grid's container and the panel.
    animationScales->raise();
    animationScales->Start();
}

void ScalesPage::HideScalesBusy()
{
    animationScales->hide();
    animationScales->Stop();
}

void ScalesPage::RefreshScalesButtons()
{
    // Besides following the row count, this also re-enables the grid after LockScalesPage, or
    // keeps it disabled when the list is empty; Add and Find stay enabled.
    const bool hasRows = m_model->rowCount() > 0;
    gridScales->setEnabled(hasRows);
    buttonScalesDelete->setEnabled(hasRows);
    buttonScalesCheck->setEnabled(hasRows);
    buttonSaveToScales->setEnabled(hasRows);
}

qint64 ScalesPage::CurrentRowId() const
{
    // -1 when the grid has no current index or it lies past the cached rows; callers take that as
    // no row.
    const int row = gridScales->currentIndex().row();
    return row >= 0 && row < m_model->Rows().size() ? m_model->Rows()[row].rowId : -1;
}

void ScalesPage::MakeCurrentRow(int row)
{
    // Anything out of range, including -1 from RowOf, falls back to the first row; an empty model
    // sets no current index.
    if (row < 0 || row >= m_model->rowCount())
        row = 0;
    if (m_model->rowCount() > 0)
        gridScales->setCurrentIndex(m_model->index(row, ScalesGridModel::ColName));
}

void ScalesPage::MakeCurrentRowId(qint64 rowId)
{
    MakeCurrentRow(m_model->RowOf(rowId));
}

LinkOptions ScalesPage::CurrentLinkOptions() const
{
    return LinkOptionsFromSettings(m_context.Settings());
}

QList<int> ScalesPage::ComPorts() const
{
    return ListComPorts(m_context.Settings().SerialPortOverrides());
}

// --- add / edit panel ------------------------------------------------------

void ScalesPage::FillConnectionList()
{
    // Blocked so clearing and refilling does not call ComboScalesConnectionChange per index;
    // OpenPanel applies the visibility once afterwards.
    const QSignalBlocker blocker(comboScalesConnection);
    comboScalesConnection->clear();
    // Entry 0 is the network entry and each COM port follows in the order ComPorts gives, so index
    // 0 means network everywhere below.
    comboScalesConnection->addItem(ScaleTexts::EthernetEntry());
    for (int port : ComPorts())
        comboScalesConnection->addItem(ComPortName(port));
}

void ScalesPage::OpenPanel(const QString &caption)
{
    panelAddScalesCaption->setText(caption);
    ComboScalesConnectionChange();
    // Placed once per page; later openings keep wherever the user dragged it. Example: a 600x300
    // grid at (0,40) and the 340x250 panel give (130,65).
    if (!m_panelPlaced) {
        const QRect list = gridScales->geometry();
        panelAddScales->move(list.left() + (list.width() - panelAddScales->width()) / 2,
                             list.top() + qMax(0, (list.height() - panelAddScales->height()) / 2));
        m_panelPlaced = true;
    }
    panelAddScales->show();
    panelAddScales->raise();
    comboScalesConnection->setFocus();
}

void ScalesPage::ButtonScalesAddClick()
{
    LockScalesPage();
    FillConnectionList();
    comboScalesConnection->setCurrentIndex(0);
    // m_editing decides at save whether duplicate connections are refused; m_editRowId, -1 for an
    // added scale, is passed on to SavePanel as the row id.
    m_editing = false;
    m_editRowId = -1;
    OpenPanel(QStringLiteral("   Добавить весы"));
}

void ScalesPage::GridScalesCellClick(const QModelIndex &index)
{
    // The narrow "..." column works as an edit button: one click opens the panel as a double click
    // does.
    if (index.column() == ScalesGridModel::ColEdit)
        GridScalesDblClick(index);
}

void ScalesPage::GridScalesDblClick(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_model->Rows().size())
        return;
    const ScaleRow row = m_model->Rows()[index.row()];
    LockScalesPage();
    FillConnectionList();
    // An empty connection is looked up as the text "1"; when no entry matches exactly, index 0,
    // the network entry, is chosen.
    const QString connection = row.connection.isEmpty() ? QStringLiteral("1") : row.connection;
    const int entry =
        comboScalesConnection->findText(connection, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    comboScalesConnection->setCurrentIndex(entry >= 0 ? entry : 0);
    // A network connection is split back into the address and port boxes; for a serial one those
    // boxes keep their earlier text, hidden.
    if (!IsSerialConnection(connection)) {
        QString host;
        int port = 0;
        ConnectionString::SplitConnection(connection, host, port);
        editScalesIp->setText(host);
        editScalesPort->setText(QString::number(port));
    }
    editScalesName->setText(row.name);
    m_editing = true;
    m_editRowId = row.rowId;
    OpenPanel(QStringLiteral("   Редактировать весы"));
}

void ScalesPage::ComboScalesConnectionChange()
{
    // Index -1, an empty combo, counts as network too, so the address rows show.
    const bool ethernet = comboScalesConnection->currentIndex() <= 0;
    for (QWidget *widget :
         {static_cast<QWidget *>(labelScalesIp), static_cast<QWidget *>(editScalesIp),
          static_cast<QWidget *>(labelScalesPort), static_cast<QWidget *>(editScalesPort)})
        widget->setVisible(ethernet);
}

// Checks run in order: serial duplicate, then address, port and network duplicate; each refusal
// returns with the panel still open and the page still locked.
void ScalesPage::PanelAddScalesOkCancelClickOk()
{
    ScalesTable table(m_context.ProjectDatabase());
    QString connection;
    if (comboScalesConnection->currentIndex() > 0) {
        const QString port = comboScalesConnection->currentText();
        // Only an added scale is checked against the existing connections; an edited one keeps its
        // connection without this check.
        if (!m_editing && table.ConnectionExists(port)) {
            Dialogs::Error(this,
                           QStringLiteral("Весы, подключенные к ") + port
                               + QStringLiteral(" уже есть в списке!"),
                           kConnectionCaption);
            return;
        }
        connection = port;
    } else {
        const QString ip = editScalesIp->text();
        const QString port = editScalesPort->text();
        int portNumber = 0;
        if (!IsValidIp(ip)) {
            Dialogs::Error(this, QStringLiteral("IP-адрес указан неверно!"),
                           QStringLiteral("Ошибка указания IP-адреса"));
            return;
        }
        if (!ParsePortText(port, &portNumber)) {
            Dialogs::Error(this, QStringLiteral("Порт указан неверно!"),
                           QStringLiteral("Ошибка указания порта"));
            return;
        }
        // Built from the port text as typed, not from the parsed number.
        connection = EthernetConnection(ip, port);
        if (!m_editing && table.ConnectionExists(connection)) {
            Dialogs::Error(this,
                           QStringLiteral("Весы с IP-адресом ") + ip + QStringLiteral(" и портом ")
                               + port + QStringLiteral(" уже есть в списке!"),
                           kConnectionCaption);
            return;
        }
    }
    // From here the panel is closed: the scale's number is read on a worker, and the busy hold
    // keeps the window busy until the continuation has run.
    panelAddScales->hide();
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    ShowScalesBusy();
    // Options, row id and name are taken now, so a later change of settings or of the name box
    // does not reach this save.
    const LinkOptions options = CurrentLinkOptions();
    const qint64 rowId = m_editing ? m_editRowId : -1;
    const QString name = editScalesName->text();
    WindowJob::Run(
        this,
        [options, connection] {
            ScaleLink link(options);
            // The number read from the scale is saved in the row together with the name and
            // connection.
            return ReadNumberForSaving(link, connection);
        },
        [this, busy, table, rowId, name, connection](qint64 number) mutable {
            HideScalesBusy();
            // The row belongs to the project the panel was opened on.
            if (busy->ProjectStillLoaded() && table.SavePanel(rowId, name, connection, number) < 0)
                Dialogs::Error(this, table.LastError(), QStringLiteral("Ошибка"));
            // Reloaded and unlocked whether or not the save ran, so the page leaves the busy look
            // after every save.
            m_model->Reload();
            UnlockScalesPage();
            RefreshScalesButtons();
            MakeCurrentRow(0);
        });
}

void ScalesPage::PanelAddScalesOkCancelClickCancel()
{
    // Cancel writes nothing; the page is unlocked and the first row made current, as after a save.
    panelAddScales->hide();
    UnlockScalesPage();
    RefreshScalesButtons();
    MakeCurrentRow(0);
}

// True swallows the key. Example: '7' passes in both boxes, '.' only in the address box, 'a' in
// neither.
bool ScalesPage::EditScalesIpKeyPress(QObject *edit, const QString &text)
{
    // Only what a key types is filtered; editing keys pass. Backspace types "\b".
    if (text.isEmpty() || text.at(0) < QLatin1Char(' '))
        return false;
    const QChar c = text.at(0);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool allowed = digit || (edit == editScalesIp && c == QLatin1Char('.'));
    return !allowed;
}

void ScalesPage::PanelAddScalesCaptionMouseDown(const QPoint &globalPos)
{
    // The offset between pointer and panel corner is kept so the panel does not jump under the
    // pointer on the first move.
    m_dragging = true;
    m_dragOffset = globalPos - panelAddScales->pos();
}

void ScalesPage::PanelAddScalesCaptionMouseMove(const QPoint &globalPos)
{
    if (m_dragging)
        panelAddScales->move(globalPos - m_dragOffset);
}

void ScalesPage::PanelAddScalesCaptionMouseUp()
{
    m_dragging = false;
    // On release the panel is clamped so its right and bottom edges stay within the grid's.
    // Example: grid right edge 599 and a panel 340 wide allow x up to 260.
    const QRect list = gridScales->geometry();
    QPoint pos = panelAddScales->pos();
    pos.setX(qMin(pos.x(), list.right() + 1 - panelAddScales->width()));
    pos.setY(qMin(pos.y(), list.bottom() + 1 - panelAddScales->height()));
    // The lower bound is applied last, so when the grid is smaller than the panel its corner goes
    // to 0.
    pos.setX(qMax(pos.x(), 0));
    pos.setY(qMax(pos.y(), 0));
    panelAddScales->move(pos);
}

bool ScalesPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == editScalesIp || watched == editScalesPort)
        && event->type() == QEvent::KeyPress) {
        // Shortcuts (Ctrl+A, Ctrl+V) and editing keys pass; only what a key types is filtered.
        const std::optional<QChar> typed = TypedCharacter(static_cast<QKeyEvent *>(event));
        // Returning true drops the key before the line edit sees it.
        return typed && EditScalesIpKeyPress(watched, QString(*typed));
    }
    if (watched == panelAddScalesCaption) {
        // Every other event of the caption (paint, enter, resize ...) is no
        // mouse event: only these three are cast.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease)
            return QWidget::eventFilter(watched, event);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonRelease) {
            PanelAddScalesCaptionMouseUp();
            return true;
        }
        // The event position is in caption coordinates; mapped caption to panel and panel to page,
        // it matches panelAddScales->pos(), against which the drag offset is kept.
        const QPoint pagePos = panelAddScales->mapToParent(
            panelAddScalesCaption->mapToParent(mouse->position().toPoint()));
        if (type == QEvent::MouseMove)
            PanelAddScalesCaptionMouseMove(pagePos);
        else if (mouse->button() == Qt::LeftButton)
            PanelAddScalesCaptionMouseDown(pagePos);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- delete, check, find ---------------------------------------------------

void ScalesPage::ButtonScalesDeleteClick()
{
    // The selection decides between the single and the multiple question; with one or no row
    // selected, the current row is the one named and deleted.
    const QModelIndexList selected = gridScales->selectionModel()->selectedRows();
    QString question;
    if (selected.size() <= 1) {
        const int row = gridScales->currentIndex().row();
        const ScaleRow current =
            row >= 0 && row < m_model->Rows().size() ? m_model->Rows()[row] : ScaleRow();
        question = QStringLiteral("Удалить весы?\n\nНазвание: ") + current.name
                   + QStringLiteral("\nСоединение: ") + current.connection;
    } else {
        question = QStringLiteral("Удалить выбранные ") + QString::number(selected.size())
                   + QStringLiteral(" весов?");
    }
    const Dialogs::Answer answer =
        Dialogs::Message(this, question, QStringLiteral("Удаление весов из списка"),
                         Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    // A No answer also falls through to the refresh below, which makes the first row current.
    if (answer == Dialogs::Answer::Yes && m_model->rowCount() > 0) {
        QVector<qint64> rowIds;
        // Row ids are collected before the table changes, since the model's rows are reloaded
        // afterwards.
        if (selected.size() > 1) {
            for (const QModelIndex &index : selected)
                rowIds.append(m_model->Rows()[index.row()].rowId);
        } else if (CurrentRowId() >= 0) {
            rowIds.append(CurrentRowId());
        }
        ScalesTable table(m_context.ProjectDatabase());
        // The model is reloaded even when the delete failed, so the grid shows what the table
        // holds.
        if (!table.Delete(rowIds))
            Dialogs::Error(this, table.LastError(), QStringLiteral("Ошибка"));
        m_model->Reload();
    }
    RefreshScalesButtons();
    MakeCurrentRow(0);
}

void ScalesPage::ButtonScalesCheckClick()
{
    RunCheck({});
}

// Checks every row that has a connection, one after another over one ScaleLink; rows without a
// connection keep their state.
void ScalesPage::RunCheck(std::function<void()> after)
{
    m_context.SetStatusText(QStringLiteral("   Проверка связи..."));
    const qint64 remembered = CurrentRowId();
    // Repainting stays off until the continuation, so the grid is drawn once after all the
    // row-by-row reloads.
    gridScales->setUpdatesEnabled(false);
    ComPorts(); // listed as before every check; the check itself does not use the list
    // The rows, the options and the project are taken together with the busy state.
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    QVector<ScaleRow> rows;
    for (const ScaleRow &row : m_model->Rows())
        if (!row.connection.isEmpty())
            rows.append(row);
    const LinkOptions options = CurrentLinkOptions();
    LockScalesPage();
    ShowScalesBusy();

    // Each result is written as it comes, on the window's thread; the
    // continuation runs after the last of them.
    const std::weak_ptr<BusyState::Hold> held = busy;
    WindowJob::Run(
        this,
        [this, held, rows, options] {
            ScaleLink link(options);
            for (const ScaleRow &row : rows) {
                qint64 number = 0;
                // A check result of 0 means the scale answered, with its number in number.
                const bool online = CheckScaleOnline(link, row.connection, number) == 0;
                const qint64 rowId = row.rowId;
                OnWindowThread(this, [this, held, rowId, online, number] {
                    const std::shared_ptr<BusyState::Hold> hold = held.lock();
                    // A result for a project closed meanwhile is not written.
                    if (!hold || !hold->ProjectStillLoaded())
                        return;
                    ScalesTable(m_context.ProjectDatabase()).SetCheckResult(rowId, online, number);
                    m_model->ReloadRow(rowId);
                });
            }
        },
        [this, busy, remembered, after] {
            HideScalesBusy();
            UnlockScalesPage();
            RefreshScalesButtons();
            // Found again by id; a row that is gone falls back to the first row.
            MakeCurrentRowId(remembered);
            gridScales->setFocus();
            gridScales->setUpdatesEnabled(true);
            m_context.SetStatusText(QString());
            // The follow-up runs after the status line was cleared, so its own text stays.
            if (after)
                after();
        });
}

void ScalesPage::SetScaleSearch(DiscoverySeams seams, std::function<QString()> localIp)
{
    // Seams set here before the first search replace the system ones for the worker built then.
    m_searchSeams = std::move(seams);
    m_localIp = std::move(localIp);
}

bool ScalesPage::EndSearchForClose()
{
    // False when there is no worker or no search is under way; nothing changes then.
    if (!m_scalesThread || !m_scalesThread->SearchRequested())
        return false;
    // Joined at its next step; with the worker go its connections, the
    // search's continuation and the busy state it held, so the results are
    // dropped and the window may close.
    m_scalesThread->End();
    m_scalesThread.reset();
    m_context.SetStatusText(QString());
    HideScalesBusy();
    UnlockScalesPage();
    RefreshScalesButtons();
    return true;
}

// The worker is created on the first search and kept for later ones; each search adds one
// single-shot finish connection, so a finished search runs only its own continuation.
void ScalesPage::ButtonScalesFindClick()
{
    const qint64 remembered = CurrentRowId();
    const QList<int> ports = ComPorts();
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    LockScalesPage();
    ShowScalesBusy();
    if (!m_scalesThread) {
        if (!m_searchSeams) {
            // The default seams are built only when SetScaleSearch set none.
            m_searchSeams = DiscoverySeams::System(m_context.Settings().SerialPortOverrides());
            m_localIp = GetLocalIp;
        }
        m_scalesThread = std::make_unique<TScalesThread>(*m_searchSeams, m_localIp);
        // The status line follows the worker's progress texts for the worker's whole life, not
        // just one search.
        connect(m_scalesThread.get(), &TScalesThread::SearchStatusChanged, this,
                [this](const QString &status) { m_context.SetStatusText(status); });
    }
    // The window goes on while the worker searches; its end brings the rest.
    connect(
        m_scalesThread.get(), &TScalesThread::SearchFinished, this,
        [this, busy, remembered]() mutable {
            m_context.SetStatusText(QString());
            HideScalesBusy();
            const QVector<FoundScale> found = m_scalesThread->Results();
            const QString networkError = m_scalesThread->NetworkError();
            ScalesTable table(m_context.ProjectDatabase());
            // Found scales are merged only into the project the search started on; the model is
            // reloaded either way.
            if (busy->ProjectStillLoaded() && !table.MergeFound(found))
                Dialogs::Error(this, table.LastError(), QStringLiteral("Ошибка"));
            m_model->Reload();
            UnlockScalesPage();
            RefreshScalesButtons();
            MakeCurrentRowId(remembered);
            // The search's hold goes here, before RunCheck takes its own for the check that
            // follows every search.
            busy.reset();
            // Shown last, so the check's own texts do not hide it.
            RunCheck([this, networkError] {
                if (!networkError.isEmpty())
                    m_context.SetStatusText(networkError);
            });
        },
        Qt::SingleShotConnection);
    // The ports were listed on the window's thread before this and go with the request.
    m_scalesThread->RequestSearch(ports);
}

// --- change report ---------------------------------------------------------

void ScalesPage::ButtonChangesClick()
{
    // The same target choice an upload makes, so the report covers what an upload would send.
    QVector<UploadTarget> targets;
    ScalesTable table(m_context.ProjectDatabase());
    if (!UploadTargets::Choose(table, {}, targets)) {
        Dialogs::Error(this, table.LastError(), QStringLiteral("Ошибка"));
        return;
    }
    ChangeReportWindow::Open(m_context, targets);
}

// --- upload ----------------------------------------------------------------

// One upload from the click to its last message.
struct UploadRun
{
    // Kept for the run's lifetime by the shared UploadRun; the send's worker sees it only weakly.
    std::shared_ptr<BusyState::Hold> busy;
    QVector<UploadTarget> targets;
    // Shared with the worker's callbacks, but changed only on the window's thread, inside the
    // posted lambdas.
    std::shared_ptr<UploadProgress> progress;
    // The grid row current at the start, restored by FinishUpload; -1 makes MakeCurrentRow pick
    // the first.
    int rememberedRow = -1;
};

namespace {

// What the upload's worker hands back.
struct UploadOutcome
{
    // The result of UploadJob::Run, turned into the closing message by UploadJob::FinalMessage.
    int lastResult = 0;
    // Only the last failure is kept; each failed callback overwrites the one before.
    std::optional<UserMessage> stepMessage;
    QStringList copiesNotKept; // UploadJob::CopyNotKeptText of each scale
};

} // namespace

void ScalesPage::ButtonSaveToScalesClick()
{
    // The hold is taken only after the searched-goods question and kept through the unshown-text
    // question until StartUpload takes it over.
    if (!ConfirmSearchedGoodsOnly(m_context, GoodsDestination::Scales))
        return;
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    AskUnshownText(m_context, this, QStringLiteral("Выгрузить в весы"), [this, busy](bool goOn) {
        if (goOn)
            StartUpload(busy);
    });
}

void ScalesPage::StartUpload(std::shared_ptr<BusyState::Hold> busy)
{
    QSqlDatabase db = m_context.ProjectDatabase();
    ScalesTable table(db);
    QVector<UploadTarget> targets;
    // A failed choice returns before the progress bar shows or the page locks, so nothing needs
    // undoing.
    if (!UploadTargets::Choose(table, {}, targets)) {
        Dialogs::Error(this, table.LastError(), QStringLiteral("Ошибка выгрузки данных"));
        return;
    }
    const bool keys64 = m_context.Keys64Chosen();
    auto run = std::make_shared<UploadRun>();
    run->targets = targets;
    // The maximum counts every part of every scale. Example: 3 targets at, say, 5 parts per scale
    // give 15.
    run->progress =
        std::make_shared<UploadProgress>(int(targets.size()) * UploadJob::PartsPerScale(keys64));
    progressBar->setRange(0, run->progress->Maximum());
    progressBar->setValue(0);
    progressBar->show();

    run->busy = std::move(busy);
    LockScalesPage();
    run->rememberedRow = gridScales->currentIndex().row();

    // Everything the build needs is put into the request here, on the window's thread; the worker
    // gets only the request, with the project by its file name.
    ShownGoodsScaleData::Request request;
    request.projectPath = db.databaseName();
    request.shown = m_context.Goods().Shown();
    request.tradeIndication = m_context.TradeIndicationChosen();
    request.keys64 = keys64;
    // One build time for the whole upload, taken before the worker starts.
    request.buildTime = Clock::CurrentDateTime();
    WindowJob::Run(
        this, [request] { return ShownGoodsScaleData::Build(request); },
        [this, run](const ShownGoodsScaleData &built) {
            // A failed build ends the run with no busy animation to hide, since it is not shown
            // yet.
            if (!built.ok) {
                Dialogs::Error(this, built.error, QStringLiteral("Ошибка выгрузки данных"));
                FinishUpload(*run);
                return;
            }
            // The animation appears only once the data is built and the send begins.
            ShowScalesBusy();
            SendToScales(run, built);
        });
}

void ScalesPage::FinishUpload(const UploadRun &run)
{
    // Shared end of the failed build and the finished send; the busy hold is left alone and ends
    // when the run's last owner goes.
    progressBar->hide();
    m_context.SetStatusText(QString());
    UnlockScalesPage();
    RefreshScalesButtons();
    MakeCurrentRow(run.rememberedRow);
    gridScales->setFocus();
}

void ScalesPage::SendToScales(std::shared_ptr<UploadRun> run, const ShownGoodsScaleData &built)
{
    // Everything the worker uses is taken out of the run here, so the worker never holds the run
    // or its strong busy hold.
    const std::shared_ptr<UploadProgress> progress = run->progress;
    const std::weak_ptr<BusyState::Hold> held = run->busy;
    const QVector<UploadTarget> targets = run->targets;
    const QMap<int, QByteArray> files = ProjectScaleData::SentFiles(*built.images);
    const UploadCommands commands = built.commands;
    // Runs on the window's thread, posted by the worker.
    const auto showProgress = [this, progress] {
        m_context.SetStatusText(UploadProgress::StatusText(*progress));
        progressBar->setValue(progress->Value());
    };
    const LinkOptions options = CurrentLinkOptions();
    WindowJob::Run(
        this,
        [this, held, targets, progress, files, commands, options, showProgress] {
            UploadOutcome outcome;
            UploadJob::Callbacks callbacks;
            // Progress changes are posted without waiting; the worker goes on sending while the
            // window redraws.
            callbacks.scaleStarted = [this, progress, showProgress](const UploadTarget &target) {
                OnWindowThread(this, [progress, showProgress, target] {
                    progress->ScaleStarted(target);
                    showProgress();
                });
            };
            callbacks.blocksSent = [this, progress, showProgress](int sent, int count) {
                OnWindowThread(this, [progress, showProgress, sent, count] {
                    progress->BlocksSent(sent, count);
                    showProgress();
                });
            };
            callbacks.stepDone = [this, progress, showProgress] {
                OnWindowThread(this, [progress, showProgress] {
                    progress->StepDone();
                    showProgress();
                });
            };
            // Failure and copy reports stay on the worker and are read by the continuation only
            // after Run returns, so they are not posted.
            callbacks.failed = [&outcome](const UserMessage &message) {
                outcome.stepMessage = message;
            };
            callbacks.copyNotKept = [&outcome](const QString &text) {
                outcome.copiesNotKept.append(text);
            };
            // Stamping waits for the window's thread: the worker goes on only after the row is
            // written and gets back an error text, empty on success or when the project changed.
            callbacks.scaleServed = [this, held](qint64 rowId) {
                // The served time is taken on the worker as the scale finishes, not when the
                // window gets to it.
                const QDateTime served = Clock::CurrentDateTime();
                return OnWindowThreadAndWait(this, [this, held, rowId, served] {
                    const std::shared_ptr<BusyState::Hold> hold = held.lock();
                    if (!hold || !hold->ProjectStillLoaded())
                        return QString();
                    ScalesTable scales(m_context.ProjectDatabase());
                    if (!UploadTargets::StampServed(scales, rowId, served))
                        return scales.LastError();
                    m_model->ReloadRow(rowId);
                    return QString();
                });
            };
            ScaleUploadLink link(options);
            outcome.lastResult = UploadJob::Run(link, files, commands, targets, callbacks);
            return outcome;
        },
        [this, run](const UploadOutcome &outcome) {
            // Messages come in a fixed order: the step failure, the copy warnings joined by blank
            // lines, then the final result after the animation is hidden.
            if (outcome.stepMessage)
                ShowMessage(this, *outcome.stepMessage);
            // Those scales have their data; only their change report is in doubt.
            if (!outcome.copiesNotKept.isEmpty())
                Dialogs::Message(this, outcome.copiesNotKept.join(QStringLiteral("\n\n")),
                                 QStringLiteral("Отчет об изменениях"), Dialogs::Icon::Warning);
            HideScalesBusy();
            ShowMessage(this, UploadJob::FinalMessage(outcome.lastResult));
            FinishUpload(*run);
        });
}

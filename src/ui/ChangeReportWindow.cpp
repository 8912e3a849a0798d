/*
 * Shows what an upload would change on the chosen scales, building the report on a pool thread.
 * Open creates and shows the window and calls Start. Start takes a busy hold, copies the project
 * path, shown goods, choices and targets into a QtConcurrent job, and lets the future watcher call
 * Finished. Finished drops the hold, then either deletes a window that was closed meanwhile or
 * fills the label and text box. Closing while the job runs only hides the window, so deletion
 * waits for Finished.
 */
#include "ui/ChangeReportWindow.h"

#include "app/Clock.h"
#include "goods/GoodsView.h"
#include "project/ThreadConnection.h"
#include "ui/Named.h"
#include "ui/PageContext.h"
#include "upload/ScaleImageReader.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Runs on a pool thread over a connection of its own: a connection serves
// only the thread that opened it. The shown goods come as a value, never as
// the window's goods list.
ChangeReportWindow::Result BuildReport(const QString &projectPath, const ShownGoods &shown,
                                       ProjectScaleData::Choices choices,
                                       const QVector<UploadTarget> &targets)
{
    ChangeReportWindow::Result result;
    ThreadConnection connection(projectPath, ThreadConnection::Mode::ReadOnly);
    // On failure the error text goes into result.error and ok stays false.
    if (!connection.Open(&result.error))
        return result;
    const QSqlDatabase own = connection.Database();
    QSqlQuery goodsView = shown.Select(own, ScaleImageReader::GoodsColumnList());
    // The query lives on this function's stack, so choices.goodsView is valid only for the
    // ForTargets call below.
    choices.goodsView = &goodsView;
    result.ok = ChangeReport::ForTargets(own, choices, targets, result.report, &result.error);
    return result;
}

} // namespace

ChangeReportWindow::ChangeReportWindow(PageContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("ChangeReportWindow"));
    setWindowTitle(QStringLiteral("Изменения при выгрузке в весы"));
    // Deletion is done by deleteLater in closeEvent or Finished, not by Qt on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    labelChangesState = Named<QLabel>(this, "LabelChangesState",
                                      QStringLiteral("Подготовка отчета об изменениях..."));
    labelChangesState->setWordWrap(true);
    layout->addWidget(labelChangesState);
    memoChanges = Named<QPlainTextEdit>(this, "MemoChanges");
    memoChanges->setReadOnly(true);
    memoChanges->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(memoChanges, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttonChangesClose = Named<QPushButton>(this, "ButtonChangesClose", QStringLiteral("Закрыть"));
    buttons->addWidget(buttonChangesClose);
    layout->addLayout(buttons);
    connect(buttonChangesClose, &QPushButton::clicked, this, &QDialog::close);
    // The watcher is a member of this window, so finished reaches Finished on the window's thread.
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &ChangeReportWindow::Finished);
    resize(640, 420);
}

ChangeReportWindow::~ChangeReportWindow()
{
    // The job reads the window's goods view: it must not outlive the window.
    m_watcher.waitForFinished();
}

ChangeReportWindow *ChangeReportWindow::Open(PageContext &context,
                                             const QVector<UploadTarget> &targets)
{
    auto *window = new ChangeReportWindow(context, context.Window());
    // The flag makes the dialog a top-level window of its own, while the main window still owns it
    // as parent.
    window->setWindowFlag(Qt::Window);
    window->show();
    window->Start(targets);
    return window;
}

void ChangeReportWindow::Start(const QVector<UploadTarget> &targets)
{
    // Taken before the project is read, as every long job does.
    m_busy = std::make_unique<BusyState::Hold>(m_context.Busy());
    ProjectScaleData::Choices choices;
    choices.tradeIndication = m_context.TradeIndicationChosen();
    choices.keys64 = m_context.Keys64Chosen();
    choices.buildTime = Clock::CurrentDateTime();
    const QString projectPath = m_context.ProjectDatabase().databaseName();
    // The lambda captures copies, so the job never touches the context or its goods list after
    // Start returns.
    m_watcher.setFuture(
        QtConcurrent::run([projectPath, shown = m_context.Goods().Shown(), choices, targets] {
            return BuildReport(projectPath, shown, choices, targets);
        }));
}

void ChangeReportWindow::Finished()
{
    // Read before the reset, because the hold knows the generation the job started with. The reset
    // then releases the busy state, which may unlock the window.
    const bool current = m_busy && m_busy->ProjectStillLoaded();
    m_busy.reset();
    if (!isVisible()) {
        deleteLater(); // closed while the report was built
        return;
    }
    const Result result = m_watcher.result();
    // A report for a replaced project is not shown, even when it was built without error.
    if (!current) {
        labelChangesState->setText(QStringLiteral("Проект был заменен; отчет не составлен"));
    } else if (!result.ok) {
        labelChangesState->setText(QStringLiteral("Отчет не составлен: ") + result.error);
    } else {
        QStringList lines;
        // The empty string after each scale's lines leaves a blank line between scales. The
        // trimmed call below drops the one after the last scale.
        for (const ScaleChanges &changes : result.report)
            lines << ChangeReport::Lines(changes) << QString();
        labelChangesState->setText(
            QStringLiteral("Что изменится в весах при выгрузке по сравнению с последней "
                           "выгрузкой:"));
        memoChanges->setPlainText(lines.join(QLatin1Char('\n')).trimmed());
    }
    emit ReportShown();
}

void ChangeReportWindow::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // While the report is built the window only hides: the job and the busy
    // state end together when it finishes.
    if (!m_watcher.isRunning())
        deleteLater();
}

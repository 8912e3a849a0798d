#pragma once

#include "ui/BusyState.h"
#include "upload/ChangeReport.h"

#include <QDialog>
#include <QFutureWatcher>

#include <memory>

class PageContext;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Изменения": what an upload would change on each checked scale, read-only.
// The report is built off the window's thread while the window is busy; the
// window shows it when it is ready.
class ChangeReportWindow : public QDialog
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;
        QString error;
        QVector<ScaleChanges> report;
    };

    ~ChangeReportWindow() override;

    // Opens the window over context.Window() and starts the report of targets.
    static ChangeReportWindow *Open(PageContext &context, const QVector<UploadTarget> &targets);

    // For tests: the report under way.
    QFuture<Result> Future() const { return m_watcher.future(); }

signals:
    void ReportShown();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ChangeReportWindow(PageContext &context, QWidget *parent);
    void Start(const QVector<UploadTarget> &targets);
    void Finished();

    PageContext &m_context;
    QLabel *labelChangesState = nullptr;
    QPlainTextEdit *memoChanges = nullptr;
    QPushButton *buttonChangesClose = nullptr;
    QFutureWatcher<Result> m_watcher;
    // Held while the report is built; the project stays as the report reads it.
    std::unique_ptr<BusyState::Hold> m_busy;
};

#pragma once

#include "app/AppPaths.h"
#include "app/Edition.h"
#include "goods/GoodsView.h"
#include "project/OwnWriteTrail.h"
#include "ui/BusyState.h"
#include "ui/ProjectHost.h"

#include <QFuture>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>

class AppEnvironment;
class HelpWindows;
class BusyState;
class ClockTimer;
class GoodsPage;
class KeysPage;
class LabelsPage;
class ProgramSettings;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class ScalesPage;
class SettingsPage;
struct LoadedProject;
template <typename T> class QFutureWatcher;

// The main window: toolbar, the five pages, the start-up and the project load.
// The pages see it only through PageContext, the project actions through
// ProjectHost.
class TMainForm : public QMainWindow, public ProjectHost
{
    Q_OBJECT
public:
    // arguments as the process got them (program name first); the first
    // argument chooses the edition.
    explicit TMainForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    Edition edition() const { return m_edition; }
    AppEnvironment &Environment() { return *m_environment; }

    // PageContext
    QWidget *Window() override { return this; }
    Edition CurrentEdition() const override { return m_edition; }
    const AppPaths &Paths() const override;
    ProgramSettings &Settings() override;
    QSqlDatabase ProjectDatabase() const override;
    GoodsView &Goods() override { return m_goodsView; }
    bool ProjectHasGoods() const override;
    void SetStatusText(const QString &text) override;
    BusyState &Busy() override { return *m_busy; }
    void ShowSheet(Sheet sheet) override;
    void SchedulePreviewRefresh(int delayMs) override;
    bool RefreshPending() const override { return m_refreshPending; }
    void RunPendingPreviewRefresh() override;
    void SetSearchFocusPending(bool pending) override { m_searchFocusPending = pending; }
    void EnableGoodsControls() override;
    void DisableGoodsControls() override;
    void SetProjectToolbarEnabled(bool enabled) override;
    void BuildQuickCallKeys() override;
    GoodsLabelChoice PressedLabelChoice() const override;
    void ApplyGoodsLabelChoice(const GoodsLabelChoice &choice) override;
    void ShowEmptyCatalogueLabels() override { PagesPageChange(); }
    bool Keys64Chosen() const override;
    bool TradeIndicationChosen() const override;
    int SelectedLabelHeight() const override;
    bool ChooseScaleLanguage(uint32_t lcid) override;
    void ShowHelpPage(const QString &pageName, const QString &section = QString()) override;
    void ShowLabelExamples() override;
    Sheet CurrentSheet() const override;
    std::optional<PanelValues> ShownGoodsPanel() const override;
    std::optional<qint64> CurrentGoodId() const override;
    void LockForLabelSize(bool locked) override;
    // The help window and the presentation, made at first use.
    HelpWindows &Help();

    // The page control and its sheets (tests switch pages through these).
    QTabWidget *Pages() const { return m_pages; }
    QWidget *SheetLabels() const;
    QWidget *SheetGoods() const;
    QWidget *SheetKeys() const;
    QWidget *SheetSettings() const;
    QWidget *SheetScales() const;
    // ProjectHost
    void ClearGoodsSearch() override;
    void LoadProjectIntoWindow(std::function<void(int result)> then = {}) override;
    void ReleaseProject() override;
    // From the start of a load until the window shows its result.
    bool ProjectLoading() const { return m_loadWatcher != nullptr; }
    // The worker of the load under way (tests wait for it); a finished
    // future when none runs.
    QFuture<LoadedProject> PendingLoad() const;

    bool SearchFocusPending() const { return m_searchFocusPending; }
    bool FirstShowDone() const { return m_firstShowDone; }
    void SetFirstShowDone(bool done) { m_firstShowDone = done; }

    // The save dialog and the copy out; 1 when saved, 0 when cancelled.
    int SaveProjectAs();

public slots:
    void ButtonNewClick();
    void ButtonOpenClick();
    void ButtonSaveClick();
    void ButtonDemoClick();
    void ButtonHowItWorksClick();
    void ButtonHelpAboutClick();

signals:
    // Emitted at the end of every successful LoadProjectIntoWindow.
    void ProjectLoaded();
    // The deferred refresh has redrawn the previews.
    void PreviewsRefreshed();
    // "Как это работает" (and Yes to the offer at the first showing).
    void PresentationRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const QStringList &arguments);
    // The rest of the window creation, once the first load is over.
    void FormCreateLoaded(int loaded);
    // The window's half of a load: the worker's result into the pages.
    int ShowLoadedProject(LoadedProject &loaded);
    // Drops the load under way: its worker is told to stop, its result ignored.
    void GiveUpLoad();
    void BuildWindow();
    void ApplyEdition();
    void FormShow();
    void FormClose();
    void StartupTimerTimer();
    void TestTimerTimer();
    // One notch of the wheel at a window position; down is true for a notch towards the user.
    void FormMouseWheel(const QPoint &globalPos, bool down);
    void FormResize();
    void PagesPageChange();
    // Locks or frees every control that could start a second long operation
    // or replace the project under one.
    void LockForBusy(bool busy);
    // Tabs and "Записать на USB-Flash" after the busy state or the size panel changed.
    void ApplyPageLocks();

    Edition m_edition = Edition::DesignIntegration;
    std::unique_ptr<AppEnvironment> m_environment;
    QString m_connectionName;
    GoodsView m_goodsView;
    QString m_lastLoadError;

    BusyState *m_busy = nullptr;
    HelpWindows *m_help = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<QToolButton *> m_projectButtons; // Создать, Открыть, Сохранить, Демо-режим
    QPushButton *m_buttonSaveToFlash = nullptr;
    QLabel *m_statusLeft = nullptr;
    QLabel *m_statusRight = nullptr;
    QProgressBar *m_busyBar = nullptr;
    QTabWidget *m_pages = nullptr;
    LabelsPage *m_labelsPage = nullptr;
    GoodsPage *m_goodsPage = nullptr;
    KeysPage *m_keysPage = nullptr;
    SettingsPage *m_settingsPage = nullptr;
    ScalesPage *m_scalesPage = nullptr;
    QWidget *m_shownPage = nullptr; // the page shown before the last page change

    ClockTimer *m_startupTimer = nullptr;
    ClockTimer *m_testTimer = nullptr;
    bool m_refreshPending = false;
    bool m_searchFocusPending = false;
    bool m_firstShowDone = false;
    bool m_closed = false;
    // The load under way and its hold on the busy state.
    QFutureWatcher<LoadedProject> *m_loadWatcher = nullptr;
    std::unique_ptr<BusyState::Hold> m_loadHold;
    QWidget *m_pageAtLoadStart = nullptr;
    // What the window's connection writes to a file that passed the check.
    OwnWriteTrail m_ownWrites;
    bool m_labelSizeLocked = false; // the size panel is open
};

#include "ui/TMainForm.h"

#include "app/Clock.h"
#include "app/FileVersion.h"
#include "app/startup/AppEnvironment.h"
#include "goods/GoodsStore.h"
#include "goods/LoadedProject.h"
#include "labels/LabelValueSources.h"
#include "labels/TemplateButton.h"
#include "labels/TemplateFormatNumber.h"
#include "project/ProjectOpening.h"
#include "project/ProjectSchema.h"
#include "project/ProjectSettings.h"
#include "ui/BusyAnimation.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/FlashExport.h"
#include "ui/GoodsPage.h"
#include "ui/HelpWindows.h"
#include "ui/KeysPage.h"
#include "ui/LabelEditorHandOver.h"
#include "ui/LabelsPage.h"
#include "ui/Named.h"
#include "ui/ProjectActions.h"
#include "ui/ProjectLoadGate.h"
#include "ui/ScalesPage.h"
#include "ui/SettingsPage.h"
#include "ui/WindowJob.h"

#include <QApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

// The window as the label editor hand-over sees it.
class WindowEditorHost final : public LabelEditorHost
{
public:
    WindowEditorHost(TMainForm &form, LabelsPage &labels) : m_form(form), m_labels(labels) {}

    QWidget *Window() override { return &m_form; }
    QSqlDatabase ProjectDatabase() const override { return m_form.ProjectDatabase(); }
    void HideWhileEditorRuns() override { m_form.hide(); }
    void ShowAfterEditor() override
    {
        m_form.SetFirstShowDone(true);
        m_form.show();
    }
    void ReloadAfterEditor() override
    {
        const int main = m_labels.PressedMainButton();
        const int total = m_labels.PressedTotalButton();
        m_form.ReleaseProject();
        LabelsPage *labels = &m_labels;
        m_form.LoadProjectIntoWindow([labels, main, total](int) {
            labels->PressMainButton(main);
            labels->PressTotalButton(total);
            labels->DrawPreviews(labels->LabelHeight());
        });
    }

private:
    TMainForm &m_form;
    LabelsPage &m_labels;
};

namespace {

int ConnectionCounter = 0;

} // namespace

TMainForm::TMainForm(const QStringList &arguments, QWidget *parent) : QMainWindow(parent)
{
    m_connectionName = QStringLiteral("project-%1").arg(++ConnectionCounter);
    m_busy = new BusyState(this);
    connect(m_busy, &BusyState::BusyChanged, this, &TMainForm::LockForBusy);
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // A job's worker may have written; the window's connection takes stock
    // before the job's continuation writes on top.
    WindowJob::SetWorkEndedHook([this] { m_ownWrites.Settle(ProjectDatabase()); });
    BuildWindow();
    FormCreate(arguments);
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    WindowJob::SetWorkEndedHook({});
    GiveUpLoad();
    m_loadHold.reset(); // its release reaches the controls, still here now
    ReleaseProject();
    // A job a page still holds lets go of the busy state as the page goes;
    // the page locks must not be applied to pages half destroyed.
    disconnect(m_busy, nullptr, this, nullptr);
    // The pages keep handles on the connection; they go before it does.
    delete m_pages;
    m_pages = nullptr;
    QSqlDatabase::removeDatabase(m_connectionName);
}

const AppPaths &TMainForm::Paths() const
{
    return m_environment->Paths();
}

void TMainForm::SetStatusText(const QString &text)
{
    m_statusLeft->setText(text);
}

void TMainForm::ShowSheet(Sheet sheet)
{
    m_pages->setCurrentIndex(static_cast<int>(sheet));
}

bool TMainForm::Keys64Chosen() const
{
    return m_keysPage->Keys64Chosen();
}

bool TMainForm::TradeIndicationChosen() const
{
    return m_settingsPage->TradeIndicationChosen();
}

int TMainForm::SelectedLabelHeight() const
{
    return m_labelsPage->LabelHeight();
}

PageContext::Sheet TMainForm::CurrentSheet() const
{
    return static_cast<Sheet>(m_pages->currentIndex());
}

std::optional<PanelValues> TMainForm::ShownGoodsPanel() const
{
    return m_goodsPage->PreviewPanelValues();
}

std::optional<qint64> TMainForm::CurrentGoodId() const
{
    return m_goodsPage->CurrentGoodId();
}

void TMainForm::LockForLabelSize(bool locked)
{
    m_labelSizeLocked = locked;
    if (locked)
        m_pages->setCurrentWidget(m_labelsPage); // the page that holds the size panel
    m_toolbar->setEnabled(!locked);
    m_goodsPage->SetLockedForLabelSize(locked);
    ApplyPageLocks();
}

void TMainForm::BuildQuickCallKeys()
{
    m_keysPage->BuildQuickCallKeys();
}

void TMainForm::ClearGoodsSearch()
{
    m_goodsPage->ClearSearch();
}

ProgramSettings &TMainForm::Settings()
{
    return m_environment->Settings();
}

QSqlDatabase TMainForm::ProjectDatabase() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TMainForm::ProjectHasGoods() const
{
    return m_goodsPage->HasGoods();
}

QWidget *TMainForm::SheetLabels() const
{
    return m_pages->widget(0);
}
QWidget *TMainForm::SheetGoods() const
{
    return m_pages->widget(1);
}
QWidget *TMainForm::SheetKeys() const
{
    return m_pages->widget(2);
}
QWidget *TMainForm::SheetSettings() const
{
    return m_pages->widget(3);
}
QWidget *TMainForm::SheetScales() const
{
    return m_pages->widget(4);
}

void TMainForm::BuildWindow()
{
    setObjectName(QStringLiteral("MainForm"));
    setMinimumSize(900, 600);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolbarMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    const struct
    {
        const char *name;
        const char *caption;
        void (TMainForm::*handler)();
    } buttons[] = {
        {"ButtonNew", "Создать", &TMainForm::ButtonNewClick},
        {"ButtonOpen", "Открыть", &TMainForm::ButtonOpenClick},
        {"ButtonSave", "Сохранить", &TMainForm::ButtonSaveClick},
        {"ButtonDemo", "Демо-режим", &TMainForm::ButtonDemoClick},
        {"ButtonHowItWorks", "Как это работает", &TMainForm::ButtonHowItWorksClick},
        {"ButtonHelpAbout", "Описание", &TMainForm::ButtonHelpAboutClick},
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.caption));
        connect(button, &QToolButton::clicked, this, b.handler);
        m_toolbar->addWidget(button);
        if (b.handler != &TMainForm::ButtonHowItWorksClick
            && b.handler != &TMainForm::ButtonHelpAboutClick)
            m_projectButtons.append(button);
    }

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    m_buttonSaveToFlash =
        Named<QPushButton>(central, "ButtonSaveToFlash", QStringLiteral("Записать\nна USB-Flash"));
    m_buttonSaveToFlash->setMinimumHeight(60);
    connect(m_buttonSaveToFlash, &QPushButton::clicked, this,
            [this] { FlashExport::ButtonFlashClick(*this); });
    layout->addWidget(m_buttonSaveToFlash, 0, Qt::AlignTop);

    m_pages = Named<QTabWidget>(central, "Pages");
    m_labelsPage = new LabelsPage(*this);
    connect(m_labelsPage, &LabelsPage::TemplateEditRequested, this, [this](bool totalBlock) {
        const BusyState::Hold busy(Busy());
        WindowEditorHost host(*this, *m_labelsPage);
        ButtonChangeMainLabelClick(
            host, EditorPaths::For(m_edition, Paths().makerFolder),
            totalBlock ? EditorTemplateBlock::Total : EditorTemplateBlock::Main,
            totalBlock ? m_labelsPage->PressedTotalButton() : m_labelsPage->PressedMainButton(),
            m_labelsPage->LabelHeight());
    });
    m_goodsPage = new GoodsPage(*this);
    m_keysPage = new KeysPage(*this);
    m_settingsPage = new SettingsPage(*this);
    m_scalesPage = new ScalesPage(*this);
    const struct
    {
        QWidget *page;
        const char *name;
        const char *caption;
    } sheets[] = {
        {m_labelsPage, "SheetLabels", "Этикетки"}, {m_goodsPage, "SheetGoods", "Товары"},
        {m_keysPage, "SheetKeys", "Кнопки"},       {m_settingsPage, "SheetSettings", "Настройки"},
        {m_scalesPage, "SheetScales", "Весы"},
    };
    for (const auto &sheet : sheets) {
        sheet.page->setObjectName(QString::fromLatin1(sheet.name));
        m_pages->addTab(sheet.page, QString::fromUtf8(sheet.caption));
    }
    // Sheet's order is that of PageContext::Sheet.
    // The page control's initial page; a project without goods switches to the labels.
    m_pages->setCurrentWidget(m_scalesPage);
    m_shownPage = m_scalesPage;
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        QWidget *page = m_pages->currentWidget();
        // Leaving a goods panel with typed changes asks first; staying puts
        // the goods page back as if it had never been left.
        // A save answered there goes to the page once the good is stored.
        if (m_shownPage == m_goodsPage && page != m_goodsPage
            && m_goodsPage->SettleAddPanel(false, [this, page] { m_pages->setCurrentWidget(page); })
                   != GoodsPage::Settled::GoOn) {
            const QSignalBlocker unnoticed(m_pages);
            m_pages->setCurrentWidget(m_goodsPage);
            return;
        }
        m_shownPage = page;
        PagesPageChange();
    });
    layout->addWidget(m_pages, 1);
    setCentralWidget(central);

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    m_statusLeft = Named<QLabel>(status, "StatusBarPanel1");
    m_statusRight = Named<QLabel>(status, "StatusBarPanel2");
    status->addWidget(m_statusLeft, 1);
    status->addWidget(m_statusRight, 1);
    m_busyBar = Named<QProgressBar>(status, "BusyBar");
    m_busyBar->setRange(0, 0); // runs without a known end
    m_busyBar->setMaximumWidth(160);
    m_busyBar->hide();
    status->addPermanentWidget(m_busyBar);

    m_startupTimer = new ClockTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("StartupTimer"));
    connect(m_startupTimer, &ClockTimer::Timeout, this, &TMainForm::StartupTimerTimer);
    m_testTimer = new ClockTimer(this);
    m_testTimer->setObjectName(QStringLiteral("TestTimer"));
    connect(m_testTimer, &ClockTimer::Timeout, this, &TMainForm::TestTimerTimer);
}

void TMainForm::ApplyEdition()
{
    setWindowTitle(EditionWindowTitle(m_edition, GetFileVersionText()));
    m_labelsPage->ApplyEdition();
}

void TMainForm::FormCreate(const QStringList &arguments)
{
    m_edition = EditionFromArguments(arguments);
    resize(900, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_environment =
        std::make_unique<AppEnvironment>(m_edition, QCoreApplication::applicationDirPath());
    ApplyEdition();

    m_environment->Start(
        [this](const QString &text, const QString &caption, AppEnvironment::NoticeIcon icon) {
            Dialogs::Message(this, text, caption.isNull() ? Dialogs::ApplicationTitle() : caption,
                             icon == AppEnvironment::NoticeIcon::Error ? Dialogs::Icon::Error
                                                                       : Dialogs::Icon::None);
        });
    m_startupTimer->Start(1000);

    LoadProjectIntoWindow([this](int loaded) { FormCreateLoaded(loaded); });
}

void TMainForm::FormCreateLoaded(int loaded)
{
    if (loaded == CannotConnect || loaded == NoSystemTable || loaded == NoMainTemplates
        || !WriteSoftwareRow(ProjectDatabase(), EditionNumber(m_edition))) {
        // The rest of the window creation needs an open project.
        const QString error =
            m_lastLoadError.isEmpty() ? ProjectDatabase().lastError().text() : m_lastLoadError;
        Dialogs::Message(this, error, Dialogs::ApplicationTitle(), Dialogs::Icon::Error);
        return;
    }

    m_goodsPage->FillSearchFields();

    m_labelsPage->HidePreviewAnimations();
    m_labelsPage->PlaceNewSizePanel();

    if (ProjectHasGoods()) {
        m_labelsPage->HideLabelSizeButton();
    } else {
        m_pages->setCurrentWidget(m_labelsPage);
        // The first start of a project without goods begins with the label size.
        m_labelsPage->OpenNewSizePanel();
    }

    m_scalesPage->HideScalesBusy();
}

void TMainForm::ReleaseProject()
{
    // A job still running for the old project must not write into the next one.
    m_busy->ProjectReplaced();
    m_goodsPage->CloseGoods();
    m_scalesPage->ProjectClosing();
    QSqlDatabase db = ProjectDatabase();
    m_ownWrites.Settle(db);
    m_ownWrites.Stop();
    db.close();
}

QFuture<LoadedProject> TMainForm::PendingLoad() const
{
    return m_loadWatcher ? m_loadWatcher->future() : QFuture<LoadedProject>();
}

void TMainForm::LoadProjectIntoWindow(std::function<void(int result)> then)
{
    // The pages stay locked (the busy state) until the window shows the
    // project; a close or a page switch meanwhile meets no half-loaded page.
    if (!m_loadHold) {
        m_loadHold = std::make_unique<BusyState::Hold>(*m_busy);
        m_pageAtLoadStart = m_pages->currentWidget();
    }
    ReleaseProject();
    m_lastLoadError.clear();
    GiveUpLoad(); // a load still running for the file before: its result is dropped
    // The file is checked by the project rule before the window touches it
    // (a whole database, every table and column the pages read, the running
    // edition), and every good is read into memory with its names folded for
    // search. Both read the whole file, so they run on a worker with its own
    // connection; the window keeps painting and only swaps the result in.
    const QString path = Paths().projectDatabasePath;
    const int edition = EditionNumber(m_edition);
    auto *watcher = new QFutureWatcher<LoadedProject>(this);
    m_loadWatcher = watcher;
    // Qt may report a future's end twice (a second report found the result
    // taken and crashed): the load is shown once.
    connect(
        watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, then] {
            if (m_loadWatcher != watcher)
                return;
            watcher->deleteLater();
            m_loadWatcher = nullptr;
            LoadedProject loaded = watcher->future().takeResult();
            const int result = ShowLoadedProject(loaded);
            m_loadHold.reset();
            if (m_pages->currentWidget() != m_pageAtLoadStart)
                PagesPageChange(); // the page made current during the load
            // A refresh that fell due during the load runs now.
            if (m_refreshPending)
                m_startupTimer->Start(0);
            if (then)
                then(result);
        },
        Qt::SingleShotConnection);
    // The list prepared as it shows the goods now (the window is locked until the swap).
    const GoodsViewShape shape = m_goodsView.Shape();
    watcher->setFuture(QtConcurrent::run([path, edition, shape](QPromise<LoadedProject> &promise) {
        ProjectLoadGate::Pass();
        promise.addResult(ReadLoadedProject(
            path, edition, [&promise] { return promise.isCanceled(); }, shape));
    }));
}

void TMainForm::GiveUpLoad()
{
    if (!m_loadWatcher)
        return;
    m_loadWatcher->disconnect(this);
    m_loadWatcher->future().cancel(); // the worker stops reading early
    m_loadWatcher->deleteLater();
    m_loadWatcher = nullptr;
}

int TMainForm::ShowLoadedProject(LoadedProject &loaded)
{
    QSqlDatabase db = ProjectDatabase();
    const QString path = Paths().projectDatabasePath;
    const ProjectOpenResult &checked = loaded.checked;
    if (loaded.fileMissing) {
        m_lastLoadError = QStringLiteral("Не найден файл базы данных: ") + path;
        return CannotConnect;
    }
    if (checked.status == ProjectOpenResult::CannotConnect) {
        m_lastLoadError = checked.message;
        return CannotConnect;
    }
    // The refusals below keep the connection open: the start stamps the
    // file's "Software" row through it, or reports the engine's error.
    db.setDatabaseName(path);
    if (!db.open()) {
        m_lastLoadError = db.lastError().text();
        return CannotConnect;
    }
    // The worker's check passed this file; what the window writes on top of
    // it needs no second check at the next start.
    m_ownWrites.Start(db);
    switch (checked.status) {
    case ProjectOpenResult::NoSystemTable:
        m_lastLoadError = checked.message;
        return NoSystemTable;
    case ProjectOpenResult::ForeignEdition:
        Dialogs::Error(this, checked.message, QString());
        return ForeignEdition;
    case ProjectOpenResult::MissingTable:
        m_lastLoadError = checked.message;
        return NoMainTemplates;
    default:
        break;
    }

    if (!loaded.goodsRead) {
        m_lastLoadError = loaded.goodsError;
        return NoMainTemplates;
    }
    m_goodsPage->AdoptGoods(std::move(loaded.goods));
    m_labelsPage->SetBarcodeLayouts({});
    if (!EnsureScalesTable(db, &m_lastLoadError))
        return NoMainTemplates;

    QSqlQuery barcodes(db);
    barcodes.exec(QStringLiteral("select FullBarcode from Barcodes"));
    QStringList layouts;
    while (barcodes.next())
        layouts << barcodes.value(0).toString();
    m_labelsPage->SetBarcodeLayouts(layouts);

    if (IsDesignEdition(m_edition)) {
        m_labelsPage->SelectLabelSize(
            ReadSetting(db, QStringLiteral("MainLabelSize"), QStringLiteral("30"))
            + QStringLiteral("x58"));
        HandOverEditorFilesAtLoad(db, EditorPaths::For(m_edition, Paths().makerFolder),
                                  m_labelsPage->LabelHeight());
    }

    // The template buttons as they were last chosen for this project.
    m_labelsPage->PressMainButton(
        ReadSetting(db, QStringLiteral("MainLabelButton"), QStringLiteral("0")).toInt());
    m_labelsPage->PressTotalButton(
        ReadSetting(db, QStringLiteral("TotalLabelButton"), QStringLiteral("0")).toInt());

    if (!ProjectHasGoods()) {
        if (!m_labelsPage->MainTemplateChosen())
            m_labelsPage->PressMainButton(1);
        if (!m_labelsPage->TotalTemplateChosen())
            m_labelsPage->PressTotalButton(1);
        const bool design = IsDesignEdition(m_edition);
        m_labelsPage->SetPreviewHeights(design ? 160 : 120);
        m_labelsPage->SelectLabelSize(design ? QStringLiteral("40x58") : QStringLiteral("30x58"));
        m_labelsPage->DrawPreviews(design ? 40 : 30);
    }

    m_labelsPage->ShowSampleGoods(
        ReadSetting(db, QStringLiteral("EnableSampleGoods"), QStringLiteral("0"))
        != QLatin1String("0"));
    m_keysPage->BuildQuickCallKeys();
    m_labelsPage->ShowNoPrintTotal(
        ReadSetting(db, QStringLiteral("NoPrintTotal"), QStringLiteral("0")) != QLatin1String("0"));
    m_settingsPage->ShowTerminalOptions();

    if (ProjectHasGoods()) {
        m_goodsPage->ShowButtonColumn(true);
        EnableGoodsControls();
        m_goodsPage->MoveToFirstGood();
    } else {
        m_goodsPage->ShowButtonColumn(false);
        DisableGoodsControls();
    }
    // Nothing of the previous project stays in the template boxes, where an
    // edit would write it into this one.
    m_labelsPage->ShowPressedTemplates();
    m_scalesPage->ProjectLoaded();
    emit ProjectLoaded();
    return Loaded;
}

void TMainForm::EnableGoodsControls()
{
    if (!ProjectHasGoods())
        return;
    m_goodsPage->SetGoodsControlsEnabled(true);
}

void TMainForm::DisableGoodsControls()
{
    m_goodsPage->SetGoodsControlsEnabled(false);
}

bool TMainForm::ChooseScaleLanguage(uint32_t lcid)
{
    const bool stored = m_environment->ChooseLanguage(lcid);
    SchedulePreviewRefresh(0);
    return stored;
}

void TMainForm::SchedulePreviewRefresh(int delayMs)
{
    m_refreshPending = true;
    m_startupTimer->Start(delayMs);
}

void TMainForm::RunPendingPreviewRefresh()
{
    if (m_refreshPending)
        StartupTimerTimer();
}

void TMainForm::SetProjectToolbarEnabled(bool enabled)
{
    m_toolbar->setEnabled(enabled);
}

GoodsLabelChoice TMainForm::PressedLabelChoice() const
{
    const QSqlDatabase db = ProjectDatabase();
    const int height = m_labelsPage->LabelHeight();
    return {FindTemplateFormatNumber(db, TemplateTable::Main, m_labelsPage->PressedMainButton(),
                                     height),
            FindTemplateFormatNumber(db, TemplateTable::Total, m_labelsPage->PressedTotalButton(),
                                     height)};
}

void TMainForm::ApplyGoodsLabelChoice(const GoodsLabelChoice &choice)
{
    const QSqlDatabase db = ProjectDatabase();
    const TemplateButton main =
        FindTemplateButton(db, TemplateTable::Main, choice.mainFormatNumber);
    const TemplateButton total =
        FindTemplateButton(db, TemplateTable::Total, choice.totalFormatNumber);
    auto pressable = [](int button) { return button >= 1 && button <= 5 ? button : 0; };
    m_labelsPage->PressMainButton(pressable(main.button));
    m_labelsPage->PressTotalButton(pressable(total.button));
    // The size is the main template's; the total template's height is not used.
    m_labelsPage->SelectLabelSize(QString::number(main.labelHeight) + QStringLiteral("x58"));
    m_labelsPage->ComboLabelSizeChange();
}

void TMainForm::StartupTimerTimer()
{
    m_startupTimer->Stop();
    if (ProjectLoading()) {
        m_refreshPending = true; // run by the load's end
        return;
    }
    const bool addPanelShown = m_goodsPage->AddPanelShown();
    const int height = m_labelsPage->LabelHeight();
    // On the goods page the previews follow the current good's label choice.
    if (!addPanelShown && m_pages->currentWidget() == m_goodsPage && ProjectHasGoods())
        m_goodsPage->GridGoodsCellClick(1);
    else if (!addPanelShown)
        m_labelsPage->DrawPreviews(height);
    m_labelsPage->HidePreviewAnimations();
    if (addPanelShown)
        m_labelsPage->ComboLabelSizeChange(); // the previews from the panel's boxes
    m_refreshPending = false;
    if (m_searchFocusPending) {
        m_goodsPage->FocusSearch();
        m_searchFocusPending = false;
    }
    emit PreviewsRefreshed();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TMainForm::FormShow()
{
    if (!m_firstShowDone)
        m_testTimer->Start(1000);
    m_firstShowDone = true;
}

void TMainForm::TestTimerTimer()
{
    // Whether the project has goods is known once it is loaded.
    if (ProjectLoading()) {
        m_testTimer->Start(100);
        return;
    }
    if (ProjectHasGoods())
        return;
    if (Dialogs::Message(this, QStringLiteral("Просмотреть презентацию программы?"),
                         QStringLiteral("Ознакомление с программой"), Dialogs::Icon::Question,
                         Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        ButtonHowItWorksClick();
}

void TMainForm::ButtonNewClick()
{
    if (m_busy->IsBusy())
        return;
    if (m_goodsPage->SettleAddPanel(true, [this] { ButtonNewClick(); }) != GoodsPage::Settled::GoOn)
        return;
    ProjectActions(*this).New();
}

void TMainForm::ButtonOpenClick()
{
    if (m_busy->IsBusy())
        return;
    if (m_goodsPage->SettleAddPanel(true, [this] { ButtonOpenClick(); })
        != GoodsPage::Settled::GoOn)
        return;
    ProjectActions(*this).Open();
}

void TMainForm::ButtonSaveClick()
{
    if (m_busy->IsBusy())
        return;
    ProjectActions(*this).Save();
}

void TMainForm::ButtonDemoClick()
{
    if (m_busy->IsBusy())
        return;
    if (m_goodsPage->SettleAddPanel(true, [this] { ButtonDemoClick(); })
        != GoodsPage::Settled::GoOn)
        return;
    ProjectActions(*this).Demo();
}

int TMainForm::SaveProjectAs()
{
    return ProjectActions(*this).SaveProjectAs();
}

void TMainForm::ButtonHowItWorksClick()
{
    Help().ShowPresentation(THowToForm::Mode::HowItWorks);
    emit PresentationRequested();
}

void TMainForm::ShowLabelExamples()
{
    Help().ShowPresentation(THowToForm::Mode::Examples);
}

void TMainForm::ButtonHelpAboutClick()
{
    ShowHelpPage(QStringLiteral("Manual"));
}

void TMainForm::ShowHelpPage(const QString &pageName, const QString &section)
{
    Help().ShowHelpPage(pageName, section);
}

HelpWindows &TMainForm::Help()
{
    if (!m_help)
        m_help = new HelpWindows(this, m_edition, m_environment->Paths().makerFolder);
    return *m_help;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A load has nothing to keep: it is given up and the window closes
    // without the project it was reading.
    if (m_loadWatcher) {
        GiveUpLoad();
        m_loadHold.reset();
    }
    // The window stays open while a job still works for it. A search has
    // nothing to keep: it is ended, and the window closes once it has let go.
    // A good being written is stored first; the window closes after it.
    if (m_busy->IsBusy()) {
        if (m_scalesPage->EndSearchForClose())
            QMetaObject::invokeMethod(this, &TMainForm::close, Qt::QueuedConnection);
        else
            m_goodsPage->CloseAfterWrite([this] { close(); });
        event->ignore();
        return;
    }
    if (m_goodsPage->SettleAddPanel(false, [this] { close(); }) != GoodsPage::Settled::GoOn) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_environment->Close();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const QPoint delta = wheel->angleDelta();
            if (delta.y() != 0)
                FormMouseWheel(widget->mapToGlobal(wheel->position().toPoint()), delta.y() < 0);
            return true; // the window takes every wheel turn
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormMouseWheel(const QPoint &globalPos, bool down)
{
    QWidget *page = m_pages->currentWidget();
    if (page == m_goodsPage || page == m_labelsPage) {
        const bool inColumn = page == m_goodsPage ? m_goodsPage->OverPreviewColumn(globalPos)
                                                  : m_labelsPage->OverLabelsColumn(globalPos);
        if (inColumn)
            m_labelsPage->ScrollLabelsColumn(down);
    } else if (page == m_keysPage) {
        m_keysPage->WheelNotch(down);
    } else if (page == m_settingsPage) {
        m_settingsPage->WheelNotch(down);
    }
}

void TMainForm::PagesPageChange()
{
    // The label column stands at the left of the labels page and at the right
    // of the goods grid.
    QWidget *page = m_pages->currentWidget();
    // Nothing of the project to show yet: the load's end does this for the
    // page then shown.
    if (ProjectLoading())
        return;
    if (page == m_labelsPage) {
        m_labelsPage->ShowOnLabelsSheet();
    } else if (page == m_keysPage) {
        m_keysPage->PageShown();
    } else if (page == m_goodsPage) {
        m_labelsPage->ShowOnGoodsSheet();
        m_goodsPage->HostLabelsColumn(m_labelsPage->LabelsColumn());
        m_goodsPage->GridGoodsCellClick(1);
    }
    if (page == m_labelsPage || page == m_goodsPage)
        m_labelsPage->RedrawAfterPageChange();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    m_goodsPage->KeepAddPanelInside();
}

void TMainForm::LockForBusy(bool busy)
{
    // Before a worker of ours writes, the window's connection takes stock,
    // so the worker's own trail finds the file remembered as passed. The
    // worker's end (WindowJob) and the project's release are the other
    // quiet points.
    if (busy)
        m_ownWrites.Settle(ProjectDatabase());
    for (QToolButton *button : std::as_const(m_projectButtons))
        button->setEnabled(!busy);
    // The page control is locked page by page rather than as a whole: a
    // disabled parent would grey the scales page's progress bar and busy
    // animation too, the very things to watch while a run goes.
    m_pages->tabBar()->setEnabled(!busy);
    ApplyPageLocks();
    m_scalesPage->LockForBusy(busy);
    m_busyBar->setVisible(busy);
}

void TMainForm::ApplyPageLocks()
{
    const bool busy = m_busy->IsBusy();
    m_buttonSaveToFlash->setEnabled(!busy && !m_labelSizeLocked);
    for (int i = 0; i < m_pages->count(); ++i) {
        QWidget *page = m_pages->widget(i);
        const bool lockedByBusy = busy && page != m_scalesPage;
        const bool lockedBySize = m_labelSizeLocked && page != m_labelsPage;
        // A disabled current tab makes the tab bar jump to the next enabled
        // one, which left the user on the scales page after every busy run.
        // Busy locks the page only; the tab bar as a whole is already locked.
        m_pages->setTabEnabled(i, !lockedBySize); // the tab and its page
        page->setEnabled(!lockedByBusy && !lockedBySize);
    }
}

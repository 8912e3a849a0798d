// Window-wide behaviour: the deferred preview refresh, the mouse wheel and the
// goods controls switch.
#include "ManualClock.h"
#include "WindowTestBase.h"

#include "app/QtTranslations.h"
#include "goods/LoadedProject.h"
#include "ui/BusyState.h"
#include "ui/ProjectLoadGate.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>

#include <array>

namespace {

// One wheel notch over a widget, at a point given in that widget's coordinates.
void Wheel(QWidget *target, const QPoint &pos, bool down)
{
    // The global point is mapped from the same local point, so both positions carried by the event
    // agree.
    const QPoint global = target->mapToGlobal(pos);
    // An angle delta of -120 is one notch down and +120 one notch up; the pixel delta is left
    // empty and the event is not inverted.
    QWheelEvent event(QPointF(pos), QPointF(global), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event at once, so the caller can read the scroll position on the very
    // next line.
    QApplication::sendEvent(target, &event);
}

// The vertical scroll value of the box; 0 is the top.
int Position(QScrollArea *box)
{
    return box->verticalScrollBar()->value();
}

} // namespace

// Window-wide behaviour on a fresh account; the timer tests drive time with ManualClock, and the
// load tests hold the worker with ProjectLoadGate.
class TestWindowBehaviour : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init() { InitAccount(); }
    void cleanup()
    {
        ProjectLoadGate::Open(); // a failed test must not leave a worker waiting
        CleanupWindow();
    }
    void windowIsNeverSmallerThan900By600();
    void standardButtonsAndFileDialogSpeakTheUsersLanguage();

    void startupTickComesOnce();
    void refreshBurstGivesOneRefresh();
    void refreshGivesSearchFocusBack();
    void tickDuringLoadWaitsForIt();
    void closeDuringLoadGivesItUp();
    void destroyedDuringLoad();
    void pageSwitchDuringLoad_data();
    void pageSwitchDuringLoad();
    void wheelOnSettingsPage();
    void wheelOnKeysPage();
    void wheelOnLabelColumn_data();
    void wheelOnLabelColumn();
    void goodsControlsFollowGoods();
    void addGoodsPanelStaysInsideOnResize();
    void busyKeepsTheCurrentPage_data();
    void busyKeepsTheCurrentPage();
    void ctrlASelectsAllInEveryBox_data();
    void ctrlASelectsAllInEveryBox();
    void uncaptionedBoxesShowTheProgramsName();

private:
    // Starts and shows the window with the first-show offer turned off; returns nullptr when the
    // window is never exposed, so every caller checks the result with QVERIFY.
    TMainForm *ShownWindow(const QStringList &arguments = {});
};

TMainForm *TestWindowBehaviour::ShownWindow(const QStringList &arguments)
{
    TMainForm *form = StartWindow(arguments);
    form->SetFirstShowDone(true); // no presentation offer in these tests
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return nullptr;
    return form;
}

// The start-up tick gives exactly one refresh, at 1000 ms.
void TestWindowBehaviour::startupTickComesOnce()
{
    ManualClock clock;
    TMainForm *form = StartWindow();
    QSignalSpy refreshed(form, &TMainForm::PreviewsRefreshed);
    // 999 ms gives none, 1 ms more gives one, and a further 5000 ms adds none.
    clock.Advance(999);
    QCOMPARE(refreshed.count(), 0);
    clock.Advance(1);
    QCOMPARE(refreshed.count(), 1);
    clock.Advance(5000);
    QCOMPARE(refreshed.count(), 1);
}

// Each schedule restarts the delay, so only the last one counts.
void TestWindowBehaviour::refreshBurstGivesOneRefresh()
{
    ManualClock clock;
    TMainForm *form = StartWindow();
    QSignalSpy refreshed(form, &TMainForm::PreviewsRefreshed);
    // False before the first SchedulePreviewRefresh, even though the start-up tick is still due.
    QVERIFY(!form->RefreshPending());
    // Calls at 0, 200, 400, 600, 800 and 1000 ms, with the clock at 1200 ms after the loop; no gap
    // between calls reaches the 300 ms delay.
    for (int i = 0; i < 6; ++i) {
        form->SchedulePreviewRefresh(300);
        QVERIFY(form->RefreshPending());
        clock.Advance(200);
    }
    // The burst lasted longer than the delay and the start-up tick's second, yet nothing ran during
    // it.
    QCOMPARE(refreshed.count(), 0);
    // 1300 ms is the last schedule at 1000 plus 300, so the one refresh runs exactly here.
    clock.Advance(100);
    QCOMPARE(refreshed.count(), 1);
    QVERIFY(!form->RefreshPending());
    // The start-up tick was replaced by the scheduled one, and nothing follows.
    clock.Advance(5000);
    QCOMPARE(refreshed.count(), 1);
}

// A refresh with search focus pending gives the focus back to the search box, with the cursor at
// the end of its text.
void TestWindowBehaviour::refreshGivesSearchFocusBack()
{
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    form->Pages()->setCurrentWidget(form->SheetGoods());
    auto *search = Find<QLineEdit>("EditSearch");
    // Three letters with the cursor at 0 and the focus on the grid, so the cursor at 3 afterwards
    // shows that the refresh moved it.
    search->setText(QStringLiteral("мол"));
    search->setCursorPosition(0);
    Find<QWidget>("GridGoods")->setFocus();
    QSignalSpy refreshed(form, &TMainForm::PreviewsRefreshed);
    // The clock is made after the window here; the refresh scheduled below still runs when it is
    // advanced.
    ManualClock clock;
    form->SetSearchFocusPending(true);
    form->SchedulePreviewRefresh(100);
    clock.Advance(100);
    QCOMPARE(refreshed.count(), 1);
    QVERIFY(!form->SearchFocusPending());
    // QTRY waits because the focus change can arrive through events.
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(search->cursorPosition(), 3);
}

// The project loads on a worker while the window is already shown. Held
// there by the test, the window is locked; a refresh tick falling due waits
// for the load's end.
void TestWindowBehaviour::tickDuringLoadWaitsForIt()
{
    ManualClock clock;
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    // Closed before the window starts, so the worker load is held and the loading state can be
    // inspected.
    ProjectLoadGate::Close();
    TMainForm *form = StartWindowLoading();
    QSignalSpy refreshed(form, &TMainForm::PreviewsRefreshed);
    QSignalSpy loaded(form, &TMainForm::ProjectLoaded);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // While loading: the open button, the tab bar and the goods page are disabled, the busy bar is
    // visible and no goods are counted yet.
    QVERIFY(form->ProjectLoading());
    QVERIFY(!Find<QToolButton>("ButtonOpen")->isEnabled());
    QVERIFY(!form->Pages()->tabBar()->isEnabled());
    QVERIFY(!form->SheetGoods()->isEnabled());
    QVERIFY(Find<QWidget>("BusyBar")->isVisible());
    QCOMPARE(form->Goods().TotalCount(), 0);

    clock.Advance(1000); // the start-up tick
    // The tick fell due during the load but gave no refresh.
    QCOMPARE(refreshed.count(), 0);
    // Opened before FinishLoad so the held worker can go on.
    ProjectLoadGate::Open();
    FinishLoad();
    QCOMPARE(loaded.count(), 1);
    // The demo project holds 7 goods.
    QCOMPARE(form->Goods().TotalCount(), 7);
    QVERIFY(Find<QToolButton>("ButtonOpen")->isEnabled());
    QVERIFY(form->SheetGoods()->isEnabled());
    QVERIFY(!Find<QWidget>("BusyBar")->isVisible());
    // Advance(0) runs the tick that waited: one refresh, after the load has ended.
    clock.Advance(0);
    QCOMPARE(refreshed.count(), 1);
}

// A close during the load closes the window at once and gives the load up:
// its result, arriving later, is dropped.
void TestWindowBehaviour::closeDuringLoadGivesItUp()
{
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    ProjectLoadGate::Close();
    TMainForm *form = StartWindowLoading();
    QSignalSpy loaded(form, &TMainForm::ProjectLoaded);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The future is taken before the close, so the test can still wait for the worker after the
    // window has given it up.
    QFuture<LoadedProject> worker = form->PendingLoad();
    QVERIFY(!worker.isFinished());

    // close() succeeds at once although the worker is still held.
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QVERIFY(!form->ProjectLoading());
    ProjectLoadGate::Open();
    worker.waitForFinished();
    // Posted events are delivered after the worker ends, so a result sent that way would arrive
    // before the checks below; none reaches the window.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(form->Goods().TotalCount(), 0);
    // The project database stays closed after the given-up load.
    QVERIFY(!form->ProjectDatabase().isOpen());
    QVERIFY(!form->isVisible());
    QCOMPARE(TakeMessages().size(), 0);
}

// The window destroyed during the load (the end of the process): nothing of
// it is touched afterwards, by the load's end or by its lock's release.
void TestWindowBehaviour::destroyedDuringLoad()
{
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    ProjectLoadGate::Close();
    TMainForm *form = StartWindowLoading();
    QFuture<LoadedProject> worker = form->PendingLoad();
    QVERIFY(form->ProjectLoading());
    // Destroys the window while its worker is still held; the gate is opened only afterwards, so
    // the load ends and its events are delivered with no window left.
    m_form.reset();
    ProjectLoadGate::Open();
    worker.waitForFinished();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(TakeMessages().size(), 0);
}

// Three pages, each checked below to differ from the one current at start.
void TestWindowBehaviour::pageSwitchDuringLoad_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("Кнопки") << "SheetKeys";
    QTest::newRow("Товары") << "SheetGoods";
    QTest::newRow("Этикетки") << "SheetLabels";
}

// The tabs are locked during the load; a page made current anyway shows the
// whole project once the load is over, and nothing was written meanwhile
// (a key rebuilt from an empty catalogue would have been emptied).
void TestWindowBehaviour::pageSwitchDuringLoad()
{
    QFETCH(QString, sheet);
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    const QString path = DataFolder(QStringLiteral("LumoraDesignIntegration")) + "Data.mdb";
    // The keypad read as one string of Key:GoodsID pairs, compared before and after the load to
    // catch any write during it.
    const char *keys = "select group_concat(Key || ':' || GoodsID) from Keypad";
    const QString keysBefore = QueryProject(path, keys);
    ProjectLoadGate::Close();
    TMainForm *form = StartWindowLoading();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QWidget *page = form->findChild<QWidget *>(sheet);
    QVERIFY(page);
    QWidget *before = form->Pages()->currentWidget();
    QVERIFY(page != before);
    QTabBar *tabs = form->Pages()->tabBar();
    // A real click on the target tab while loading; the tab bar is locked, so the current page
    // must stay the same.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(form->Pages()->indexOf(page)).center());
    QCOMPARE(form->Pages()->currentWidget(), before);

    // Set in code, past the locked tab bar; the page stays disabled until the load ends.
    form->Pages()->setCurrentWidget(page);
    QVERIFY(!page->isEnabled());
    ProjectLoadGate::Open();
    FinishLoad();
    QCOMPARE(form->Pages()->currentWidget(), page);
    QVERIFY(page->isEnabled());
    QCOMPARE(form->Goods().TotalCount(), 7);
    QCOMPARE(QueryProject(path, keys), keysBefore);
    auto *key1 = Find<QWidget>("KeyFrame1")->findChild<QLineEdit *>(QStringLiteral("EditPLU"));
    QCOMPARE(key1->text(), QStringLiteral("1")); // key 1 holds good 1
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // value(0) gives an empty record when the list is empty, so the failure text is only read when
    // a message exists.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
}

// On the settings page each notch moves the box 20 pixels, the wheel works from anywhere in the
// window, and the box stops at 0.
void TestWindowBehaviour::wheelOnSettingsPage()
{
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    auto *box = Find<QScrollArea>("ScrollBoxSettings");
    // A height of 3000 gives the box room to scroll; QTRY waits until the layout has set the
    // scroll bar's range.
    box->widget()->setMinimumHeight(3000);
    form->Pages()->setCurrentWidget(form->SheetSettings());
    QTRY_VERIFY(box->verticalScrollBar()->maximum() > 100);

    Wheel(box->viewport(), QPoint(10, 10), true);
    // Example: two notches down give 20 then 40, one up returns to 20.
    QCOMPARE(Position(box), 20);
    Wheel(box->viewport(), QPoint(10, 10), true);
    QCOMPARE(Position(box), 40);
    Wheel(box->viewport(), QPoint(10, 10), false);
    QCOMPARE(Position(box), 20);
    // Anywhere in the window, not only over the box.
    Wheel(Find<QWidget>("ButtonSaveToFlash"), QPoint(5, 5), false);
    // One notch up from ButtonSaveToFlash brings 20 to 0; another notch up stays at 0.
    QCOMPARE(Position(box), 0);
    Wheel(box->viewport(), QPoint(10, 10), false);
    QCOMPARE(Position(box), 0);
}

void TestWindowBehaviour::wheelOnKeysPage()
{
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    auto *box = Find<QScrollArea>("ScrollBox64Keys");
    box->widget()->setMinimumHeight(3000);
    form->Pages()->setCurrentWidget(form->SheetKeys());
    // 8-key mode: the 64-key box is hidden and does not move.
    Wheel(form->SheetKeys(), QPoint(10, 10), true);
    QCOMPARE(Position(box), 0);
    // Once shown by the test, the 64-key box scrolls 20 pixels per notch, as the settings box
    // does.
    box->show();
    QTRY_VERIFY(box->verticalScrollBar()->maximum() > 100);
    Wheel(box->viewport(), QPoint(10, 10), true);
    QCOMPARE(Position(box), 20);
    Wheel(box->viewport(), QPoint(10, 10), false);
    QCOMPARE(Position(box), 0);
}

void TestWindowBehaviour::wheelOnLabelColumn_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("goods page") << "SheetGoods";
    QTest::newRow("labels page") << "SheetLabels";
}

void TestWindowBehaviour::wheelOnLabelColumn()
{
    QFETCH(QString, sheet);
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    form->Pages()->setCurrentWidget(form->Pages()->findChild<QWidget *>(sheet));
    auto *column = Find<QScrollArea>("ScrollBoxLabels");
    QVERIFY(column->isVisible());
    column->widget()->setMinimumHeight(3000);
    QTRY_VERIFY(column->verticalScrollBar()->maximum() > 100);

    // Over the column: steps of 8, never above 0.
    Wheel(column->viewport(), QPoint(20, 20), false);
    // Scrolling up from the top leaves 0.
    QCOMPARE(Position(column), 0);
    Wheel(column->viewport(), QPoint(20, 20), true);
    Wheel(column->viewport(), QPoint(20, 20), true);
    // Two notches down: 0, then 8, then 16; one notch up gives 8.
    QCOMPARE(Position(column), 16);
    Wheel(column->viewport(), QPoint(20, 20), false);
    QCOMPARE(Position(column), 8);

    // Over the other side of the page (the grid, the template settings) nothing moves.
    QWidget *other = sheet == QLatin1String("SheetGoods") ? Find<QWidget>("GridGoods")
                                                          : Find<QWidget>("PanelTemplatesSettings");
    Wheel(other, QPoint(5, 5), true);
    // Still 8 after a notch over the other side.
    QCOMPARE(Position(column), 8);
}

// The six goods controls can be switched off and on while there are goods; with none, enabling
// leaves them off.
void TestWindowBehaviour::goodsControlsFollowGoods()
{
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    TMainForm *form = StartWindow();
    QList<QWidget *> controls;
    for (const char *name : {"GridGoods", "EditSearch", "ComboSearch", "ButtonGoodsDelete",
                             "ButtonGoodsCopy", "ButtonGoodsExportExcel"})
        controls.append(Find<QWidget>(name));
    QVERIFY(!controls.contains(nullptr));
    form->DisableGoodsControls();
    for (QWidget *control : controls)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    form->EnableGoodsControls();
    for (QWidget *control : controls)
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));

    // With no goods, enabling does nothing.
    form->ReleaseProject();
    {
        // The project file is removed only after ReleaseProject, then replaced by a project
        // without goods before the reload.
        QFile::remove(form->Paths().projectDatabasePath);
    }
    PutProject(QStringLiteral("DevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    // Reload returns 0 here, and after it every control is off.
    QCOMPARE(Reload(), 0);
    for (QWidget *control : controls)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // Enabling again changes nothing while there are no goods.
    form->EnableGoodsControls();
    for (QWidget *control : controls)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
}

void TestWindowBehaviour::addGoodsPanelStaysInsideOnResize()
{
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    form->resize(1400, 900);
    form->Pages()->setCurrentWidget(form->SheetGoods());
    QWidget *sheet = Find<QWidget>("PanelGoodsSheet");
    QWidget *panel = Find<QWidget>("PanelAddGoods");
    QTRY_VERIFY(sheet->width() > 1000);
    // Placed 5 pixels inside the bottom-right corner of a sheet wider than 1000, before the window
    // shrinks to 900 by 600.
    panel->move(sheet->width() - panel->width() - 5, sheet->height() - panel->height() - 5);
    panel->show();
    form->resize(900, 600);
    QTRY_VERIFY(sheet->width() < 1000);
    // After the shrink the panel's right and bottom edges meet the sheet's edges exactly, so it
    // was moved inside rather than left beyond them.
    QCOMPARE(panel->x() + panel->width(), sheet->width());
    QCOMPARE(panel->y() + panel->height(), sheet->height());

    // A hidden panel is left where it is.
    panel->hide();
    // A hidden panel at (700, 400) keeps that position through a resize that changes the sheet's
    // size.
    panel->move(700, 400);
    const QSize before = sheet->size();
    form->resize(950, 620);
    // QTRY waits for the new size, so the position is checked after the layout has run.
    QTRY_VERIFY(sheet->size() != before);
    QCOMPARE(panel->pos(), QPoint(700, 400));
}

// One row per page, named by its object name.
void TestWindowBehaviour::busyKeepsTheCurrentPage_data()
{
    QTest::addColumn<QString>("sheet");
    for (const char *sheet :
         {"SheetLabels", "SheetGoods", "SheetKeys", "SheetSettings", "SheetScales"})
        QTest::newRow(sheet) << QString::fromLatin1(sheet);
}

// A busy run (an import, the label editor, an upload) locks the pages but
// leaves the user where they were, before and after.
void TestWindowBehaviour::busyKeepsTheCurrentPage()
{
    QFETCH(QString, sheet);
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    QTabWidget *pages = form->Pages();
    QWidget *page = Find<QWidget>(qPrintable(sheet));
    pages->setCurrentWidget(page);
    QSignalSpy switched(pages, &QTabWidget::currentChanged);
    {
        // Busy while the hold lives and released at the end of this block, so the checks inside
        // see the busy state and those after see it cleared.
        const BusyState::Hold busy(form->Busy());
        QCOMPARE(pages->currentWidget(), page);
        QVERIFY(!pages->tabBar()->isEnabled());
        // Only the scales page stays usable while busy: its progress shows there.
        QCOMPARE(page->isEnabled(), page == form->SheetScales());
        QVERIFY(form->SheetScales()->isEnabled());
    }
    // After the release: the same page, no currentChanged at any point, and every tab and page
    // enabled.
    QCOMPARE(pages->currentWidget(), page);
    QCOMPARE(switched.count(), 0);
    QVERIFY(pages->tabBar()->isEnabled());
    for (int i = 0; i < pages->count(); ++i) {
        QVERIFY2(pages->isTabEnabled(i), qPrintable(pages->widget(i)->objectName()));
        QVERIFY2(pages->widget(i)->isEnabled(), qPrintable(pages->widget(i)->objectName()));
    }
}

void TestWindowBehaviour::windowIsNeverSmallerThan900By600()
{
    TMainForm *form = ShownWindow();
    QVERIFY(form);
    // 640 by 400 is below both bounds; the window still measures at least 900 by 600.
    form->resize(640, 400);
    QVERIFY(form->width() >= 900);
    QVERIFY(form->height() >= 600);
    QVERIFY(form->minimumWidth() >= 900);
    QVERIFY(form->minimumHeight() >= 600);
}

void TestWindowBehaviour::standardButtonsAndFileDialogSpeakTheUsersLanguage()
{
    // Deletes every QTranslator child of the application when the test leaves, even on an early
    // failure, so the translations installed here do not outlive this test.
    const auto dropTranslations =
        qScopeGuard([] { qDeleteAll(qApp->findChildren<QTranslator *>()); });
    QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Запрос"), QStringLiteral("Сохранить?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The '&' is removed because a button text may carry a mnemonic marker.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Отмена"));

    QFileDialog dialog(nullptr, QStringLiteral("Открыть файл базы"));
    // A non-native dialog builds its own labels as children, so they can be found by object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    QVERIFY(fileName && lookIn);
    QCOMPARE(fileName->text().remove(QLatin1Char('&')), QStringLiteral("Имя файла:"));
    // Only checked not to be the English text, not against one fixed translation.
    QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
}

void TestWindowBehaviour::ctrlASelectsAllInEveryBox_data()
{
    QTest::addColumn<QString>("page");   // object name of the page shown
    QTest::addColumn<QString>("opener"); // button that shows the box first, or empty
    QTest::addColumn<QString>("frame");  // parent to look in, or empty
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");         // what the box holds
    QTest::addColumn<QString>("shortcutText"); // what the key event carries
    // Each entry gives page, opener, frame, box and text; every entry yields two rows, one per
    // form of the key event.
    const QList<std::array<const char *, 5>> boxes{
        {"SheetKeys", "", "KeyFrame1", "EditPLU", "12"},
        {"SheetKeys", "", "KeyFrame8", "EditPLU", "7"},
        {"SheetGoods", "", "", "EditSearch", "Сыр"},
        {"SheetGoods", "ButtonGoodsAdd", "", "PanelAddGoodsEditPlu", "123"},
        {"SheetGoods", "ButtonGoodsAdd", "", "PanelAddGoodsEditPrice", "12,50"},
        {"SheetGoods", "ButtonGoodsAdd", "", "PanelAddGoodsEditShelfLife", "30"},
        {"SheetGoods", "ButtonGoodsAdd", "", "PanelAddGoodsEditName", "Сыр\nРоссийский"},
        {"SheetGoods", "ButtonGoodsAdd", "", "PanelAddGoodsEditIngredients", "молоко"},
        {"SheetScales", "ButtonScalesAdd", "", "EditScalesIp", "10.0.0.1"},
        {"SheetScales", "ButtonScalesAdd", "", "EditScalesPort", "5001"},
        {"SheetScales", "ButtonScalesAdd", "", "EditScalesName", "Весы 1"},
        // The barcode prefix boxes belong to the plain edition.
        {"SheetLabels", "", "", "EditMainBarcodePrefix", "21"},
        {"SheetLabels", "", "", "EditTotalBarcodePrefix", "22"},
    };
    // A window system sends Ctrl+A as the control character; some input
    // methods send the letter with the modifier held.
    for (const auto &[page, opener, frame, box, text] : boxes) {
        // With an empty frame the row name starts with a space; names stay unique because each box
        // appears once per frame.
        QTest::addRow("%s %s, control character", frame, box)
            << page << opener << frame << box << text << QStringLiteral("\x01");
        QTest::addRow("%s %s, letter", frame, box)
            << page << opener << frame << box << text << QStringLiteral("a");
    }
}

void TestWindowBehaviour::ctrlASelectsAllInEveryBox()
{
    QFETCH(QString, page);
    QFETCH(QString, opener);
    QFETCH(QString, frame);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, shortcutText);
    // The barcode prefix boxes need the plain edition, so those rows load the Vagora project and
    // start with "-0".
    const bool plainEdition = box.contains(QStringLiteral("BarcodePrefix"));
    if (plainEdition)
        PutProject(QStringLiteral("DemoBase"), QStringLiteral("Vagora"));
    else
        PutProject(QStringLiteral("DemoDevaDaruDudozev"),
                   QStringLiteral("LumoraDesignIntegration"));
    TMainForm *form = StartWindow(plainEdition ? QStringList{QStringLiteral("-0")} : QStringList{});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->Pages()->setCurrentWidget(Find<QWidget>(qPrintable(page)));
    if (!opener.isEmpty())
        QTest::mouseClick(Find<QPushButton>(qPrintable(opener)), Qt::LeftButton);
    // The frame narrows the search where one box name occurs in several frames, as EditPLU does in
    // KeyFrame1 and KeyFrame8.
    QWidget *in = frame.isEmpty() ? form : Find<QWidget>(qPrintable(frame));
    QVERIFY(in);
    QWidget *edit = in->findChild<QWidget *>(box);
    QVERIFY(edit);
    auto *line = qobject_cast<QLineEdit *>(edit);
    auto *plain = qobject_cast<QPlainTextEdit *>(edit);
    QVERIFY(line || plain);
    if (line)
        line->setText(text);
    else
        plain->setPlainText(text);
    edit->setFocus();
    // Press and release go straight to the box with the same key and modifier, and only the
    // carried text differs between the two rows.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, shortcutText);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, shortcutText);
    QApplication::sendEvent(edit, &release);
    if (line) {
        // The whole text is selected and left unchanged, so the key inserted neither the letter
        // nor the control character.
        QCOMPARE(line->selectedText(), text);
        QCOMPARE(line->text(), text);
    } else {
        QString shown = text;
        // The cursor's selected text gives each line break as U+2029, so a copy of the expected
        // text gets its '\n' replaced; "Сыр\nРоссийский" is compared as "Сыр", U+2029,
        // "Российский".
        QCOMPARE(plain->textCursor().selectedText(),
                 shown.replace(QLatin1Char('\n'), QChar::ParagraphSeparator));
        QCOMPARE(plain->toPlainText(), text);
    }
    // Any messages recorded during the row are taken and not checked.
    TakeMessages();
}

void TestWindowBehaviour::uncaptionedBoxesShowTheProgramsName()
{
    // A real box, not the test seam: its title bar shows the program's name,
    // a box with a caption keeps it.
    StartWindow();
    TakeMessages();
    // With test mode off, Dialogs::Message opens a real modal box; test mode is turned back on
    // after the loop.
    Dialogs::SetTestMode(false);
    QStringList titles;
    for (const QString &caption : {QString(), QStringLiteral("Запрос на сохранение проекта")}) {
        // Queued before the box opens, the zero timer runs inside the box's own event loop,
        // records its title and closes it, so Message returns.
        QTimer::singleShot(0, this, [&titles] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // "<no box>" is recorded when no modal box is up, so that case shows in the final
            // comparison.
            titles << (box ? box->windowTitle() : QStringLiteral("<no box>"));
            if (box)
                box->done(QMessageBox::Ok);
        });
        Dialogs::Message(Form(), QStringLiteral("Неверный формат файла базы данных."), caption,
                         Dialogs::Icon::Error);
    }
    Dialogs::SetTestMode(true);
    // An empty caption gives "Lumora" in the title bar; a given caption is kept as it is.
    QCOMPARE(titles, QStringList({QStringLiteral("Lumora"),
                                  QStringLiteral("Запрос на сохранение проекта")}));
}

QTEST_MAIN(TestWindowBehaviour)
#include "TestWindowBehaviour.moc"

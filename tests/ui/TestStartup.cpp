// The window as it comes up: edition, first start, a start with goods, the
// presentation offer and the driver settings put back at close.
#include "ManualClock.h"
#include "WindowTestBase.h"

#include "app/DriverSettings.h"
#include "app/FileVersion.h"
#include "ui/GoodsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Returns the whole file as UTF-8 text, or an empty string when the file cannot be opened, so a
// check on the text of an absent Driver.ini fails instead of stopping the run.
QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Each test starts from a fresh account made by InitAccount, and its window is torn down by
// CleanupWindow, so no window or project carries over from one test to the next.
class TestStartup : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init() { InitAccount(); }
    void cleanup() { CleanupWindow(); }

    void windowFrame();
    void editions_data();
    void editions();
    void firstStartOnCleanAccount();
    void startWithGoodsOpensScalesPage();
    void foreignEtikonRestoredAtClose();
};

// Starts the "-2" edition and checks the frame: its minimum size, the version text, the five pages
// in a fixed order with their captions, the toolbar buttons from left to right, and the named
// controls that other tests look up.
void TestStartup::windowFrame()
{
    // Set before StartWindow so that it applies to the window being built; the checks on
    // PanelNewSize at the end of this test run with it on.
    m_keepSizePanel = true;
    TMainForm *form = StartWindow({QStringLiteral("-2")});
    // The actual size may be larger than the minimum, so only a lower bound is checked here, while
    // the next line pins the minimum exactly.
    QVERIFY(form->width() >= 900 && form->height() >= 600);
    QCOMPARE(form->minimumSize(), QSize(900, 600));
    QCOMPARE(GetFileVersionText(), QStringLiteral("1.2.0.9"));

    QTabWidget *pages = Find<QTabWidget>("Pages");
    QVERIFY(pages);
    const QStringList names{"SheetLabels", "SheetGoods", "SheetKeys", "SheetSettings",
                            "SheetScales"};
    const QStringList captions{"Этикетки", "Товары", "Кнопки", "Настройки", "Весы"};
    // The count is checked first, so at(i) in the loop below never reads past the five expected
    // names.
    QCOMPARE(pages->count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(pages->widget(i)->objectName(), names.at(i));
        QCOMPARE(pages->tabText(i), captions.at(i));
    }

    const QList<QPair<const char *, QString>> toolbar = {{"ButtonNew", "Создать"},
                                                         {"ButtonOpen", "Открыть"},
                                                         {"ButtonSave", "Сохранить"},
                                                         {"ButtonDemo", "Демо-режим"},
                                                         {"ButtonHowItWorks", "Как это работает"},
                                                         {"ButtonHelpAbout", "Описание"}};
    QWidget *toolbarMain = Find<QWidget>("ToolbarMain");
    QVERIFY(toolbarMain);
    // Starts below any valid x, so the first button always passes the ordering check and later
    // buttons must each sit further right.
    int lastX = -1;
    for (const auto &entry : toolbar) {
        auto *button = Find<QToolButton>(entry.first);
        QVERIFY(button);
        QCOMPARE(button->text(), entry.second);
        QCOMPARE(button->parentWidget(), toolbarMain);
        // The window is shown before positions are read, so the layout has placed the toolbar
        // buttons and their x values can be compared.
        form->show();
        QVERIFY(button->x() > lastX); // in this order from the left
        lastX = button->x();
    }
    QCOMPARE(Find<QPushButton>("ButtonSaveToFlash")->text(),
             QStringLiteral("Записать\nна USB-Flash"));
    // Both panels must be direct children of the status bar, not just somewhere inside the window.
    QCOMPARE(Find<QLabel>("StatusBarPanel1")->parentWidget(), form->statusBar());
    QCOMPARE(Find<QLabel>("StatusBarPanel2")->parentWidget(), form->statusBar());

    // Controls the later pages build on are there by name.
    for (const char *name : {"GridGoods",
                             "EditSearch",
                             "ComboSearch",
                             "ButtonGoodsDelete",
                             "ButtonGoodsCopy",
                             "ButtonGoodsExportExcel",
                             "ScrollBoxLabels",
                             "PanelTemplatesSettings",
                             "PanelTemplatesSettingsTitle",
                             "PanelTemplatesSettingsMain",
                             "PanelTemplatesSettingsTotal",
                             "PanelTemplatesSettingsMainTitle",
                             "PanelTemplatesSettingsTotalTitle",
                             "PanelTemplatesSettingsMainPlus",
                             "PanelTemplatesSettingsTotalPlus",
                             "PanelNoPrintPlus",
                             "ComboMainBarcode",
                             "ComboTotalBarcode",
                             "ComboLabelSize",
                             "ButtonMainLabelOff",
                             "ButtonMainLabel1",
                             "ButtonMainLabel5",
                             "ButtonTotalLabelOff",
                             "ButtonTotalLabel5",
                             "ButtonChangeMainLabel",
                             "ButtonChangeTotalLabel",
                             "PanelMainImage",
                             "PanelTotalImage",
                             "PanelMainLabel",
                             "PanelTotalLabel",
                             "AnimationMain",
                             "AnimationTotal",
                             "PanelNewSize",
                             "ButtonLabelSize",
                             "PanelLabelSize",
                             "CheckSampleGoods",
                             "CheckNoPrintTotalPlus",
                             "PanelAddGoods",
                             "PanelGoodsSheet",
                             "GridScales",
                             "ButtonScalesDelete",
                             "ButtonScalesCheck",
                             "AnimationScales",
                             "ScrollBox64Keys",
                             "ScrollBoxSettings"})
        QVERIFY2(form->findChild<QWidget *>(QString::fromLatin1(name)), name);

    // The search-field choice: the data column titles, the second one selected.
    auto *search = Find<QComboBox>("ComboSearch");
    // Every item text is collected, so a wrong order, a missing title or an extra one all fail in
    // the single comparison below.
    QStringList fields;
    for (int i = 0; i < search->count(); ++i)
        fields << search->itemText(i);
    QCOMPARE(fields,
             (QStringList{"PLU", "Наименование", "Состав", "Цена", "Срок годности (дней)"}));
    // Index 1 is the second title of the list, "Наименование".
    QCOMPARE(search->currentIndex(), 1);
    // Placed at (94, 141); a project without goods then opens it over the
    // template settings, 10 pixels right of their left edge.
    QVERIFY(!Find<QWidget>("PanelNewSize")->isHidden());
    // Example: if PanelTemplatesSettings sits at x = 300, PanelNewSize must be at (310, 141).
    QCOMPARE(Find<QWidget>("PanelNewSize")->pos(),
             QPoint(Find<QWidget>("PanelTemplatesSettings")->x() + 10, 141));
    // The three animations start hidden on a new window.
    QVERIFY(Find<QWidget>("AnimationMain")->isHidden());
    QVERIFY(Find<QWidget>("AnimationTotal")->isHidden());
    QVERIFY(Find<QWidget>("AnimationScales")->isHidden());
}

// One row per form of the command line; the columns hold the expected window title, the edition's
// data folder name, the Software value stamped in its project, two captions, whether the design
// controls show, the default label size and the preview image height.
void TestStartup::editions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("software");
    QTest::addColumn<QString>("settingsTitle");
    QTest::addColumn<QString>("changeCaption");
    QTest::addColumn<bool>("design");
    QTest::addColumn<QString>("labelSize");
    QTest::addColumn<int>("imageHeight");

    const QString title = QStringLiteral("Этикетирование: Люмора");
    // "-0" is the only row with design false: the plain captions, the Vagora folder, 30x58 labels
    // and a 120-pixel image.
    QTest::newRow("-0") << QStringList{"-0"} << title + " (v1.2.0.9)"
                        << "Vagora"
                        << "0"
                        << "Настройка шаблонов этикеток"
                        << "Изменить" << false << "30x58" << 120;
    QTest::newRow("-1") << QStringList{"-1"} << title + ". Дизайн (v1.2.0.9)"
                        << "LumoraDesign"
                        << "1"
                        << "Редактирование шаблонов этикеток"
                        << "Редактировать" << true << "40x58" << 160;
    QTest::newRow("-2") << QStringList{"-2"} << title + ". Дизайн + Интеграция (v1.2.0.9)"
                        << "LumoraDesignIntegration"
                        << "2"
                        << "Редактирование шаблонов этикеток"
                        << "Редактировать" << true << "40x58" << 160;
    // No argument gives the same edition as "-2"; the "-D" row shows that a following "-0" does
    // not select the plain edition.
    QTest::newRow("no argument") << QStringList{} << title + ". Дизайн + Интеграция (v1.2.0.9)"
                                 << "LumoraDesignIntegration"
                                 << "2"
                                 << "Редактирование шаблонов этикеток"
                                 << "Редактировать" << true << "40x58" << 160;
    QTest::newRow("-D") << QStringList{"-D", "-0"} << title + ". Дизайн + Интеграция (v1.2.0.9)"
                        << "LumoraDesignIntegration"
                        << "2"
                        << "Редактирование шаблонов этикеток"
                        << "Редактировать" << true << "40x58" << 160;
}

// Starts the window with each row's arguments and checks that the edition shows in the title, the
// data folder, the project's Software stamp and the template-settings panels.
void TestStartup::editions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(QString, software);
    QFETCH(QString, settingsTitle);
    QFETCH(QString, changeCaption);
    QFETCH(bool, design);
    QFETCH(QString, labelSize);
    QFETCH(int, imageHeight);

    TMainForm *form = StartWindow(arguments);
    QCOMPARE(form->windowTitle(), title);
    // The data folder must be the edition's own folder, as built by the base helper DataFolder
    // from the row's folder name.
    QCOMPARE(form->Paths().dataFolder, DataFolder(folder));
    // The working project is the edition's empty template, stamped with the edition.
    QCOMPARE(QueryProject(DataFolder(folder) + "Data.mdb",
                          "select Value from System where Name = 'Software'"),
             software);
    QCOMPARE(Find<QLabel>("PanelTemplatesSettingsTitle")->text(), settingsTitle);
    for (const char *name : {"ButtonChangeMainLabel", "ButtonChangeTotalLabel"}) {
        QCOMPARE(Find<QPushButton>(name)->text(), changeCaption);
        // Bold captions go with the design editions only.
        QCOMPARE(Find<QPushButton>(name)->font().bold(), design);
    }
    // The "Plus" panels are visible only in design editions and the plain panels only in the plain
    // one; each name is reported when its state is wrong.
    for (const char *name :
         {"PanelTemplatesSettingsMainPlus", "PanelTemplatesSettingsTotalPlus", "PanelNoPrintPlus"})
        QVERIFY2(Find<QWidget>(name)->isHidden() == !design, name);
    for (const char *name : {"PanelTemplatesSettingsMain", "PanelTemplatesSettingsTotal",
                             "PanelTemplatesSettingsMainTitle", "PanelTemplatesSettingsTotalTitle"})
        QVERIFY2(Find<QWidget>(name)->isHidden() == design, name);
    QVERIFY(!Find<QWidget>("PanelLabelSize")->isHidden());
    // A project without goods: template 1 of each block, the edition's default size.
    QCOMPARE(Find<QComboBox>("ComboLabelSize")->currentText(), labelSize);
    QVERIFY(Find<QPushButton>("ButtonMainLabel1")->isChecked());
    QVERIFY(Find<QPushButton>("ButtonTotalLabel1")->isChecked());
    QVERIFY(!Find<QPushButton>("ButtonMainLabelOff")->isChecked());
    // Each image panel is its image height plus 10: 130 pixels for "-0", 170 for the other rows.
    QCOMPARE(Find<QWidget>("PanelMainImage")->height(), imageHeight + 10);
    QCOMPARE(Find<QWidget>("PanelTotalImage")->height(), imageHeight + 10);
}

// On an account with no project the window opens on the labels page with the goods and scales
// controls off, and the presentation is offered once, one second after the first showing.
void TestStartup::firstStartOnCleanAccount()
{
    // Set before StartWindow so that this window makes the offer.
    m_offerPresentation = true;
    // Created before the window, so the timers the window starts are driven by clock.Advance below
    // and no real time passes.
    ManualClock clock;
    TMainForm *form = StartWindow();
    // Attached after the start, so only requests made from this point on are counted.
    QSignalSpy presentation(form, &TMainForm::PresentationRequested);
    QCOMPARE(form->Pages()->currentWidget()->objectName(), QStringLiteral("SheetLabels"));
    QVERIFY(!Find<QPushButton>("ButtonLabelSize")->isHidden());
    // No goods: the goods controls are off and the button column hidden.
    for (const char *name : {"GridGoods", "EditSearch", "ComboSearch", "ButtonGoodsDelete",
                             "ButtonGoodsCopy", "ButtonGoodsExportExcel"})
        QVERIFY2(!Find<QWidget>(name)->isEnabled(), name);
    QVERIFY(Find<QTableView>("GridGoods")->isColumnHidden(GoodsPage::kButtonColumn));
    QCOMPARE(Find<QTableView>("GridGoods")->model()->rowCount(), 0);
    // The empty template has no scales.
    QVERIFY(!Find<QWidget>("GridScales")->isEnabled());
    QVERIFY(!Find<QWidget>("ButtonScalesDelete")->isEnabled());
    QVERIFY(!Find<QWidget>("ButtonScalesCheck")->isEnabled());

    // A second after the first showing the presentation is offered.
    QCOMPARE(TakeMessages().size(), 0);
    // The queued Yes answers the offer when it comes, so no modal box blocks the test, and the
    // answer leads to one PresentationRequested.
    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Example: 999 ms after showing there is no message; 1 ms more reaches the full second and
    // exactly one message appears.
    clock.Advance(999);
    QCOMPARE(Dialogs::Messages().size(), 0);
    clock.Advance(1);
    QCOMPARE(Dialogs::Messages().size(), 1);
    // TakeMessages removes the record, so the later check for a second offer starts from an empty
    // list.
    const Dialogs::MessageRecord offer = TakeMessages().first();
    QCOMPARE(offer.text, QStringLiteral("Просмотреть презентацию программы?"));
    QCOMPARE(offer.caption, QStringLiteral("Ознакомление с программой"));
    QCOMPARE(offer.icon, Dialogs::Icon::Question);
    QCOMPARE(offer.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(presentation.count(), 1);

    // Shown again: no second offer.
    form->hide();
    form->show();
    clock.Advance(5000);
    QCOMPARE(TakeMessages().size(), 0);
    // The first showing stays marked as done after the second one.
    QVERIFY(form->FirstShowDone());
}

// With goods in the project the window opens on the scales page with the goods controls enabled,
// and no presentation is offered even though the flag is on.
void TestStartup::startWithGoodsOpensScalesPage()
{
    // Puts a demo project in the edition's folder before the window starts, so the start loads its
    // goods.
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    m_offerPresentation = true;
    ManualClock clock;
    TMainForm *form = StartWindow({QStringLiteral("-2")});
    // A start with this project records no message.
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(form->Pages()->currentWidget()->objectName(), QStringLiteral("SheetScales"));
    QVERIFY(Find<QPushButton>("ButtonLabelSize")->isHidden());
    auto *grid = Find<QTableView>("GridGoods");
    QVERIFY(grid->model()->rowCount() > 0);
    QVERIFY(!grid->isColumnHidden(GoodsPage::kButtonColumn));
    // The first row is current after the start.
    QCOMPARE(grid->currentIndex().row(), 0);
    for (const char *name : {"GridGoods", "EditSearch", "ComboSearch", "ButtonGoodsDelete",
                             "ButtonGoodsCopy", "ButtonGoodsExportExcel"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);
    // The goods in the grid are the table's rows in key order.
    QCOMPARE(grid->model()->index(0, 0).data().toString(),
             QueryProject(form->Paths().projectDatabasePath, "select PLU from Goods order by ID"));

    // A project with goods is offered no presentation.
    form->show();
    clock.Advance(5000);
    QCOMPARE(TakeMessages().size(), 0);
    QVERIFY(form->FirstShowDone());
}

// A Driver.ini pointing to other folders is replaced while the window runs and put back when it
// closes, keeping its lines and appending four more.
void TestStartup::foreignEtikonRestoredAtClose()
{
    const QString driverFolder = Home() + QStringLiteral("/data/Tarvik/Ondrel/");
    QVERIFY(QDir().mkpath(driverFolder));
    const QString driverIni = driverFolder + QStringLiteral("Driver.ini");
    {
        QFile file(driverIni);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written with CRLF line endings; every comparison below expects them kept.
        file.write("[Settings]\r\nEtikon=/opt/other/Etikon\r\nAppFolder=/opt/other/driver/\r\n"
                   "LCID=409\r\n");
    }
    TMainForm *form = StartWindow();
    // Read while the window is open: Etikon points under the test binary's folder and AppFolder at
    // the driver folder itself.
    const QString running = ReadText(driverIni);
    QVERIFY2(running.contains(QStringLiteral("Etikon=") + QCoreApplication::applicationDirPath()
                              + QStringLiteral("/Etikon/Etikon\r\n")),
             qPrintable(running));
    QVERIFY(running.contains(QStringLiteral("AppFolder=") + driverFolder + QStringLiteral("\r\n")));

    // Closing writes the file back: the four original lines in their order, then Mode, Logging,
    // ConnectTimeout and WaitComTimeout, all ending in CRLF.
    form->close();
    QCOMPARE(ReadText(driverIni),
             QStringLiteral(
                 "[Settings]\r\nEtikon=/opt/other/Etikon\r\nAppFolder=/opt/other/driver/\r\n"
                 "LCID=409\r\nMode=0\r\nLogging=1\r\nConnectTimeout=0\r\nWaitComTimeout=100\r\n"));
}

// QTEST_MAIN, not the GUI-less form, since these tests build widgets.
QTEST_MAIN(TestStartup)
#include "TestStartup.moc"

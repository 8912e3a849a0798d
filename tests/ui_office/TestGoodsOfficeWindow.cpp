// The goods page's "Импорт" → "из Excel" / "из CSV" and "Экспорт" → "в Excel"
// / "в CSV" / "в Word" / "Образцы этикеток (PDF)" in the real window, with the dialogs, the layout
// window and the desktop's opener answered by the test; written files are
// read back by openpyxl, python-docx, and pdftoppm with zbarimg.
#include "ManualClock.h"
#include "WindowTestBase.h"

#include "goods/OfficePython.h"
#include "project/ProjectOpening.h"
#include "ui/BusyState.h"
#include "ui/DesktopOpener.h"
#include "ui/TGoodsFormatForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kEdition = QStringLiteral("LumoraDesignIntegration");
const QString kImportCaption = QStringLiteral("Ошибка импорта данных из Excel");

// Every column of every good, in ID order: "row for row as before".
const QString kAllGoods = QStringLiteral(
    "select group_concat(line, char(10)) from (select quote(ID) || quote(Code) || quote(PLU) || "
    "quote(Name) || quote(VisibleName) || quote(Ingredients) || quote(VisibleIngredients) || "
    "quote(Price) || quote(ShelfLife) || quote(MainLabelFormatNumber) || "
    "quote(TotalLabelFormatNumber) || quote(NameTextAlignmentID) || quote(BarcodePrefix) as line "
    "from Goods order by ID)");

// Every EAN-13 code a scanner finds on the pages of pdf.
QStringList ScanBarcodes(const QString &pdf)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QTemporaryDir pictures;
    if (pdftoppm.isEmpty() || zbarimg.isEmpty()
        || QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("203.2"),
                                        QStringLiteral("-gray"), pdf,
                                        pictures.filePath(QStringLiteral("page"))})
               != 0)
        return {};
    QStringList codes;
    for (const QString &file : QDir(pictures.path()).entryList({QStringLiteral("page-*.pgm")})) {
        QProcess reader;
        reader.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                               QStringLiteral("-Sdisable"), QStringLiteral("-Sean13.enable"),
                               pictures.filePath(file)});
        reader.waitForFinished(60000);
        codes += QString::fromLatin1(reader.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return codes;
}

} // namespace

class TestGoodsOfficeWindow : public WindowTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importReplacesWholeCatalogue();
    void importTakesChosenLabelHeight();
    void layoutWindow_data();
    void layoutWindow();
    void layoutWindowKeepsItsTick();
    void importDialogFolder();
    void failedImportKeepsCatalogue_data();
    void failedImportKeepsCatalogue();
    void importDroppedWhenProjectReplaced();
    void controlsOffWhileRunning_data();
    void controlsOffWhileRunning();
    void exportFollowsList_data();
    void exportFollowsList();
    void exportFailures_data();
    void exportFailures();
    void csvMenus();
    void csvImport();
    void csvExport();
    void ownWritesNeedNoSecondCheck_data();
    void ownWritesNeedNoSecondCheck();

private:
    QString Project() const { return DataFolder(kEdition) + QStringLiteral("Data.mdb"); }
    QString Sheet(const QString &name) const { return m_sheets.filePath(name); }
    void Start(const QStringList &setup = {},
               const QString &image = QStringLiteral("DemoDevaDaruDudozev"));
    QStringList Plus() const;
    QStringList GridPlus() const;
    void Trigger(const QString &action);
    void VerifyControlsBack();
    void VerifyGoodFileImported();

    QTemporaryDir m_sheets;
    std::unique_ptr<ManualClock> m_clock;
};

void TestGoodsOfficeWindow::initTestCase()
{
    QVERIFY(m_sheets.isValid());
    // The goods of "good.xlsx" as a till writes them: Windows-1251, a quoted
    // line break in the name, a decimal comma.
    QFile csv(Sheet(QStringLiteral("good.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("PLU;\xC8\xEC\xFF;;;;;\r\n"
              "25;\"\xD1\xFB\xF0\r\n\xF0\xEE\xF1\xF1\xE8\xE9\xF1\xEA\xE8\xE9\";;318,5;;;\r\n"
              "7;\xCC\xEE\xEB\xEE\xEA\xEE;;1;;;\r\n26;x;;2;;2;5\r\n");
    csv.close();
    QFile quote(Sheet(QStringLiteral("quote.csv")));
    QVERIFY(quote.open(QIODevice::WriteOnly));
    quote.write("PLU;A;B;C;D;E;F\n1;\"x\"y;;;;;\n");
    quote.close();
    QByteArray output;
    QVERIFY2(RunOfficePython(QStringLiteral("make_import_sheets.py"), {m_sheets.path()}, &output),
             output.constData());
    // Not a workbook at all, whatever its name says.
    QFile damaged(Sheet(QStringLiteral("damaged.xlsx")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("PLU;Name\n1;Сыр\n");
    // An .xls on which FreeXL overruns a buffer: its reader process takes the fault.
    QVERIFY(QFile::copy(qEnvironmentVariable("LUMORA_SOURCE_DIR")
                            + QStringLiteral("/tests/goods/xls-library-faults/"
                                             "crash-43d7aef9e498e932ee41f8500b40375064f5e6ff"),
                        Sheet(QStringLiteral("overrun.xls"))));
}

void TestGoodsOfficeWindow::init()
{
    InitAccount();
    m_clock = std::make_unique<ManualClock>();
    TGoodsFormatForm::SetTestVisit({});
    DesktopOpener::Reset();
}

void TestGoodsOfficeWindow::cleanup()
{
    CleanupWindow();
    TGoodsFormatForm::SetTestVisit({});
    DesktopOpener::Reset();
    m_clock.reset();
    qunsetenv("TMPDIR");
}

// A stored project (by default the demonstration one: seven goods, PLU 1 to
// 7, on keys 1 to 7), changed by the statements given, in the window on the
// goods page.
void TestGoodsOfficeWindow::Start(const QStringList &setup, const QString &image)
{
    PutProject(image, kEdition);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(Project());
        QVERIFY(db.open());
        for (const QString &sql : setup) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    TMainForm *form = StartWindow();
    form->resize(900, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->Pages()->setCurrentWidget(form->SheetGoods());
    m_clock->Advance(2000);
    TakeMessages();
}

QStringList TestGoodsOfficeWindow::Plus() const
{
    return QueryProject(Project(), QStringLiteral("select group_concat(PLU, ' ') from "
                                                  "(select PLU from Goods order by PLU)"))
        .split(QLatin1Char(' '));
}

QStringList TestGoodsOfficeWindow::GridPlus() const
{
    QAbstractItemModel *model = Find<QTableView>("GridGoods")->model();
    QStringList plus;
    for (int row = 0; row < model->rowCount(); ++row)
        plus << model->index(row, 0).data().toString();
    return plus;
}

void TestGoodsOfficeWindow::Trigger(const QString &action)
{
    QAction *found = Find<QAction>(qPrintable(action));
    QVERIFY(found);
    found->trigger();
    QVERIFY(WaitForWork());
}

void TestGoodsOfficeWindow::VerifyControlsBack()
{
    for (const char *name : {"ButtonGoodsAdd", "ButtonGoodsImportExcel", "ButtonGoodsExportExcel",
                             "ButtonGoodsCopy", "ButtonGoodsDelete", "GridGoods", "EditSearch"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);
    QVERIFY(Form()->Pages()->isEnabled());
    QVERIFY(!Form()->Busy().IsBusy());
}

// The goods of "good.xlsx" (and "good.csv") replaced the catalogue; the
// search was cleared and the list shows them all.
void TestGoodsOfficeWindow::VerifyGoodFileImported()
{
    QCOMPARE(Plus(), (QStringList{"7", "25", "26"}));
    QCOMPARE(QueryProject(Project(), QStringLiteral("select Name || '/' || VisibleName || '/' || "
                                                    "Price from Goods where PLU = 25")),
             QStringLiteral("Сыр|российский/Сыр российский/318") + QLocale().decimalPoint()
                 + QStringLiteral("50"));
    QVERIFY(Find<QLineEdit>("EditSearch")->text().isEmpty());
    QCOMPARE(GridPlus(), (QStringList{"7", "25", "26"}));
}

void TestGoodsOfficeWindow::importReplacesWholeCatalogue()
{
    Start();
    // A search narrows the list to one good; the import still replaces all seven.
    Find<QLineEdit>("EditSearch")->setText(QStringLiteral("Сыр"));
    QCOMPARE(GridPlus(), QStringList{"2"});
    Dialogs::QueueFileName(Sheet(QStringLiteral("good.xlsx")));
    Trigger(QStringLiteral("Excel1"));
    QCOMPARE(TakeMessages().size(), 0);

    VerifyGoodFileImported();
    // The first good is current.
    QCOMPARE(Find<QTableView>("GridGoods")->currentIndex().row(), 0);
    VerifyControlsBack();

    // Keys point at goods by ID: key 7 now holds the imported PLU 7, key 1 nothing.
    Form()->Pages()->setCurrentWidget(Form()->SheetKeys());
    auto keyName = [this](int key) {
        QWidget *frame =
            Form()->SheetKeys()->findChild<QWidget *>(QStringLiteral("KeyFrame%1").arg(key));
        return frame ? frame->findChild<QComboBox *>(QStringLiteral("ComboName")) : nullptr;
    };
    QVERIFY(keyName(7) && keyName(1));
    QCOMPARE(keyName(7)->currentText(), QStringLiteral("Молоко"));
    QCOMPARE(keyName(1)->currentIndex(), -1);
    QVERIFY(keyName(7)->findText(QStringLiteral("Сыр российский")) >= 0);
    QCOMPARE(keyName(7)->findText(QStringLiteral("Сыр Российский")), -1);

    // A sheet of titles only empties the catalogue.
    Form()->Pages()->setCurrentWidget(Form()->SheetGoods());
    Dialogs::QueueFileName(Sheet(QStringLiteral("titles_only.xlsx")));
    Trigger(QStringLiteral("Excel1"));
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(QueryProject(Project(), QStringLiteral("select count(*) from Goods")),
             QStringLiteral("0"));
    QCOMPARE(GridPlus(), QStringList());
    for (const char *name :
         {"ButtonGoodsCopy", "ButtonGoodsDelete", "ButtonGoodsExportExcel", "GridGoods"})
        QVERIFY2(!Find<QWidget>(name)->isEnabled(), name);
    for (const char *name : {"ButtonGoodsAdd", "ButtonGoodsImportExcel"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);
}

// The templates are those of the label size chosen on the labels page.
void TestGoodsOfficeWindow::importTakesChosenLabelHeight()
{
    // The empty project holds all five templates of each size: main 9 to 13
    // and total 24 to 28 at 40 mm.
    Start({}, QStringLiteral("DevaDaruDudozev"));
    Find<QComboBox>("ComboLabelSize")->setCurrentIndex(1); // 40x58
    Dialogs::QueueFileName(Sheet(QStringLiteral("good.xlsx")));
    Trigger(QStringLiteral("Excel1"));
    QCOMPARE(TakeMessages().size(), 0);
    // PLU 26 asked for templates 2 and 5, PLU 7 for none (so 1 and 1).
    QCOMPARE(QueryProject(Project(),
                          QStringLiteral("select group_concat(PLU || ':' || MainLabelFormatNumber "
                                         "|| '/' || TotalLabelFormatNumber, ' ') from Goods")),
             QStringLiteral("7:9/24 25:9/24 26:10/28"));
    QCOMPARE(GridPlus(), (QStringList{"7", "25", "26"}));
    VerifyControlsBack();
}

void TestGoodsOfficeWindow::layoutWindow_data()
{
    QTest::addColumn<QString>("setup"); // the HideGoodsFormatWindow row
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("stored");

    const QString set =
        QStringLiteral("update Settings set Value = %1 where Name = 'HideGoodsFormatWindow'");
    const QString none =
        QStringLiteral("delete from Settings where Name = 'HideGoodsFormatWindow'");
    QTest::newRow("0, closed") << set.arg("'0'") << false << true << "0";
    QTest::newRow("0, ticked") << set.arg("'0'") << true << true << "1";
    QTest::newRow("empty, ticked") << set.arg("''") << true << true << "1";
    QTest::newRow("NULL, closed") << set.arg("NULL") << false << true << "";
    QTest::newRow("other value, ticked") << set.arg("'2'") << true << true << "1";
    QTest::newRow("no row, ticked") << none << true << true << "<none>";
    QTest::newRow("1") << set.arg("'1'") << true << false << "1";
}

// The layout window before the file dialog, driven through its own controls.
void TestGoodsOfficeWindow::layoutWindow()
{
    QFETCH(QString, setup);
    QFETCH(bool, tick);
    QFETCH(bool, shown);
    QFETCH(QString, stored);
    Start({setup});
    int showings = 0;
    bool fileDialogBefore = false;
    TGoodsFormatForm::SetTestVisit([&](TGoodsFormatForm &form) {
        ++showings;
        fileDialogBefore = !Dialogs::FileDialogs().isEmpty();
        QVERIFY(form.isVisible());
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!form.findChild<QWidget *>(QStringLiteral("PanelGoodsFormatCaption"))->isVisible());
        auto *check = form.findChild<QCheckBox *>(QStringLiteral("CheckGoodsFormatDontShow"));
        QCOMPARE(check->text(), QStringLiteral("Не показывать больше это окно"));
        if (tick)
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        auto *close = form.findChild<QPushButton *>(QStringLiteral("ButtonGoodsFormatClose"));
        QCOMPARE(close->text(), QStringLiteral("Закрыть"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    });
    Trigger(QStringLiteral("Excel1")); // the file dialog is cancelled
    QCOMPARE(showings, shown ? 1 : 0);
    QVERIFY(!fileDialogBefore);
    QCOMPARE(Dialogs::FileDialogs().size(), 1);
    QCOMPARE(QueryProject(
                 Project(),
                 QStringLiteral("select Value from Settings where Name = 'HideGoodsFormatWindow'")),
             stored);
    // Cancelled: nothing else changed, nothing was said.
    QCOMPARE(Plus(), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    QCOMPARE(TakeMessages().size(), 0);
    VerifyControlsBack();
}

// One window for the run: a tick given once is still there next time (here
// the project has no row to keep it in, so the window comes again).
void TestGoodsOfficeWindow::layoutWindowKeepsItsTick()
{
    Start({QStringLiteral("delete from Settings where Name = 'HideGoodsFormatWindow'")});
    QList<bool> ticked;
    TGoodsFormatForm::SetTestVisit([&](TGoodsFormatForm &form) {
        auto *check = form.findChild<QCheckBox *>(QStringLiteral("CheckGoodsFormatDontShow"));
        ticked << check->isChecked();
        if (!check->isChecked())
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    });
    Trigger(QStringLiteral("Excel1"));
    Trigger(QStringLiteral("Excel1"));
    QCOMPARE(ticked, (QList<bool>{false, true}));
    QCOMPARE(Form()->findChildren<TGoodsFormatForm *>().size(), 1);
}

// The first import on a machine starts in the documents folder and clears
// FirstStart; later ones start where the last file was chosen.
void TestGoodsOfficeWindow::importDialogFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    Start();
    // A project opened elsewhere moved the dialogs' folder away from the documents.
    Dialogs::QueueFileName(Sheet(QStringLiteral("none.mdb")));
    Dialogs::OpenFileName(nullptr, QStringLiteral("t"), QStringLiteral("*"), QString());

    Dialogs::QueueFileName(Sheet(QStringLiteral("good.xlsx")));
    Trigger(QStringLiteral("Excel1"));
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(Dialogs::FileDialogs().size(), 2);
    const Dialogs::FileRecord first = Dialogs::FileDialogs().at(1);
    QCOMPARE(first.title, QStringLiteral("Открыть файл Excel"));
    QVERIFY(!first.save);
    QVERIFY(first.filter.contains(QStringLiteral("*.xlsx"))
            && first.filter.contains(QStringLiteral("*.xls")));
    QCOMPARE(first.folder, documents);
    QSettings ini(DataFolder(kEdition) + QStringLiteral("Vagora.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Settings/FirstStart")).toString(), QStringLiteral("0"));

    Trigger(QStringLiteral("Excel1"));
    QCOMPARE(Dialogs::FileDialogs().size(), 3);
    QCOMPARE(Dialogs::FileDialogs().at(2).folder, m_sheets.path());
}

void TestGoodsOfficeWindow::failedImportKeepsCatalogue_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("named"); // what the message must name

    QTest::newRow("negative price")
        << "negative_price.xlsx" << QString() << "Строка 15, столбец E: ";
    QTest::newRow("price too high")
        << "price_too_high.xlsx" << QString() << "Строка 2, столбец D: ";
    QTest::newRow("PLU exhausted") << "plu_exhausted.xlsx" << QString() << "Строка 15, столбец B: ";
    QTest::newRow("six columns") << "few_columns.xlsx" << QString() << "few_columns.xlsx";
    QTest::newRow("not a workbook") << "damaged.xlsx" << QString() << "damaged.xlsx";
    QTest::newRow("gone") << "gone.xlsx" << QString() << "gone.xlsx";
    QTest::newRow("xls that breaks its reader")
        << "overrun.xls" << QString() << "overrun.xls\" повреждён";
    QTest::newRow("database refuses")
        << "write_fails.xlsx"
        << "create trigger refuse before insert on Goods when new.Name = 'boom' "
           "begin select raise(abort, 'no boom here'); end"
        << "no boom here";
}

// Each failure leaves every good as it was and says why.
void TestGoodsOfficeWindow::failedImportKeepsCatalogue()
{
    QFETCH(QString, sheet);
    QFETCH(QString, setup);
    QFETCH(QString, named);
    Start(setup.isEmpty() ? QStringList() : QStringList{setup});
    const QString before = QueryProject(Project(), kAllGoods);
    QVERIFY(before.count(QLatin1Char('\n')) == 6);
    Dialogs::QueueFileName(Sheet(sheet));
    Trigger(QStringLiteral("Excel1"));
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).caption, kImportCaption);
    QCOMPARE(messages.at(0).icon, Dialogs::Icon::Error);
    QVERIFY2(messages.at(0).text.contains(named), qPrintable(messages.at(0).text));
    QCOMPARE(QueryProject(Project(), kAllGoods), before);
    QCOMPARE(GridPlus(), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    VerifyControlsBack();
}

// Another project loaded while the sheet is read: the result is dropped.
void TestGoodsOfficeWindow::importDroppedWhenProjectReplaced()
{
    Start();
    const QString before = QueryProject(Project(), kAllGoods);
    bool reloaded = false;
    int loaded = 1;
    connect(&Form()->Busy(), &BusyState::BusyChanged, this, [&](bool busy) {
        if (busy && !reloaded) {
            reloaded = true;
            // Runs inside the wait for the reader, before its result is written.
            QMetaObject::invokeMethod(
                this,
                [this, &loaded] {
                    Form()->LoadProjectIntoWindow([&loaded](int result) { loaded = result; });
                },
                Qt::QueuedConnection);
        }
    });
    Dialogs::QueueFileName(Sheet(QStringLiteral("good.xlsx")));
    Trigger(QStringLiteral("Excel1"));
    QVERIFY(reloaded);
    FinishLoad();
    QCOMPARE(loaded, 0);
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(QueryProject(Project(), kAllGoods), before);
    QCOMPARE(GridPlus(), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    VerifyControlsBack();
}

void TestGoodsOfficeWindow::controlsOffWhileRunning_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file"); // the name the file dialog answers
    QTest::newRow("import") << "Excel1"
                            << "good.xlsx";
    QTest::newRow("import from CSV") << "ImportCsv"
                                     << "good.csv";
    QTest::newRow("export to Excel") << "ExportExcel" << QString();
    QTest::newRow("export to CSV") << "ExportCsv"
                                   << "written.csv";
    QTest::newRow("export to Word") << "ExportWord" << QString();
    QTest::newRow("label proofs") << "ExportLabelProofs" << QString();
}

// While the work runs the goods controls, "Добавить" and "Импорт" are off
// (besides the window's busy lock) and the window still answers; the controls
// come back afterwards.
void TestGoodsOfficeWindow::controlsOffWhileRunning()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    Start();
    const QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const char *const names[] = {
        "ButtonGoodsAdd",  "ButtonGoodsImportExcel", "ButtonGoodsExportExcel",
        "ButtonGoodsCopy", "ButtonGoodsDelete",      "GridGoods",
        "EditSearch"};
    QStringList onWhileBusy;
    int busyTimes = 0;
    bool servedWhileBusy = false;
    connect(&Form()->Busy(), &BusyState::BusyChanged, this, [&](bool busy) {
        if (!busy)
            return;
        ++busyTimes;
        // The window keeps handling events while the file is read or written.
        QMetaObject::invokeMethod(
            this, [&] { servedWhileBusy = Form()->Busy().IsBusy(); }, Qt::QueuedConnection);
        for (const char *name : names) {
            if (Find<QWidget>(name)->isEnabledTo(Form()->SheetGoods()))
                onWhileBusy << QString::fromLatin1(name);
        }
    });
    if (!file.isEmpty())
        Dialogs::QueueFileName(Sheet(file));
    Trigger(action);
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(busyTimes, 1);
    QCOMPARE(onWhileBusy, QStringList());
    QVERIFY(servedWhileBusy);
    VerifyControlsBack();
}

void TestGoodsOfficeWindow::exportFollowsList_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("keys64");
    QTest::newRow("Excel") << "ExportExcel" << false;
    QTest::newRow("Word, 8 keys") << "ExportWord" << false;
    QTest::newRow("Word, 64 keys") << "ExportWord" << true;
    QTest::newRow("label proofs") << "ExportLabelProofs" << false;
}

// The export holds the goods the grid shows, in its order, written to a new
// file in the temporary folder that the desktop's program opens; the current
// good stays current.
void TestGoodsOfficeWindow::exportFollowsList()
{
    QFETCH(QString, action);
    QFETCH(bool, keys64);
    // Good 3 also sits on key 25 of the 64-key keyboard.
    Start({QStringLiteral("update Keypad set GoodsID = 3 where Key = 25")});
    const QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    if (keys64) {
        Form()->Pages()->setCurrentWidget(Form()->SheetKeys());
        QTest::mouseClick(
            Form()->SheetKeys()->findChild<QRadioButton *>(QStringLiteral("RadioKeys64")),
            Qt::LeftButton);
        Form()->Pages()->setCurrentWidget(Form()->SheetGoods());
    }
    // Names with "С": PLUs 1, 2, 5, 6 (and maybe others); PLU descending.
    Find<QLineEdit>("EditSearch")->setText(QStringLiteral("с"));
    QHeaderView *titles = Find<QTableView>("GridGoods")->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
    const QStringList shown = GridPlus();
    QVERIFY(shown.size() >= 2 && shown.size() < 7);
    QVERIFY(shown.first().toInt() > shown.last().toInt());
    auto *grid = Find<QTableView>("GridGoods");
    grid->setCurrentIndex(grid->model()->index(1, 1));

    Trigger(action);
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(DesktopOpener::Opened().size(), 1);
    const QFileInfo written(DesktopOpener::Opened().at(0).toLocalFile());
    QCOMPARE(written.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{written.fileName()});
    QCOMPARE(grid->currentIndex().row(), 1);
    VerifyControlsBack();

    QStringList exported;
    if (written.suffix() == QLatin1String("xlsx")) {
        const QJsonObject book = ReadOfficeFile(QStringLiteral("xlsx"), written.filePath());
        QCOMPARE(book.value(QStringLiteral("title")).toString(), QStringLiteral("Лист1"));
        for (const QJsonValue cell : book.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject c = cell.toObject();
            const QString ref = c.value(QStringLiteral("ref")).toString();
            if (ref.startsWith(QLatin1Char('A')) && ref != QLatin1String("A1"))
                exported << QString::number(c.value(QStringLiteral("value")).toInt());
        }
        QCOMPARE(book.value(QStringLiteral("active")).toString(),
                 QStringLiteral("A%1").arg(shown.size() + 2));
    } else if (written.suffix() == QLatin1String("pdf")) {
        // The demonstration templates' codes carry the PLU in digits 3 to 7;
        // the scanner's order is the page's, so both lists are compared sorted.
        for (const QString &code : ScanBarcodes(written.filePath()))
            exported << QString::number(code.mid(2, 5).toInt());
        exported.sort();
        QStringList sortedShown = shown;
        sortedShown.sort();
        QCOMPARE(exported, sortedShown);
        exported = shown;
    } else {
        QCOMPARE(written.suffix(), QStringLiteral("docx"));
        const QJsonObject document = ReadOfficeFile(QStringLiteral("docx"), written.filePath());
        const QJsonArray rows = document.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), shown.size() + 1);
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray cells = rows.at(r).toArray();
            auto text = [&cells](int column) {
                const QJsonObject cell = cells.at(column).toObject();
                return cell.value(QStringLiteral("paragraphs")).toArray().at(0).toString();
            };
            const QString plu = text(0);
            const QString keys = text(1);
            exported << plu;
            // The demonstration goods sit on the 8-key keyboard's key of their PLU.
            const QString expected =
                keys64 ? (plu == QLatin1String("3") ? QStringLiteral("25") : QString()) : plu;
            QCOMPARE(keys, expected);
        }
    }
    QCOMPARE(exported, shown);

    // A second export is a new file; the first stays for the program showing it.
    Trigger(action);
    QCOMPARE(DesktopOpener::Opened().size(), 2);
    QVERIFY(DesktopOpener::Opened().at(1) != DesktopOpener::Opened().at(0));
    QVERIFY(written.exists());
}

void TestGoodsOfficeWindow::exportFailures_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fault"); // "no program", "no folder", "goods unreadable"

    const QString excel = QStringLiteral("Ошибка экспорта данных в Excel");
    const QString word = QStringLiteral("Ошибка экспорта данных в Word");
    const QString proofs = QStringLiteral("Ошибка экспорта образцов этикеток");
    for (const char *fault : {"no program", "no folder", "goods unreadable"}) {
        QTest::addRow("Excel, %s", fault) << "ExportExcel" << excel << fault;
        QTest::addRow("Word, %s", fault) << "ExportWord" << word << fault;
        QTest::addRow("label proofs, %s", fault) << "ExportLabelProofs" << proofs << fault;
    }
}

// A failure is told with the path; no half file stays; the controls come back.
void TestGoodsOfficeWindow::exportFailures()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, fault);
    Start();
    const QTemporaryDir temp;
    const QString folder =
        fault == QLatin1String("no folder") ? temp.filePath(QStringLiteral("gone")) : temp.path();
    qputenv("TMPDIR", folder.toLocal8Bit());
    if (fault == QLatin1String("no program"))
        DesktopOpener::SetTestResult(false);
    if (fault == QLatin1String("goods unreadable")) {
        // The table goes away under the open window.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
        db.setDatabaseName(Project());
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("alter table Goods rename to GoodsGone")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));

    Trigger(action);
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).caption, caption);
    QCOMPARE(messages.at(0).icon, Dialogs::Icon::Error);
    QVERIFY2(messages.at(0).text.contains(folder), qPrintable(messages.at(0).text));
    const QStringList left = QDir(temp.path()).entryList(QDir::Files);
    if (fault == QLatin1String("no program")) {
        QCOMPARE(DesktopOpener::Opened().size(), 1);
        const QString path = DesktopOpener::Opened().at(0).toLocalFile();
        QVERIFY2(messages.at(0).text.contains(path), qPrintable(messages.at(0).text));
        QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
    } else {
        QCOMPARE(DesktopOpener::Opened().size(), 0);
        QCOMPARE(left, QStringList());
    }
    VerifyControlsBack();
}

// "из CSV" sits beside "из Excel", "в CSV" after "в Excel".
void TestGoodsOfficeWindow::csvMenus()
{
    Start();
    auto captions = [](QMenu *menu) {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text() + QLatin1Char('/') + action->objectName();
        return texts;
    };
    QCOMPARE(captions(Find<QMenu>("MenuImport")),
             (QStringList{"из Excel/Excel1", "из CSV/ImportCsv"}));
    QCOMPARE(captions(Find<QMenu>("MenuExport")),
             (QStringList{"в Excel/ExportExcel", "в CSV/ExportCsv", "в Word/ExportWord",
                          "Образцы этикеток (PDF)/ExportLabelProofs"}));
}

// "из CSV": the layout window and a dialog for CSV files, then the same
// import as from a workbook; a refusal names its cell under the CSV caption.
void TestGoodsOfficeWindow::csvImport()
{
    Start();
    Find<QLineEdit>("EditSearch")->setText(QStringLiteral("Сыр"));
    int showings = 0;
    TGoodsFormatForm::SetTestVisit([&](TGoodsFormatForm &) { ++showings; });
    Dialogs::QueueFileName(Sheet(QStringLiteral("good.csv")));
    Trigger(QStringLiteral("ImportCsv"));
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(showings, 1);
    const Dialogs::FileRecord dialog = Dialogs::FileDialogs().last();
    QCOMPARE(dialog.title, QStringLiteral("Открыть файл CSV"));
    QVERIFY(!dialog.save);
    QCOMPARE(dialog.filter, QStringLiteral("Файлы CSV (*.csv)"));
    VerifyGoodFileImported();
    VerifyControlsBack();

    const QString before = QueryProject(Project(), kAllGoods);
    Dialogs::QueueFileName(Sheet(QStringLiteral("quote.csv")));
    Trigger(QStringLiteral("ImportCsv"));
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).caption, QStringLiteral("Ошибка импорта данных из CSV"));
    QCOMPARE(messages.at(0).icon, Dialogs::Icon::Error);
    QVERIFY2(messages.at(0).text.startsWith(QStringLiteral("Строка 2, столбец B: ")),
             qPrintable(messages.at(0).text));
    QCOMPARE(QueryProject(Project(), kAllGoods), before);
    VerifyControlsBack();
}

// "в CSV" writes the goods the list shows, in its order, to the file chosen
// in a save dialog; a cancelled dialog writes nothing; a failure is told.
void TestGoodsOfficeWindow::csvExport()
{
    Start();
    Find<QLineEdit>("EditSearch")->setText(QStringLiteral("с"));
    const QStringList shown = GridPlus();
    QVERIFY(shown.size() >= 2 && shown.size() < 7);
    const QString target = Sheet(QStringLiteral("export.csv"));
    Dialogs::QueueFileName(target);
    Trigger(QStringLiteral("ExportCsv"));
    QCOMPARE(TakeMessages().size(), 0);
    const Dialogs::FileRecord dialog = Dialogs::FileDialogs().last();
    QVERIFY(dialog.save);
    QCOMPARE(dialog.title, QStringLiteral("Сохранить файл CSV"));
    QCOMPARE(dialog.filter, QStringLiteral("Файлы CSV (*.csv)"));
    QCOMPARE(DesktopOpener::Opened().size(), 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFPLU;"));
    QStringList exported;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            exported << QString::fromLatin1(lines.at(i).left(lines.at(i).indexOf(';')));
    }
    QCOMPARE(exported, shown);
    VerifyControlsBack();

    QVERIFY(QFile::remove(target));
    Trigger(QStringLiteral("ExportCsv")); // cancelled
    QVERIFY(!QFile::exists(target));
    QCOMPARE(TakeMessages().size(), 0);

    const QString nowhere = Sheet(QStringLiteral("gone/export.csv"));
    Dialogs::QueueFileName(nowhere);
    Trigger(QStringLiteral("ExportCsv"));
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).caption, QStringLiteral("Ошибка экспорта данных в CSV"));
    QVERIFY2(messages.at(0).text.contains(nowhere), qPrintable(messages.at(0).text));
    VerifyControlsBack();
}

// What the window and its workers write to a file that passed the check is
// not read whole again at the next open; a commit by anyone else is.
void TestGoodsOfficeWindow::ownWritesNeedNoSecondCheck_data()
{
    QTest::addColumn<QString>("action");
    // Another program: "before" or "after" the action commits to the file;
    // "renamed" puts a copy in its place while the window has it open.
    QTest::addColumn<QString>("foreign");
    QTest::addColumn<bool>("checkedAgain");
    const auto row = [](const char *name, const char *action, const char *foreign, bool again) {
        QTest::newRow(name) << QString::fromLatin1(action) << QString::fromLatin1(foreign) << again;
    };
    row("nothing written", "", "", false);
    row("import on a worker", "import", "", false);
    row("good deleted", "delete", "", false);
    row("import, then a delete", "import+delete", "", false);
    row("another program writes", "", "before", true);
    row("another program, then an import", "import", "before", true);
    row("a delete, then another program", "delete", "after", true);
    // The window's connection still has the old file: nothing it sees tells
    // of the change.
    row("another file renamed over it", "", "renamed", true);
    row("another file renamed over it, then a delete", "delete", "renamed", true);
}

void TestGoodsOfficeWindow::ownWritesNeedNoSecondCheck()
{
    QFETCH(QString, action);
    QFETCH(QString, foreign);
    QFETCH(bool, checkedAgain);
    Start();
    const auto foreignWrite = [this] {
        const QString name = QStringLiteral("another program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(Project());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("update Goods set Price = '7,00'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    if (foreign == QLatin1String("before"))
        foreignWrite();
    if (foreign == QLatin1String("renamed")) {
        const QString copy = Project() + QStringLiteral(".copy");
        QVERIFY(QFile::copy(Project(), copy));
        QVERIFY(
            ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(Project()).constData())
            == 0);
    }
    if (action.contains(QLatin1String("import"))) {
        Dialogs::QueueFileName(Sheet(QStringLiteral("good.csv")));
        Trigger(QStringLiteral("ImportCsv"));
        QCOMPARE(TakeMessages().size(), 0);
        QCOMPARE(Plus(), (QStringList{"7", "25", "26"}));
    }
    if (action.contains(QLatin1String("delete"))) {
        const int before = int(Plus().size());
        Dialogs::QueueAnswer(Dialogs::Answer::Yes);
        QTest::mouseClick(Find<QPushButton>("ButtonGoodsDelete"), Qt::LeftButton);
        QVERIFY(WaitForWork());
        QCOMPARE(TakeMessages().size(), 1);
        QCOMPARE(int(Plus().size()), before - 1);
    }
    if (foreign == QLatin1String("after"))
        foreignWrite();
    m_form.reset();

    const ProjectOpenResult reopened = OpenProject(Project());
    QVERIFY2(reopened.IsUsable(), qPrintable(reopened.message));
    QCOMPARE(reopened.checkedWhole, checkedAgain);
    // Whichever it was, the file is remembered once it was checked.
    QVERIFY(!OpenProject(Project()).checkedWhole);
}

QTEST_MAIN(TestGoodsOfficeWindow)
#include "TestGoodsOfficeWindow.moc"

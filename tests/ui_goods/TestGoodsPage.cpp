// The goods page driven through its real widgets: the typing rules of the
// panel's boxes and of the search box, saving with its messages, the lines of
// the name box, search and title clicks as the grid shows them, deletion, the
// panel's enabling and dragging, and a toolbar whose captions fit at 900 x 600.
#include "HeldWorker.h"
#include "ManualClock.h"
#include "WindowTestBase.h"

#include "goods/GoodsFixture.h"
#include "goods/GoodsView.h"
#include "goods/PriceText.h"
#include "ui/THelpForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>

namespace {

// Name of the edition folder every test here writes its project into; StartWithGoods joins it with
// "Data.mdb" for m_projectPath.
const QString kFolder = QStringLiteral("LumoraDesignIntegration");

// IDs 1 to 5 differ from the PLUs, so the grid's unsorted order 12,120,5,1200,7 follows ID, and
// the highest PLU, 1200, makes 1201 the PLU proposed for a new good. PLU 7 has no price, which
// puts it first when prices are sorted ascending.
const QList<FixtureGood> kGoods = {
    {1, 12, "Творог 9%", "молоко", "10,00", "5"},
    {2, 120, "Сыр 95", "молоко, соль", "9,00", "30"},
    {3, 5, "СЫРОК глазированный", QVariant(), "150,00", QVariant()},
    {4, 1200, "сырник", "творог", "9,00", "7"},
    {5, 7, "O'Brien's", QVariant(), QVariant(), "15"},
};

// "~" stands for the locale's decimal separator.
QString Local(QString text)
{
    // Under a comma locale "5~55" becomes "5,55", so the rows' expectations hold in any locale.
    return text.replace(QLatin1Char('~'), LocaleDecimalSeparator());
}

// A user's double click: press, release, then the double click.
void DoubleClick(QTableView *grid)
{
    // The point is the centre of the current cell, so a current index must have been set first, as
    // SelectGood does.
    const QPoint at = grid->visualRect(grid->currentIndex()).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Keys 1 and 2 hold goods 120 and 7; each good's ID is its PLU.
const QList<FixtureGood> kKeyGoods = {
    {7, 7, "O'Brien's", QVariant(), "5,00", "15"},
    {12, 12, "Творог 9%", "молоко", "10,00", "5"},
    {120, 120, "Сыр 95", "молоко, соль", "9,00", "30"},
};
// "insert or replace" overwrites any row the stored image already has for keys 1 and 2.
const QStringList kKeySql = {
    QStringLiteral("insert or replace into Keypad (Key, GoodsID) values (1, 120), (2, 7)")};
// Every good as "PLU:name", in ID order.
const QString kStoredGoods = QStringLiteral(
    "select group_concat(PLU || ':' || VisibleName) from (select * from Goods order by ID)");

// Runs one statement on a connection of the test's own, beside the window's.
bool Execute(const QString &path, const QString &sql)
{
    // The connection "beside" is removed again at the end, so the next call can add it anew; the
    // inner scope ends db before the removal.
    bool done = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("beside"));
        db.setDatabaseName(path);
        // Open and exec share one flag: either failing gives false, and a failed open skips the
        // statement.
        done = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("beside"));
    return done;
}

} // namespace

// QTest runs init before and cleanup after each slot; a slot with a _data twin runs once per row,
// reading that row through QFETCH.
class TestGoodsPage : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void save_data();
    void save();
    void nameLines();
    void nameLimitCountsCharacters();
    void searchAndTitles_data();
    void searchAndTitles();
    void searchEndsAndFieldChange();
    void remove_data();
    void remove();
    void refusedDeleteKeepsGoods();
    void panelStates();
    void panelDrag_data();
    void panelDrag();
    void toolbarFits();
    void savedGoodBecomesCurrent_data();
    void savedGoodBecomesCurrent();
    void rowButtonsNeedCurrentGood();
    void changedPanelAsksBeforeItIsLost_data();
    void changedPanelAsksBeforeItIsLost();
    void columnsShowWhole_data();
    void columnsShowWhole();
    void writesWhileWindowAnswers_data();
    void writesWhileWindowAnswers();
    void refusedSaveKeepsInput_data();
    void refusedSaveKeepsInput();
    void closeWaitsForWrite_data();
    void closeWaitsForWrite();

private:
    // The goods, then the statements, written into the project before the window opens it.
    void StartWithGoods(const QList<FixtureGood> &goods = kGoods, const QStringList &sql = {});
    QString GridPlus();
    void SelectGood(qint64 plu);
    // Opens the current good in the panel by its edit button.
    void EditCurrentGood();
    qint64 CurrentPlu();
    QString Stored(const QString &sql) { return QueryProject(m_projectPath, sql); }
    // Starts a save or a delete on the goods with keys (kKeyGoods): "add"
    // (PLU 8), "edit", "renumber" (to PLU 130) or "copy" of PLU 120, each
    // named "Кефир", or "delete" of PLU 120 (answered Да).
    void StartWrite(const QString &action);

    // Created fresh per test and moved on by hand (2000 ms once the window has started, 100 ms for
    // the search box's deferred refresh) instead of waiting on real time.
    std::unique_ptr<ManualClock> m_clock;
    // Set by StartWithGoods; Stored and Execute open this file on connections beside the window's
    // own.
    QString m_projectPath;
};

void TestGoodsPage::init()
{
    InitAccount();
    m_clock = std::make_unique<ManualClock>();
}

void TestGoodsPage::cleanup()
{
    CleanupWindow();
    m_clock.reset();
}

void TestGoodsPage::StartWithGoods(const QList<FixtureGood> &goods, const QStringList &sql)
{
    // The stored image is written first, then the fixture goods and statements go into that file
    // before StartWindow, so the window's first load already sees them.
    PutProject(QStringLiteral("DevaDaruDudozev"), kFolder);
    m_projectPath = DataFolder(kFolder) + QStringLiteral("Data.mdb");
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(m_projectPath);
        QVERIFY(db.open());
        QVERIFY(InsertGoods(db, goods));
        QSqlQuery query(db);
        for (const QString &statement : sql)
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        // The query is finished and the connection closed before removeDatabase, which otherwise
        // reports the connection as still in use.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    TMainForm *form = StartWindow();
    QVERIFY(form);
    // 900 x 600 is the smallest size that toolbarFits and columnsShowWhole check.
    form->resize(900, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->Pages()->setCurrentWidget(form->SheetGoods());
    m_clock->Advance(2000);
    // Drops what was shown while the window started, so each test's TakeMessages sees only its own
    // messages.
    TakeMessages();
}

QString TestGoodsPage::GridPlus()
{
    // Column 0 holds the PLU; with kGoods and no search or sort this gives "12,120,5,1200,7".
    QAbstractItemModel *model = Find<QTableView>("GridGoods")->model();
    QStringList plus;
    for (int row = 0; row < model->rowCount(); ++row)
        plus << model->index(row, 0).data().toString();
    return plus.join(QLatin1Char(','));
}

void TestGoodsPage::SelectGood(qint64 plu)
{
    auto *grid = Find<QTableView>("GridGoods");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, 0).data().toLongLong() == plu) {
            // The first row with that PLU becomes current, on column 1; with no such row the
            // helper fails the test through QFAIL.
            grid->setCurrentIndex(grid->model()->index(row, 1));
            return;
        }
    }
    QFAIL("good not in the grid");
}

void TestGoodsPage::EditCurrentGood()
{
    auto *grid = Find<QTableView>("GridGoods");
    // Column 5 is the edit-button column; the click lands at the centre of the current row's cell
    // there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->currentIndex().siblingAtColumn(5)).center());
    QVERIFY(Find<QWidget>("PanelAddGoods")->isVisible());
}

qint64 TestGoodsPage::CurrentPlu()
{
    const QModelIndex current = Find<QTableView>("GridGoods")->currentIndex();
    // -1 when nothing is current, as after a search that finds nothing.
    return current.isValid() ? current.siblingAtColumn(0).data().toLongLong() : -1;
}

void TestGoodsPage::typing_data()
{
    QTest::addColumn<QString>("box");
    // -1 clicks "Добавить" and types into a panel box; 0 and up pick that ComboSearch entry (0
    // PLU, 1 name, 3 price, 4 shelf life) before typing into EditSearch.
    QTest::addColumn<int>("searchField"); // for EditSearch
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");

    // "\b" in keys stands for Backspace. Examples: ".5" drops the separator typed first and gives
    // "5", "5.5.5" drops the second separator but keeps its digit, giving "5~55", and "5,559"
    // stops at two decimals.
    QTest::newRow("PLU digits only") << "PanelAddGoodsEditPlu" << -1 << "1"
                                     << "2a-3"
                                     << "123";
    QTest::newRow("PLU six digits") << "PanelAddGoodsEditPlu" << -1 << ""
                                    << "1234567"
                                    << "123456";
    QTest::newRow("shelf life digits") << "PanelAddGoodsEditShelfLife" << -1 << ""
                                       << "1a5x9"
                                       << "159";
    QTest::newRow("price point") << "PanelAddGoodsEditPrice" << -1 << ""
                                 << "5.5"
                                 << "5~5";
    QTest::newRow("price comma") << "PanelAddGoodsEditPrice" << -1 << ""
                                 << "5,5"
                                 << "5~5";
    QTest::newRow("price separator first") << "PanelAddGoodsEditPrice" << -1 << ""
                                           << ".5"
                                           << "5";
    QTest::newRow("price second separator") << "PanelAddGoodsEditPrice" << -1 << ""
                                            << "5.5.5"
                                            << "5~55";
    QTest::newRow("price third decimal") << "PanelAddGoodsEditPrice" << -1 << ""
                                         << "5,559"
                                         << "5~55";
    QTest::newRow("price seventh digit") << "PanelAddGoodsEditPrice" << -1 << ""
                                         << "1234567"
                                         << "123456";
    QTest::newRow("price letters and minus") << "PanelAddGoodsEditPrice" << -1 << ""
                                             << "-a1"
                                             << "1";
    QTest::newRow("price backspace") << "PanelAddGoodsEditPrice" << -1 << "12"
                                     << "\b3"
                                     << "13";
    QTest::newRow("search PLU digits") << "EditSearch" << 0 << ""
                                       << "1a2"
                                       << "12";
    QTest::newRow("search PLU length") << "EditSearch" << 0 << ""
                                       << "1234567"
                                       << "123456";
    QTest::newRow("search price point") << "EditSearch" << 3 << ""
                                        << "9."
                                        << "9~";
    QTest::newRow("search price letters") << "EditSearch" << 3 << ""
                                          << "1x0"
                                          << "10";
    QTest::newRow("search shelf life") << "EditSearch" << 4 << ""
                                       << "1a234"
                                       << "123";
    QTest::newRow("search name takes all") << "EditSearch" << 1 << ""
                                           << "Сыр 9%"
                                           << "Сыр 9%";
}

void TestGoodsPage::typing()
{
    QFETCH(QString, box);
    QFETCH(int, searchField);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);

    StartWithGoods();
    if (searchField >= 0)
        Find<QComboBox>("ComboSearch")->setCurrentIndex(searchField);
    else
        QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
    // Find takes a const char *, so the row's box name is passed as Latin-1 bytes.
    auto *edit = Find<QLineEdit>(box.toLatin1().constData());
    QVERIFY(edit->isEnabled() && edit->isVisible());
    // setText skips the key filter, so the starting text goes in as is; the cursor then moves to
    // its end, so "12" with Backspace and "3" gives "13".
    edit->setText(Local(before));
    edit->setCursorPosition(int(edit->text().size()));
    for (QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            TypeText(edit, QString(key));
    }
    QCOMPARE(edit->text(), Local(after));
}

void TestGoodsPage::save_data()
{
    // Each non-zero value is the PLU of a fixture good opened by double click.
    QTest::addColumn<qint64>("edited"); // 0: "Добавить"
    QTest::addColumn<QString>("plu");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shelfLife");
    // "ID|PLU|Code|Price|ShelfLife" stored, or "message|caption".
    QTest::addColumn<QString>("outcome");

    // Rows holding "~" expect a stored good; the others a message and caption, which save() tells
    // apart by the "~" and the single "|". In "add proposal" the PLU box keeps the proposed 1201,
    // "5,5" is stored as "5~50" and an empty shelf life stays empty; "edit to free PLU" moves ID
    // and Code with the PLU from 12 to 13.
    QTest::newRow("add") << 0LL << "8"
                         << "5"
                         << "15"
                         << "8|8|8|5~00|15";
    QTest::newRow("add proposal") << 0LL << ""
                                  << "5,5"
                                  << ""
                                  << "1201|1201|1201|5~50|";
    QTest::newRow("add used PLU")
        << 0LL << "5"
        << "1"
        << ""
        << "Товар с таким PLU уже существует. Введите другой PLU.|Ошибка ввода PLU";
    QTest::newRow("add zero PLU") << 0LL << "0"
                                  << "1"
                                  << ""
                                  << "Неправильный формат PLU|Ошибка ввода PLU";
    QTest::newRow("add empty PLU") << 0LL << "-"
                                   << "1"
                                   << ""
                                   << "Неправильный формат PLU|Ошибка ввода PLU";
    QTest::newRow("edit keeps PLU") << 12LL << "12"
                                    << "11"
                                    << "3"
                                    << "12|12|12|11~00|3";
    QTest::newRow("edit to free PLU") << 12LL << "13"
                                      << "1"
                                      << ""
                                      << "13|13|13|1~00|";
    QTest::newRow("edit to used PLU")
        << 12LL << "7"
        << "1"
        << ""
        << "Товар с таким PLU уже существует. Введите другой PLU.|Ошибка ввода PLU";
}

void TestGoodsPage::save()
{
    QFETCH(qint64, edited);
    QFETCH(QString, plu);
    QFETCH(QString, price);
    QFETCH(QString, shelfLife);
    QFETCH(QString, outcome);

    StartWithGoods();
    if (edited) {
        SelectGood(edited);
        DoubleClick(Find<QTableView>("GridGoods"));
        QCOMPARE(Find<QLabel>("PanelAddGoodsCaption")->text(),
                 QStringLiteral("   Редактировать товар"));
    } else {
        QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
        QCOMPARE(Find<QLabel>("PanelAddGoodsCaption")->text(), QStringLiteral("   Добавить товар"));
    }
    auto *pluBox = Find<QLineEdit>("PanelAddGoodsEditPlu");
    // An empty plu keeps what the panel shows (1201 for a new good, the good's own PLU when
    // editing); "-" empties the box.
    if (!plu.isEmpty())
        pluBox->setText(plu == QLatin1String("-") ? QString() : plu);
    Find<QLineEdit>("PanelAddGoodsEditPrice")->setText(Local(price));
    Find<QLineEdit>("PanelAddGoodsEditShelfLife")->setText(shelfLife);
    const QString typedPlu = pluBox->text();
    // The refresh scheduled by the typing runs to its end before the save.
    QVERIFY(Form()->RefreshPending());
    // Exactly one PreviewsRefreshed must arrive between the click and the end of the work: the
    // refresh that was pending, not a second one.
    QSignalSpy refreshed(Form(), &TMainForm::PreviewsRefreshed);
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QCOMPARE(refreshed.count(), 1);

    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    auto *panel = Find<QWidget>("PanelAddGoods");
    // A refused save shows one error message and leaves the panel open with the typed PLU and
    // price.
    if (!outcome.contains(QLatin1Char('~')) && outcome.count(QLatin1Char('|')) == 1) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text + "|" + shown.first().caption, outcome);
        QCOMPARE(shown.first().icon, Dialogs::Icon::Error);
        QVERIFY(panel->isVisible());
        QCOMPARE(pluBox->text(), typedPlu);
        QCOMPARE(Find<QLineEdit>("PanelAddGoodsEditPrice")->text(), Local(price));
        return;
    }
    QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
    QVERIFY(!panel->isVisible());
    // expected[1] is the stored PLU, used both to find the row in the file and to check the grid's
    // current row.
    const QStringList expected = Local(outcome).split(QLatin1Char('|'));
    QCOMPARE(Stored("select ID || '|' || PLU || '|' || Code || '|' || Price || '|' || ShelfLife "
                    "from Goods where PLU = "
                    + expected[1]),
             Local(outcome));
    // The saved good is current, the controls are back.
    auto *grid = Find<QTableView>("GridGoods");
    QCOMPARE(grid->currentIndex().siblingAtColumn(0).data().toString(), expected[1]);
    // After a save, each of these controls and the toolbar are enabled again, and the PLU box is
    // left empty.
    for (const char *name :
         {"GridGoods", "EditSearch", "ButtonGoodsAdd", "ButtonGoodsCopy", "ButtonGoodsDelete",
          "ButtonGoodsImportExcel", "ButtonGoodsExportExcel"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);
    QVERIFY(Find<QToolBar>("ToolbarMain")->isEnabled());
    QVERIFY(pluBox->text().isEmpty());
}

void TestGoodsPage::nameLines()
{
    StartWithGoods();
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
    auto *name = Find<QPlainTextEdit>("PanelAddGoodsEditName");
    name->setFocus();
    // Return between the words starts a second line; the stored Name joins lines with "|" and
    // VisibleName with a blank, as "Семга|филе весовое/Семга филе весовое" shows.
    TypeText(name, QStringLiteral("Семга"));
    QTest::keyClick(name, Qt::Key_Return);
    TypeText(name, QStringLiteral("филе весовое"));
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QCOMPARE(Stored("select Name || '/' || VisibleName from Goods where ID = 1201"),
             QStringLiteral("Семга|филе весовое/Семга филе весовое"));

    // Reopened, the good shows the two lines again.
    SelectGood(1201);
    // 1201 is the PLU proposed for the good added above, which the save also used as its ID.
    auto *grid = Find<QTableView>("GridGoods");
    DoubleClick(grid);
    QCOMPARE(name->toPlainText(), QStringLiteral("Семга\nфиле весовое"));

    // A long word-wrapped line is split where the box wraps it, without the blank.
    name->setPlainText(
        QStringLiteral("очень длинное наименование товара которое не помещается в одну строку"));
    // This name has no Return: any "|" in Name comes from the box's wrapping, " |" must not
    // appear, and VisibleName keeps the text unchanged.
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    const QString stored = Stored("select Name from Goods where ID = 1201");
    QVERIFY2(stored.contains(QLatin1Char('|')), qPrintable(stored));
    QVERIFY(!stored.contains(QStringLiteral(" |")));
    QCOMPARE(
        Stored("select VisibleName from Goods where ID = 1201"),
        QStringLiteral("очень длинное наименование товара которое не помещается в одну строку"));
}

// The name box's limit counts characters: an emoji pasted as the 250th is
// kept whole and stored, the one after it taken back.
void TestGoodsPage::nameLimitCountsCharacters()
{
    StartWithGoods();
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
    auto *name = Find<QPlainTextEdit>("PanelAddGoodsEditName");
    // U+1F9C0 lies outside the Basic Multilingual Plane and takes two UTF-16 units: 249 letters
    // plus one of it make 250 characters but 251 QChars. The first pasted copy fits the
    // 250-character limit, the second is removed.
    const QString cheese = QStringLiteral("\U0001F9C0");
    const QString kept = QString(249, QChar(0x0436)) + cheese;
    name->setPlainText(QString(249, QChar(0x0436)));
    name->moveCursor(QTextCursor::End);
    name->insertPlainText(cheese + cheese);
    QCOMPARE(name->toPlainText(), kept);
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    // The box wraps the long word into lines, stored with "|" between them.
    QCOMPARE(Stored("select replace(Name, '|', '') from Goods where ID = 1201"), kept);
}

void TestGoodsPage::searchAndTitles_data()
{
    // field picks the ComboSearch entry; titleClicks are header sections clicked in order; plus is
    // the expected list of PLUs.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("titleClicks");
    QTest::addColumn<QString>("plus");

    // "price begins" "1" matches 10,00 and 150,00, so PLUs 12 and 5; "plu prefix" "12" matches 12,
    // 120 and 1200. Sorting by price puts 7 first; 120 and 1200 share 9,00 and keep their order
    // both ways. A third click on the same title goes back to ID order, and "plu after price" ends
    // sorted by PLU.
    QTest::newRow("name any case") << 1 << "сыр" << QList<int>{} << "120,5,1200";
    QTest::newRow("percent") << 1 << "9%" << QList<int>{} << "12";
    QTest::newRow("quote") << 1 << "'" << QList<int>{} << "7";
    QTest::newRow("price begins") << 3 << "1" << QList<int>{} << "12,5";
    QTest::newRow("plu prefix") << 0 << "12" << QList<int>{} << "12,120,1200";
    QTest::newRow("price ascending") << 1 << "" << QList<int>{3} << "7,120,1200,12,5";
    QTest::newRow("price descending") << 1 << "" << QList<int>{3, 3} << "5,12,120,1200,7";
    QTest::newRow("price unordered") << 1 << "" << QList<int>{3, 3, 3} << "12,120,5,1200,7";
    QTest::newRow("plu after price") << 1 << "" << QList<int>{3, 0} << "5,7,12,120,1200";
    QTest::newRow("search and order") << 1 << "сыр" << QList<int>{1} << "120,1200,5";
}

void TestGoodsPage::searchAndTitles()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QList<int>, titleClicks);
    QFETCH(QString, plus);

    StartWithGoods();
    Find<QComboBox>("ComboSearch")->setCurrentIndex(field);
    auto *search = Find<QLineEdit>("EditSearch");
    TypeText(search, text);
    QHeaderView *titles = Find<QTableView>("GridGoods")->horizontalHeader();
    for (int column : titleClicks) {
        // Each click lands 5 px inside the start of the section, at half the header's height.
        QTest::mouseClick(
            titles->viewport(), Qt::LeftButton, {},
            QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    }
    QCOMPARE(GridPlus(), plus);
    // The marker stands on the ordered column only.
    const bool ordered = !titleClicks.isEmpty() && titleClicks.size() % 3 != 0;
    QCOMPARE(titles->isSortIndicatorShown(), ordered);
    if (ordered)
        QCOMPARE(titles->sortIndicatorSection(), titleClicks.last());

    // The walkers (key rows, upload, USB export) see what the grid shows.
    QSqlQuery walked = Form()->Goods().Select(Form()->ProjectDatabase(), QStringLiteral("PLU"));
    QCOMPARE(PluList(walked), plus);

    // The search box gets the focus back after the deferred refresh.
    if (!text.isEmpty()) {
        // Focus moves away first; advancing the clock by 100 ms runs the deferred refresh, which
        // must hand the focus back to the search box.
        Find<QTableView>("GridGoods")->setFocus();
        m_clock->Advance(100);
        QVERIFY(search->hasFocus());
    }
}

void TestGoodsPage::searchEndsAndFieldChange()
{
    StartWithGoods();
    auto *search = Find<QLineEdit>("EditSearch");
    TypeText(search, QStringLiteral("колбаса"));
    // A search with no match empties the grid and disables it and both row buttons; clearing the
    // box brings back all five goods in ID order and the controls.
    QCOMPARE(GridPlus(), QString());
    for (const char *name : {"GridGoods", "ButtonGoodsDelete", "ButtonGoodsCopy"})
        QVERIFY2(!Find<QWidget>(name)->isEnabled(), name);
    search->clear();
    QCOMPARE(GridPlus(), QStringLiteral("12,120,5,1200,7"));
    for (const char *name : {"GridGoods", "ButtonGoodsDelete", "ButtonGoodsCopy"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);

    // A new field empties the box and ends the search.
    TypeText(search, QStringLiteral("сыр"));
    QCOMPARE(GridPlus(), QStringLiteral("120,5,1200"));
    // Entry 4 is shelf life, so the box is emptied, its limit becomes 3 characters and the grid
    // shows every good again.
    Find<QComboBox>("ComboSearch")->setCurrentIndex(4);
    QCOMPARE(search->text(), QString());
    QCOMPARE(search->maxLength(), 3);
    QCOMPARE(GridPlus(), QStringLiteral("12,120,5,1200,7"));
}

void TestGoodsPage::remove_data()
{
    QTest::addColumn<QList<qint64>>("selected"); // PLUs; the first becomes current
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("left");

    // "several" deletes 5, 7 and 12, leaving 120 and 1200, and asks one general question that
    // names no good.
    QTest::newRow("one") << QList<qint64>{120} << true
                         << "Удалить товар?\r\n\r\nPLU: 120\r\nНаименование: Сыр 95"
                         << "12,5,1200,7";
    QTest::newRow("answered no") << QList<qint64>{120} << false
                                 << "Удалить товар?\r\n\r\nPLU: 120\r\nНаименование: Сыр 95"
                                 << "12,120,5,1200,7";
    QTest::newRow("several") << QList<qint64>{5, 7, 12} << true << "Удалить выбранные товары?"
                             << "120,1200";
}

void TestGoodsPage::remove()
{
    QFETCH(QList<qint64>, selected);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, left);

    StartWithGoods();
    auto *grid = Find<QTableView>("GridGoods");
    SelectGood(selected.first());
    // Further rows join the selection with Select | Rows, which keeps the first good current.
    for (qint64 plu : selected.mid(1)) {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, 0).data().toLongLong() == plu)
                grid->selectionModel()->select(grid->model()->index(row, 0),
                                               QItemSelectionModel::Select
                                                   | QItemSelectionModel::Rows);
        }
    }
    // The answer is queued before the click because the question is asked while the click is
    // handled.
    Dialogs::QueueAnswer(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsDelete"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, question);
    QCOMPARE(shown.first().caption, QStringLiteral("Удаление товаров"));
    QCOMPARE(shown.first().icon, Dialogs::Icon::Warning);
    QCOMPARE(GridPlus(), left);
    // The file, read in ID order, must hold exactly the PLUs the grid shows.
    QCOMPARE(Stored("select group_concat(PLU) from (select PLU from Goods order by ID)"), left);
}

void TestGoodsPage::refusedDeleteKeepsGoods()
{
    // The write runs on a connection of its own: the file itself refuses it.
    StartWithGoods({{1, 12, "Творог", QVariant(), "10,00", QVariant()}},
                   {QStringLiteral("create trigger Refuse before delete on Goods begin "
                                   "select raise(abort, 'запись запрещена'); end")});
    // The first message is the delete question, the second the error carrying the trigger's text.
    SelectGood(12);
    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsDelete"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.last().text.contains(QStringLiteral("запись запрещена")),
             qPrintable(shown.last().text));
    QCOMPARE(shown.last().icon, Dialogs::Icon::Error);
    QCOMPARE(GridPlus(), QStringLiteral("12"));
    QVERIFY(Find<QWidget>("ButtonGoodsDelete")->isEnabled());
    QVERIFY(Form()->SheetGoods()->isEnabled());
    QCOMPARE(Stored("select count(*) from Goods"), QStringLiteral("1"));
    // The trigger is dropped through the window's own connection, so the next delete can succeed.
    QSqlQuery writable(Form()->ProjectDatabase());
    QVERIFY(writable.exec(QStringLiteral("drop trigger Refuse")));

    // The last good goes: the edit column hides and the controls go off.
    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
    // This removes the only good, leaving an empty page where only "Добавить" stays enabled.
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsDelete"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QCOMPARE(GridPlus(), QString());
    QVERIFY(Find<QTableView>("GridGoods")->isColumnHidden(5));
    for (const char *name : {"GridGoods", "EditSearch", "ComboSearch", "ButtonGoodsDelete",
                             "ButtonGoodsCopy", "ButtonGoodsExportExcel"})
        QVERIFY2(!Find<QWidget>(name)->isEnabled(), name);
    QVERIFY(Find<QWidget>("ButtonGoodsAdd")->isEnabled());
}

void TestGoodsPage::panelStates()
{
    StartWithGoods();
    // The open panel disables each of these and the toolbar; expectLocked(false) checks the
    // reverse and a hidden panel.
    const QList<const char *> lockedByPanel = {"GridGoods",       "EditSearch",
                                               "ComboSearch",     "ButtonGoodsDelete",
                                               "ButtonGoodsCopy", "ButtonGoodsExportExcel",
                                               "ButtonGoodsAdd",  "ButtonGoodsImportExcel"};
    auto expectLocked = [&](bool locked) {
        for (const char *name : lockedByPanel)
            QVERIFY2(Find<QWidget>(name)->isEnabled() != locked, name);
        QCOMPARE(Find<QToolBar>("ToolbarMain")->isEnabled(), !locked);
        QCOMPARE(Find<QWidget>("PanelAddGoods")->isVisible(), locked);
    };

    // Copy: the current good's boxes, a new PLU, the search ended.
    TypeText(Find<QLineEdit>("EditSearch"), QStringLiteral("сыр"));
    // The search "сыр" is still active when PLU 5 is copied; the copy ends it, so the grid shows
    // all five again, and the panel takes the good's price and name with the proposed PLU 1201.
    SelectGood(5);
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsCopy"), Qt::LeftButton);
    expectLocked(true);
    QCOMPARE(Find<QLineEdit>("PanelAddGoodsEditPlu")->text(), QStringLiteral("1201"));
    QCOMPARE(Find<QLineEdit>("PanelAddGoodsEditPrice")->text(), QStringLiteral("150,00"));
    QCOMPARE(Find<QPlainTextEdit>("PanelAddGoodsEditName")->toPlainText(),
             QStringLiteral("СЫРОК глазированный"));
    QCOMPARE(Find<QLineEdit>("EditSearch")->text(), QString());
    QCOMPARE(GridPlus(), QStringLiteral("12,120,5,1200,7"));
    // Cancel writes nothing (five goods remain) and clears the panel's boxes.
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelCancel"), Qt::LeftButton);
    expectLocked(false);
    QCOMPARE(Stored("select count(*) from Goods"), QStringLiteral("5"));
    QVERIFY(Find<QLineEdit>("PanelAddGoodsEditPrice")->text().isEmpty());

    // Edit by the button column: the good's PLU, the panel where it was.
    SelectGood(7);
    auto *grid = Find<QTableView>("GridGoods");
    // Clicking the edit column of PLU 7 opens the panel in edit mode with that PLU.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->currentIndex().siblingAtColumn(5)).center());
    expectLocked(true);
    QCOMPARE(Find<QLineEdit>("PanelAddGoodsEditPlu")->text(), QStringLiteral("7"));
    QCOMPARE(Find<QLabel>("PanelAddGoodsCaption")->text(),
             QStringLiteral("   Редактировать товар"));

    // Help shows the page of the mode.
    QTest::mouseClick(Find<QPushButton>("ButtonHelpAddGoods"), Qt::LeftButton);
    // The help window opened from the edit panel shows GoodsEdit.htm.
    auto *help = Find<THelpForm>("HelpForm");
    QVERIFY(help && help->isVisible());
    QCOMPARE(QFileInfo(help->CurrentPage().toLocalFile()).fileName(),
             QStringLiteral("GoodsEdit.htm"));
}

void TestGoodsPage::panelDrag_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QString>("edge"); // where the panel ends

    // Offsets of 2000 px push the panel past each side of the sheet; it is held inside, touching
    // that side. (10, 5) stays inside and moves it from (69, 63) to (79, 68).
    QTest::newRow("past the right") << QPoint(2000, 0) << "right";
    QTest::newRow("past the bottom") << QPoint(0, 2000) << "bottom";
    QTest::newRow("past the left") << QPoint(-2000, 0) << "left";
    QTest::newRow("past the top") << QPoint(0, -2000) << "top";
    QTest::newRow("inside") << QPoint(10, 5) << "moved";
}

void TestGoodsPage::panelDrag()
{
    QFETCH(QPoint, by);
    QFETCH(QString, edge);

    StartWithGoods();
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
    auto *panel = Find<QWidget>("PanelAddGoods");
    auto *caption = Find<QLabel>("PanelAddGoodsCaption");
    const QWidget *sheet = panel->parentWidget();
    // The panel opens at (69, 63) within its parent sheet; every drag is measured from there.
    QCOMPARE(panel->pos(), QPoint(69, 63));
    const QPoint grab(20, 5);
    QTest::mousePress(caption, Qt::LeftButton, {}, grab);
    // The move is sent as an event whose buttons hold the left button, as a drag carries, at the
    // grab point plus the offset in caption coordinates and the matching global point.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + by),
                     caption->mapToGlobal(QPointF(grab + by)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(caption, &move);
    QTest::mouseRelease(caption, Qt::LeftButton, {}, grab + by);
    if (edge == QLatin1String("right"))
        QCOMPARE(panel->x(), sheet->width() - panel->width());
    else if (edge == QLatin1String("bottom"))
        QCOMPARE(panel->y(), sheet->height() - panel->height());
    else if (edge == QLatin1String("left"))
        QCOMPARE(panel->x(), 0);
    else if (edge == QLatin1String("top"))
        QCOMPARE(panel->y(), 0);
    else
        QCOMPARE(panel->pos(), QPoint(79, 68));
}

// At 900 x 600 every toolbar caption and every column title is shown whole.
void TestGoodsPage::toolbarFits()
{
    StartWithGoods();
    for (const char *name :
         {"ButtonGoodsAdd", "ButtonGoodsCopy", "ButtonGoodsDelete", "ButtonGoodsImportExcel",
          "ButtonGoodsExportExcel", "ButtonHelpGoods"}) {
        auto *button = Find<QPushButton>(name);
        // A button narrower than its size hint would cut its caption; its right edge must also lie
        // inside the parent.
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        QVERIFY2(button->geometry().right() < button->parentWidget()->width(), name);
    }
    QHeaderView *titles = Find<QTableView>("GridGoods")->horizontalHeader();
    for (int column = 0; column < GoodsFieldCount; ++column) {
        // The title as the header shows it, a line at a time.
        const QString title =
            titles->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // A title may be split over lines with "\n"; joined with blanks it must equal
        // GoodsView::Title, and each line must fit its section with 8 px to spare.
        QCOMPARE(QString(title).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 GoodsView::Title(GoodsField(column)));
        for (const QString &line : title.split(QLatin1Char('\n')))
            QVERIFY2(titles->sectionSize(column)
                         >= titles->fontMetrics().horizontalAdvance(line) + 8,
                     qPrintable(QStringLiteral("%1: %2 < %3 + 8")
                                    .arg(line)
                                    .arg(titles->sectionSize(column))
                                    .arg(titles->fontMetrics().horizontalAdvance(line))));
    }
}

void TestGoodsPage::savedGoodBecomesCurrent_data()
{
    QTest::addColumn<QString>("name");
    // Expected text of the search box once the save has ended.
    QTest::addColumn<QString>("search"); // after the save
    QTest::addColumn<QString>("plus");
    // The save moves ID to the PLU, so the edited good ends the natural order.
    QTest::newRow("still found") << "Сыр 96"
                                 << "сыр"
                                 << "5,1200,120";
    // "Кефир" no longer matches "сыр", so the search ends and all goods show, 120 last as ID 120:
    // 12,5,1200,7,120. In "still found" the other matches keep IDs 3 and 4, so the list reads
    // 5,1200,120.
    QTest::newRow("no longer found") << "Кефир"
                                     << ""
                                     << "12,5,1200,7,120";
}

void TestGoodsPage::savedGoodBecomesCurrent()
{
    QFETCH(QString, name);
    QFETCH(QString, search);
    QFETCH(QString, plus);
    StartWithGoods();
    TypeText(Find<QLineEdit>("EditSearch"), QStringLiteral("сыр"));
    SelectGood(120);
    EditCurrentGood();
    Find<QPlainTextEdit>("PanelAddGoodsEditName")->setPlainText(name);
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QVERIFY(!Find<QWidget>("PanelAddGoods")->isVisible());
    QCOMPARE(Stored("select VisibleName from Goods where ID = 120"), name);
    QCOMPARE(Find<QLineEdit>("EditSearch")->text(), search);
    QCOMPARE(GridPlus(), plus);
    // The edited good stays current after the list is rebuilt, whether or not the search survived.
    QCOMPARE(CurrentPlu(), qint64(120));
    // The buttons act on the good just saved.
    QVERIFY(Find<QPushButton>("ButtonGoodsCopy")->isEnabled());
    QVERIFY(Find<QPushButton>("ButtonGoodsDelete")->isEnabled());
    TakeMessages();
    // No is queued so nothing is deleted; the question must name PLU 120 with its new name.
    Dialogs::QueueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsDelete"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    const QList<Dialogs::MessageRecord> asked = TakeMessages();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text,
             QStringLiteral("Удалить товар?\r\n\r\nPLU: 120\r\nНаименование: ") + name);
}

void TestGoodsPage::rowButtonsNeedCurrentGood()
{
    StartWithGoods();
    auto *grid = Find<QTableView>("GridGoods");
    auto *copy = Find<QPushButton>("ButtonGoodsCopy");
    auto *remove = Find<QPushButton>("ButtonGoodsDelete");
    QVERIFY(copy->isEnabled() && remove->isEnabled());
    // With no current index both row buttons go off, though the grid still shows goods.
    grid->selectionModel()->clearCurrentIndex();
    QVERIFY(!copy->isEnabled());
    QVERIFY(!remove->isEnabled());
    SelectGood(5);
    QVERIFY(copy->isEnabled() && remove->isEnabled());
    // A search that finds nothing leaves no good current; its end brings one back.
    TypeText(Find<QLineEdit>("EditSearch"), QStringLiteral("колбаса"));
    QVERIFY(!copy->isEnabled() && !remove->isEnabled());
    Find<QLineEdit>("EditSearch")->clear();
    // Clearing the search makes a good current again, as a CurrentPlu above 0 shows.
    QVERIFY(CurrentPlu() > 0);
    QVERIFY(copy->isEnabled() && remove->isEnabled());
    // The panel keeps them off whatever is current; closing it gives them back.
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
    // Add opens the panel, which disables both buttons whatever is current; Cancel restores them.
    QVERIFY(!copy->isEnabled() && !remove->isEnabled());
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelCancel"), Qt::LeftButton);
    QVERIFY(copy->isEnabled() && remove->isEnabled());
}

void TestGoodsPage::changedPanelAsksBeforeItIsLost_data()
{
    QTest::addColumn<QString>("leave"); // close, page or new
    QTest::addColumn<QString>("price"); // typed into the new good; empty: nothing typed
    QTest::addColumn<int>("answer"); // to "Сохранить изменения?"; -1: not asked
    QTest::addColumn<bool>("saved"); // the new good is in the project
    QTest::addColumn<bool>("left");  // the window closed, the page or project changed
    // Answers are stored as int so the rows can use -1 for "no question asked".
    const int yes = int(Dialogs::Answer::Yes), no = int(Dialogs::Answer::No),
              cancel = int(Dialogs::Answer::Cancel);
    QTest::newRow("close, Да") << "close"
                               << "55" << yes << true << true;
    // "abc" is put in with setText, skipping the price box's key filter, so Yes tries a save that
    // is refused with "Неверное значение цены товара" and the window stays.
    QTest::newRow("close, Да, refused") << "close"
                                        << "abc" << yes << false << false;
    QTest::newRow("close, Нет") << "close"
                                << "55" << no << false << true;
    QTest::newRow("close, Отмена") << "close"
                                   << "55" << cancel << false << false;
    QTest::newRow("close, nothing typed") << "close"
                                          << "" << -1 << false << true;
    QTest::newRow("page, Да") << "page"
                              << "55" << yes << true << true;
    QTest::newRow("page, Да, refused") << "page"
                                       << "abc" << yes << false << false;
    QTest::newRow("page, Нет") << "page"
                               << "55" << no << false << true;
    QTest::newRow("page, Отмена") << "page"
                                  << "55" << cancel << false << false;
    QTest::newRow("page, nothing typed") << "page"
                                         << "" << -1 << false << true;
    QTest::newRow("new project, Да") << "new"
                                     << "55" << yes << true << true;
    QTest::newRow("new project, Отмена") << "new"
                                         << "55" << cancel << false << false;
}

void TestGoodsPage::changedPanelAsksBeforeItIsLost()
{
    QFETCH(QString, leave);
    QFETCH(QString, price);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, left);
    StartWithGoods();
    QTest::mouseClick(Find<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
    // An empty price leaves the panel untouched, so leaving raises no question.
    if (!price.isEmpty()) {
        Find<QPlainTextEdit>("PanelAddGoodsEditName")->setPlainText(QStringLiteral("Кефир"));
        Find<QLineEdit>("PanelAddGoodsEditPrice")->setText(price);
    }
    const QString kept = QStringLiteral("select count(*) from Goods where VisibleName = 'Кефир'");
    // Queued answers are taken in the order the questions are asked; the extra No behind this one
    // serves the new project's own save question.
    if (answer >= 0)
        Dialogs::QueueAnswer(Dialogs::Answer(answer));
    // A new project asks to save the project too: No to that.
    Dialogs::QueueAnswer(Dialogs::Answer::No);

    // A save is written on a worker: the window goes on once it has ended.
    bool wentOn = false;
    // Close, a page change and a new project each pass through the same question; WaitForWork then
    // covers a save run on a worker.
    if (leave == QLatin1String("close")) {
        Form()->close();
        QVERIFY(WaitForWork());
        wentOn = !Form()->isVisible();
    } else if (leave == QLatin1String("page")) {
        Form()->Pages()->setCurrentWidget(Form()->SheetKeys());
        QVERIFY(WaitForWork());
        wentOn = Form()->Pages()->currentWidget() == Form()->SheetKeys();
    } else {
        Form()->ButtonNewClick();
        QVERIFY(WaitForWork());
        FinishLoad();
        // The new project counts as reached when a database is open and it has no goods.
        wentOn = Form()->ProjectDatabase().isOpen() && !Form()->ProjectHasGoods();
    }
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    if (answer < 0) {
        QVERIFY(messages.isEmpty());
    } else {
        QVERIFY(!messages.isEmpty());
        // When asked, the first message is the panel's YesNoCancel question.
        QCOMPARE(messages.first().text, QStringLiteral("Сохранить изменения?"));
        QCOMPARE(messages.first().caption, QStringLiteral("Добавить товар"));
        QCOMPARE(messages.first().buttons, Dialogs::Buttons::YesNoCancel);
        if (price == QLatin1String("abc"))
            QCOMPARE(messages.at(1).text, QStringLiteral("Неверное значение цены товара"));
    }
    QCOMPARE(wentOn, left);
    // Only the close and page rows query the file; for a new project two or more messages stand
    // for the save.
    if (leave != QLatin1String("new"))
        QCOMPARE(Stored(kept), saved ? QStringLiteral("1") : QStringLiteral("0"));
    else if (saved) // saved into the old project, which the new one then replaced
        QVERIFY(messages.size() >= 2);
    // Staying keeps the panel with what was typed.
    auto *panel = Find<QWidget>("PanelAddGoods");
    // Staying must keep the panel, its typed price and the goods page; a No that leaves hides the
    // panel.
    if (!left) {
        QVERIFY(panel->isVisible());
        QCOMPARE(Find<QLineEdit>("PanelAddGoodsEditPrice")->text(), price);
        QCOMPARE(Form()->Pages()->currentWidget(), Form()->SheetGoods());
    } else if (answer == int(Dialogs::Answer::No)) {
        QVERIFY(panel->isHidden());
    }
}

void TestGoodsPage::columnsShowWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smallest window") << QSize(900, 600);
    QTest::newRow("large window") << QSize(1600, 1000);
}

void TestGoodsPage::columnsShowWhole()
{
    // Beside the label column the grid shows PLU, name, price, shelf life
    // and the edit button without scrolling; "Состав" takes what is left.
    QFETCH(QSize, size);
    QList<FixtureGood> goods;
    // Seven goods with PLUs 100001 to 100007, price "1234,67" and shelf life 120 give the widest
    // values the columns must show.
    for (int i = 1; i <= 7; ++i)
        goods.append({i, 100000 + i, QStringLiteral("Колбаса варёная %1").arg(i), "свинина",
                      "1234,67", "120"});
    StartWithGoods(goods);
    Form()->resize(size);
    // Processing events lets the resize reach the layout and the column widths before they are
    // measured.
    QCoreApplication::processEvents();
    auto *grid = Find<QTableView>("GridGoods");
    QHeaderView *titles = grid->horizontalHeader();
    const int visibleWidth = grid->viewport()->width();
    // A maximum of 0 means the horizontal scroll bar has nothing to scroll.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    int used = 0;
    // Columns 0 to 5 include the edit column; together their sections may not exceed the viewport
    // width.
    for (int column = 0; column <= 5; ++column) {
        QVERIFY2(!grid->isColumnHidden(column), qPrintable(QString::number(column)));
        used += titles->sectionSize(column);
        // Every title whole, on as many lines as it has.
        const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
        for (const QString &line : title.split(QLatin1Char('\n')))
            QVERIFY2(titles->fontMetrics().horizontalAdvance(line) < titles->sectionSize(column),
                     qPrintable(line));
    }
    QVERIFY(used <= visibleWidth);
    // The values fit their columns.
    const QFontMetrics cells = grid->fontMetrics();
    // 100007, 1234,67 and 120 are the widest PLU, price and shelf-life values of the fixture.
    for (const auto &[column, value] :
         {std::pair{0, QStringLiteral("100007")}, std::pair{3, QStringLiteral("1234,67")},
          std::pair{4, QStringLiteral("120")}})
        QVERIFY2(cells.horizontalAdvance(value) < titles->sectionSize(column), qPrintable(value));
    // "Состав" has the room the others leave.
    QCOMPARE(titles->sectionSize(2), visibleWidth - (used - titles->sectionSize(2)));
    // At 1600 px wide "Состав" gets more than 300 px.
    if (size.width() > 1000)
        QVERIFY(titles->sectionSize(2) > 300);
}

void TestGoodsPage::StartWrite(const QString &action)
{
    // Every action starts from PLU 120: delete asks and is answered Yes, edit and renumber use the
    // edit column, add and copy their buttons.
    SelectGood(120);
    if (action == QLatin1String("delete")) {
        Dialogs::QueueAnswer(Dialogs::Answer::Yes);
        QTest::mouseClick(Find<QPushButton>("ButtonGoodsDelete"), Qt::LeftButton);
        return;
    }
    if (action == QLatin1String("edit") || action == QLatin1String("renumber"))
        EditCurrentGood();
    else
        QTest::mouseClick(Find<QPushButton>(action == QLatin1String("add") ? "ButtonGoodsAdd"
                                                                           : "ButtonGoodsCopy"),
                          Qt::LeftButton);
    // Renumber changes the PLU to 130; add fills PLU 8 and price 5 into an empty panel; copy keeps
    // the copied price and the proposed PLU 121, one above the highest.
    if (action == QLatin1String("renumber"))
        Find<QLineEdit>("PanelAddGoodsEditPlu")->setText(QStringLiteral("130"));
    if (action == QLatin1String("add")) {
        Find<QLineEdit>("PanelAddGoodsEditPlu")->setText(QStringLiteral("8"));
        Find<QLineEdit>("PanelAddGoodsEditPrice")->setText(QStringLiteral("5"));
    }
    Find<QPlainTextEdit>("PanelAddGoodsEditName")->setPlainText(QStringLiteral("Кефир"));
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
}

void TestGoodsPage::writesWhileWindowAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("plus");     // the grid after the write
    QTest::addColumn<qint64>("current");   // its current good
    QTest::addColumn<QString>("stored");   // kStoredGoods after it
    QTest::addColumn<QString>("keyNames"); // keys 1 and 2
    QTest::addColumn<QString>("keypad");   // their stored goods, before "Кнопки" is shown

    // Key 1 holds 120 and key 2 holds 7. Renumbering or deleting 120 leaves key 1 stored as -1
    // with an empty name, while add, edit and copy keep it on 120, shown under its name after the
    // write.
    QTest::newRow("add") << "add"
                         << "7,8,12,120" << 8LL << "7:O'Brien's,8:Кефир,12:Творог 9%,120:Сыр 95"
                         << "Сыр 95|O'Brien's"
                         << "120,7";
    QTest::newRow("edit") << "edit"
                          << "7,12,120" << 120LL << "7:O'Brien's,12:Творог 9%,120:Кефир"
                          << "Кефир|O'Brien's"
                          << "120,7";
    QTest::newRow("edit to another PLU")
        << "renumber"
        << "7,12,130" << 130LL << "7:O'Brien's,12:Творог 9%,130:Кефир"
        << "|O'Brien's"
        << "-1,7";
    QTest::newRow("copy") << "copy"
                          << "7,12,120,121" << 121LL
                          << "7:O'Brien's,12:Творог 9%,120:Сыр 95,121:Кефир"
                          << "Сыр 95|O'Brien's"
                          << "120,7";
    QTest::newRow("delete") << "delete"
                            << "7,12" << 7LL << "7:O'Brien's,12:Творог 9%"
                            << "|O'Brien's"
                            << "-1,7";
}

// The write waits for the disk on a worker: meanwhile the window answers
// with the page and the project's controls locked, the file holds nothing of
// it and the panel keeps what was typed; then the list, the current good and
// the key rows are those of the written goods, and the controls are back.
void TestGoodsPage::writesWhileWindowAnswers()
{
    QFETCH(QString, action);
    QFETCH(QString, plus);
    QFETCH(qint64, current);
    QFETCH(QString, stored);
    QFETCH(QString, keyNames);
    QFETCH(QString, keypad);
    StartWithGoods(kKeyGoods, kKeySql);
    // The file's goods before the write, compared again while the worker is held.
    const QString before = Stored(kStoredGoods);
    const bool save = action != QLatin1String("delete");

    // Made before StartWrite so the write's worker is held; Reached confirms it has got there.
    auto worker = std::make_unique<HeldWorker>();
    StartWrite(action);
    QVERIFY(worker->Reached());
    QVERIFY(Form()->Busy().IsBusy());
    // HandlesEvents shows the GUI thread is not blocked waiting for the worker.
    QVERIFY(HandlesEvents());
    QVERIFY(!Form()->SheetGoods()->isEnabled());
    QVERIFY(!Form()->Pages()->tabBar()->isEnabled());
    for (const char *name : {"ButtonNew", "ButtonOpen", "ButtonSave"})
        QVERIFY2(!Find<QWidget>(name)->isEnabled(), name);
    // While held, the file is unchanged and a save keeps its panel with "Кефир".
    QCOMPARE(Stored(kStoredGoods), before);
    QCOMPARE(Find<QWidget>("PanelAddGoods")->isVisible(), save);
    if (save)
        QCOMPARE(Find<QPlainTextEdit>("PanelAddGoodsEditName")->toPlainText(),
                 QStringLiteral("Кефир"));

    // Once released the worker ends, the busy state clears and the window applies the result.
    worker->Release();
    QVERIFY(WaitForWork());
    QVERIFY(worker->HeldToEnd());
    worker.reset();
    // A delete has shown its question; a save shows nothing.
    QCOMPARE(TakeMessages().size(), save ? 0 : 1); // the delete's question
    QCOMPARE(Stored(kStoredGoods), stored);
    QCOMPARE(GridPlus(), plus);
    QCOMPARE(CurrentPlu(), current);
    QVERIFY(Find<QWidget>("PanelAddGoods")->isHidden());
    QVERIFY(Form()->SheetGoods()->isEnabled());
    QVERIFY(Form()->Pages()->tabBar()->isEnabled());
    for (const char *name : {"ButtonNew", "ButtonOpen", "ButtonSave", "ButtonGoodsAdd",
                             "ButtonGoodsCopy", "ButtonGoodsDelete", "GridGoods", "EditSearch"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);

    // Keypad is read before "Кнопки" is shown, so the stored rows come from the write itself, not
    // from showing the page.
    QCOMPARE(Stored(QStringLiteral("select group_concat(GoodsID) from (select GoodsID from Keypad "
                                   "where Key <= 2 order by Key)")),
             keypad);
    Form()->Pages()->setCurrentWidget(Form()->SheetKeys());
    QStringList names;
    for (int key : {1, 2}) {
        // Each key's frame is named "KeyFrame" plus its number; its ComboName shows the good's
        // name.
        QWidget *frame =
            Form()->SheetKeys()->findChild<QWidget *>(QStringLiteral("KeyFrame%1").arg(key));
        QVERIFY(frame);
        names << frame->findChild<QComboBox *>(QStringLiteral("ComboName"))->currentText();
    }
    QCOMPARE(names.join(QLatin1Char('|')), keyNames);
}

void TestGoodsPage::refusedSaveKeepsInput_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("sql");    // before the window opens the project
    QTest::addColumn<QString>("behindBack"); // run while the write waits to start
    QTest::addColumn<QString>("message");    // what the shown message holds
    QTest::addColumn<QString>("caption");

    const QString taken = QStringLiteral("Товар с таким PLU уже существует. Введите другой PLU.");
    // The rival good is written by Execute after the worker is reached, so the window's own checks
    // have passed and only the write meets the clash. The next row clashes on ID 8 while PLU 80 is
    // free, and gives the same message.
    QTest::newRow("PLU taken behind the window")
        << "add" << QStringList()
        << "insert into Goods (ID, PLU, Code, VisibleName, Price) values (8, 8, '8', 'Чужой', "
           "'1,00')"
        << taken << "Ошибка ввода PLU";
    QTest::newRow("ID taken behind the window")
        << "add" << QStringList()
        << "insert into Goods (ID, PLU, Code, VisibleName, Price) values (8, 80, '80', "
           "'Чужой', '1,00')"
        << taken << "Ошибка ввода PLU";
    // These rows run nothing behind the window's back; a trigger created before the window opened
    // refuses the write.
    QTest::newRow("file refuses the new good")
        << "add"
        << QStringList{"create trigger Refuse before insert on Goods begin select "
                       "raise(abort, 'запись запрещена'); end"}
        << ""
        << "запись запрещена"
        << "Ошибка";
    QTest::newRow("file refuses the change")
        << "edit"
        // Of the name only: the label buttons write a good's templates.
        << QStringList{"create trigger Refuse before update of VisibleName on Goods begin select "
                       "raise(abort, 'запись запрещена'); end"}
        << ""
        << "запись запрещена"
        << "Ошибка";
}

// A refusal only the write can give shows its message and keeps the panel
// with what was typed; with the cause gone, the same panel saves.
void TestGoodsPage::refusedSaveKeepsInput()
{
    QFETCH(QString, action);
    QFETCH(QStringList, sql);
    QFETCH(QString, behindBack);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    StartWithGoods(kKeyGoods, kKeySql + sql);
    const QString before = Stored(kStoredGoods);

    auto worker = std::make_unique<HeldWorker>();
    StartWrite(action);
    QVERIFY(worker->Reached());
    if (!behindBack.isEmpty())
        QVERIFY(Execute(m_projectPath, behindBack));
    // The file as it stands after any rival write; a refused write must leave it so.
    const QString beside = Stored(kStoredGoods);
    worker->Release();
    QVERIFY(WaitForWork());
    worker.reset();

    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(message), qPrintable(shown.first().text));
    QCOMPARE(shown.first().caption, caption);
    QCOMPARE(shown.first().icon, Dialogs::Icon::Error);
    QCOMPARE(Stored(kStoredGoods), beside);
    if (behindBack.isEmpty())
        QCOMPARE(beside, before);
    QVERIFY(Find<QWidget>("PanelAddGoods")->isVisible());
    QVERIFY(Form()->SheetGoods()->isEnabled());
    QVERIFY(Find<QWidget>("PanelAddGoodsOkCancelOk")->isEnabled());
    auto *plu = Find<QLineEdit>("PanelAddGoodsEditPlu");
    // The panel keeps the typed PLU: 8 for add, 120 for edit.
    QCOMPARE(plu->text(),
             action == QLatin1String("add") ? QStringLiteral("8") : QStringLiteral("120"));
    QCOMPARE(Find<QPlainTextEdit>("PanelAddGoodsEditName")->toPlainText(), QStringLiteral("Кефир"));

    // With the trigger dropped the same input saves; with a rival, changing the PLU to 9 avoids
    // it. The saved good is then current and stored as "Кефир".
    if (behindBack.isEmpty())
        QVERIFY(Execute(m_projectPath, QStringLiteral("drop trigger Refuse")));
    else
        plu->setText(QStringLiteral("9"));
    QTest::mouseClick(Find<QPushButton>("PanelAddGoodsOkCancelOk"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QCOMPARE(TakeMessages().size(), 0);
    QVERIFY(Find<QWidget>("PanelAddGoods")->isHidden());
    const qint64 saved = behindBack.isEmpty() ? (action == QLatin1String("add") ? 8 : 120) : 9;
    QCOMPARE(CurrentPlu(), saved);
    QCOMPARE(Stored(QStringLiteral("select VisibleName from Goods where PLU = %1").arg(saved)),
             QStringLiteral("Кефир"));
}

void TestGoodsPage::closeWaitsForWrite_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("stored");

    // Saves and deletes that succeed close the window once they end; the refused save keeps the
    // goods as they were.
    QTest::newRow("save") << "add" << QStringList() << true
                          << "7:O'Brien's,8:Кефир,12:Творог 9%,120:Сыр 95";
    QTest::newRow("delete") << "delete" << QStringList() << true << "7:O'Brien's,12:Творог 9%";
    QTest::newRow("refused save")
        << "add"
        << QStringList{"create trigger Refuse before insert on Goods begin select "
                       "raise(abort, 'запись запрещена'); end"}
        << false << "7:O'Brien's,12:Творог 9%,120:Сыр 95";
}

// A close while a good is written waits for the write, then closes; a write
// the file refused keeps the window open with its message and the panel.
void TestGoodsPage::closeWaitsForWrite()
{
    QFETCH(QString, action);
    QFETCH(QStringList, sql);
    QFETCH(bool, closes);
    QFETCH(QString, stored);
    StartWithGoods(kKeyGoods, kKeySql + sql);

    auto worker = std::make_unique<HeldWorker>();
    StartWrite(action);
    QVERIFY(worker->Reached());
    // close returns false while the write runs, so the window stays until the worker is released.
    QVERIFY(!Form()->close());
    QVERIFY(Form()->isVisible());
    worker->Release();
    QVERIFY(WaitForWork());
    worker.reset();
    // After the write ends the window has closed without another call, except after the refusal.
    QCOMPARE(Form()->isVisible(), !closes);
    QCOMPARE(Stored(kStoredGoods), stored);
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    // One message for a delete (its question) or for a refused save (its error); none for a save
    // that succeeds.
    QCOMPARE(shown.size(), action == QLatin1String("delete") || !closes ? 1 : 0);
    if (!closes) {
        QCOMPARE(shown.first().icon, Dialogs::Icon::Error);
        QVERIFY(Find<QWidget>("PanelAddGoods")->isVisible());
        QCOMPARE(Find<QPlainTextEdit>("PanelAddGoodsEditName")->toPlainText(),
                 QStringLiteral("Кефир"));
    }
}

// QTEST_MAIN creates the application object and runs each slot of TestGoodsPage.
QTEST_MAIN(TestGoodsPage)
#include "TestGoodsPage.moc"

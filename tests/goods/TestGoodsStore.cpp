// Saving, opening and deleting goods by hand: the PLU proposal, the three
// checks in order with their exact messages, what a save stores, the lines of
// the two text boxes, and deletion as one transaction.
#include "GoodsFixture.h"

#include "goods/GoodsLines.h"
#include "goods/GoodsStore.h"
#include "goods/PriceText.h"

#include <QSqlRecord>
#include <QtTest>

// Tests GoodsStore against a project database that init creates anew for each test and cleanup
// drops, alongside an empty GoodsView. Each test seeds Goods through InsertGoods or raw SQL and
// builds a GoodsStore over the database, the view and the locale's decimal separator. It then
// calls NextFreePlu, PanelContent, Save, LabelChoice or Delete and reads the table back through
// Stored or scalar queries. An edit needs PanelContent called first, so that pluBeforeEdit holds
// the stored PLU before Save runs. After a save, the shared view is compared with a freshly loaded
// one. The metatype declaration lets GoodsPanelMode be a QTest data column.
Q_DECLARE_METATYPE(GoodsPanelMode)

namespace {

// PLU 5 and 12; an older good whose ID (40) is not its PLU (41); a good
// imported with a seven-digit PLU.
const QList<FixtureGood> kGoods = {
    {5, 5, "Сыр", "молоко", "95,00", "30"},
    {12, 12, "Творог", QVariant(), "10,00", QVariant()},
    {40, 41, "Кефир", QVariant(), "50,00", "7"},
    {1234567, 1234567, "Ряженка", QVariant(), "60,00", "5"},
};

// "~" stands for the locale's decimal separator.
QString Local(QString text)
{
    // replace works on the by-value copy, so with a comma separator "5~00" becomes "5,00" and the
    // caller's string is untouched.
    return text.replace(QLatin1Char('~'), LocaleDecimalSeparator());
}

// Each message is "text|caption", the same join that save() builds from the refusal's text and
// caption.
const QString kBadPlu = QStringLiteral("Неправильный формат PLU|Ошибка ввода PLU");
const QString kDuplicate =
    QStringLiteral("Товар с таким PLU уже существует. Введите другой PLU.|Ошибка ввода PLU");
const QString kBadPrice = QStringLiteral("Неверное значение цены товара|Ошибка ввода цены товара");

} // namespace

// Data-driven tests pair a _data method that adds rows with a method of the same name that fetches
// them, and every row gets its own database through init and cleanup.
class TestGoodsStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and, for data-driven tests, before each row, so no row sees
    // goods or keys left by another.
    void init();
    void cleanup();

    void nextFreePlu_data();
    void nextFreePlu();
    void save_data();
    void save();
    void editKeepsOtherColumns();
    void lines_data();
    void lines();
    void boxCharCount_data();
    void boxCharCount();
    void panelContent_data();
    void panelContent();
    void deleteIsOneTransaction();
    void readOnlyProjectKeepsGoods();
    void keysLeaveGoneGoods_data();
    void keysLeaveGoneGoods();

private:
    // Returns an empty record both when the query fails and when no row has the ID, so isEmpty()
    // is the tests' proof that a good is gone.
    QSqlRecord Stored(qint64 id);

    std::unique_ptr<ProjectTestDb> m_project;
    std::unique_ptr<GoodsView> m_view;
};

void TestGoodsStore::init()
{
    m_project = std::make_unique<ProjectTestDb>(QStringLiteral("Base"));
    QVERIFY(m_project->ok());
    m_view = std::make_unique<GoodsView>();
}

void TestGoodsStore::cleanup()
{
    // The view goes first, before the project database it was loaded from.
    m_view.reset();
    m_project.reset();
}

QSqlRecord TestGoodsStore::Stored(qint64 id)
{
    QSqlQuery query(m_project->db());
    query.prepare(QStringLiteral("select * from Goods where ID = ?"));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return {};
    return query.record();
}

void TestGoodsStore::nextFreePlu_data()
{
    // "3:4" is ID 3 with PLU 4; an entry without a colon splits into one part, so first() and
    // last() give the same number.
    QTest::addColumn<QString>("plus"); // ID = PLU for each; "id:plu" when they differ
    QTest::addColumn<QString>("proposal");

    QTest::newRow("empty catalogue") << ""
                                     << "1";
    QTest::newRow("after the largest") << "5,12"
                                       << "13";
    QTest::newRow("gaps are not reused") << "1,3,9"
                                         << "10";
    // 999999 leaves nothing above it, so the lowest unused number is proposed: 1 and 2 are taken
    // and 3 is free.
    QTest::newRow("largest at the limit") << "999999,1,2,4"
                                          << "3";
    // ID 3 blocks 3 although its PLU is 4, and PLU 4 blocks 4, so the first free number is 5.
    QTest::newRow("an ID blocks a free PLU") << "999999,1,2,3:4"
                                             << "5";
    // A PLU above 999999 is not taken as the largest, so the proposal starts from 1.
    QTest::newRow("imported beyond the limit") << "1234567"
                                               << "1";
    // The negative PLU is not counted as the largest, so the proposal is 1.
    QTest::newRow("negative only") << "-3"
                                   << "1";
}

void TestGoodsStore::nextFreePlu()
{
    QFETCH(QString, plus);
    QFETCH(QString, proposal);
    QList<FixtureGood> goods;
    // SkipEmptyParts turns the empty row into no goods at all rather than one good with ID 0.
    for (const QString &entry : plus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        goods.append({parts.first().toLongLong(), parts.last().toLongLong(), "x", {}, "1,00", {}});
    }
    QVERIFY(InsertGoods(m_project->db(), goods));
    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    const std::optional<qint64> next = store.NextFreePlu();
    // Every row expects a proposal, including the full-at-the-limit case.
    QVERIFY(next);
    QCOMPARE(QString::number(*next), proposal);
}

void TestGoodsStore::save_data()
{
    QTest::addColumn<GoodsPanelMode>("mode");
    QTest::addColumn<qint64>("editedId");
    QTest::addColumn<QString>("plu");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shelfLife");
    // "ID|PLU|Code|Price|ShelfLife" of the stored good, or "message|caption".
    QTest::addColumn<QString>("outcome");

    // Successful rows store the same number as ID, PLU and Code.
    const auto Add = GoodsPanelMode::Add, Edit = GoodsPanelMode::Edit;
    QTest::newRow("new good") << Add << 0LL << "7"
                              << "5"
                              << "15"
                              << "7|7|7|5~00|15";
    // "007" is stored as 7, and a price with one decimal is padded: "5,5" becomes 5~50.
    QTest::newRow("leading zeros") << Add << 0LL << "007"
                                   << "5,5"
                                   << ""
                                   << "7|7|7|5~50|";
    // A trailing point is accepted as the separator with no decimals, giving 5~00.
    QTest::newRow("typed point") << Add << 0LL << "8"
                                 << "5."
                                 << ""
                                 << "8|8|8|5~00|";
    QTest::newRow("empty price") << Add << 0LL << "8"
                                 << ""
                                 << ""
                                 << "8|8|8|0~00|";
    // The third decimal is dropped, not rounded: 5,555 gives 5~55, not 5~56.
    QTest::newRow("pasted third decimal") << Add << 0LL << "8"
                                          << "5,555"
                                          << ""
                                          << "8|8|8|5~55|";
    // An unreadable shelf life is stored as an empty string, and save() also checks that it is not
    // null.
    QTest::newRow("pasted shelf life") << Add << 0LL << "8"
                                       << "1"
                                       << "1a"
                                       << "8|8|8|1~00|";
    QTest::newRow("highest PLU") << Add << 0LL << "999999"
                                 << "1"
                                 << ""
                                 << "999999|999999|999999|1~00|";
    QTest::newRow("empty PLU") << Add << 0LL << ""
                               << "1"
                               << "" << kBadPlu;
    QTest::newRow("zero PLU") << Add << 0LL << "0"
                              << "1"
                              << "" << kBadPlu;
    QTest::newRow("negative PLU") << Add << 0LL << "-5"
                                  << "1"
                                  << "" << kBadPlu;
    QTest::newRow("seven digits") << Add << 0LL << "1234567"
                                  << "1"
                                  << "" << kBadPlu;
    // With both the PLU and the price bad, only the PLU message comes back, because the PLU check
    // runs first.
    QTest::newRow("PLU before price") << Add << 0LL << "x"
                                      << "abc"
                                      << "" << kBadPlu;
    QTest::newRow("used PLU") << Add << 0LL << "5"
                              << "1"
                              << "" << kDuplicate;
    // 40 is only the ID of the good whose PLU is 41, yet it still counts as taken.
    QTest::newRow("used as an ID only") << Add << 0LL << "40"
                                        << "1"
                                        << "" << kDuplicate;
    // The duplicate check runs before the price check, so "abc" never gets reported.
    QTest::newRow("used PLU before price") << Add << 0LL << "12"
                                           << "abc"
                                           << "" << kDuplicate;
    QTest::newRow("letters as price") << Add << 0LL << "8"
                                      << "abc"
                                      << "" << kBadPrice;
    QTest::newRow("negative price") << Add << 0LL << "8"
                                    << "-5"
                                    << "" << kBadPrice;
    QTest::newRow("price too large") << Add << 0LL << "8"
                                     << "1000000"
                                     << "" << kBadPrice;
    // Keeping the edited good's own PLU is not a duplicate.
    QTest::newRow("edit keeps its PLU") << Edit << 12LL << "12"
                                        << "11"
                                        << "3"
                                        << "12|12|12|11~00|3";
    QTest::newRow("edit to a used PLU") << Edit << 12LL << "5"
                                        << "1"
                                        << "" << kDuplicate;
    QTest::newRow("edit to a free PLU") << Edit << 12LL << "13"
                                        << "1"
                                        << ""
                                        << "13|13|13|1~00|";
    // The good with ID 40 and PLU 41 may take 40 because that ID is its own; the row keeps ID 40.
    QTest::newRow("edit to its own old ID") << Edit << 40LL << "40"
                                            << "1"
                                            << ""
                                            << "40|40|40|1~00|";
    // A good imported with seven digits can be saved with a six-digit PLU; its ID follows to
    // 123456 and the row under 1234567 disappears.
    QTest::newRow("edit cut PLU") << Edit << 1234567LL << "123456"
                                  << "1"
                                  << ""
                                  << "123456|123456|123456|1~00|";
}

void TestGoodsStore::save()
{
    QFETCH(GoodsPanelMode, mode);
    QFETCH(qint64, editedId);
    QFETCH(QString, plu);
    QFETCH(QString, price);
    QFETCH(QString, shelfLife);
    QFETCH(QString, outcome);

    QVERIFY(InsertGoods(m_project->db(), kGoods));
    QString error;
    QVERIFY(m_view->Load(m_project->db(), &error));
    // Whatever the list shows, the duplicate check sees the whole table.
    m_view->SetSearch(GoodsField::VisibleName, QStringLiteral("Ряженка"));

    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    GoodsSaveRequest request;
    request.mode = mode;
    if (mode == GoodsPanelMode::Edit) {
        request.editedId = editedId;
        // PanelContent writes the stored PLU into pluBeforeEdit, which Save uses to tell the
        // edited good's own PLU and ID from other goods'.
        QVERIFY(store.PanelContent(editedId, mode, &request.pluBeforeEdit));
    }
    request.boxes.plu = plu;
    request.boxes.price = price;
    request.boxes.shelfLife = shelfLife;
    // Main format 3 and total format -1 are read back both from the row and through LabelChoice.
    request.labels = {3, -1};
    const int before = m_project->scalar("select count(*) from Goods").toInt();
    const GoodsSaveResult result = store.Save(request);

    // A refused save must leave the table untouched: same count, the edited row still present, and
    // the price box returned exactly as typed.
    if (result.refused) {
        QCOMPARE(result.refused->text + "|" + result.refused->caption, outcome);
        QCOMPARE(m_project->scalar("select count(*) from Goods").toInt(), before);
        QCOMPARE(result.price, price); // the box keeps what was typed
        if (mode == GoodsPanelMode::Edit)
            QVERIFY(!Stored(editedId).isEmpty());
        return;
    }
    // Local turns "~" into the locale separator, so "5~50" is compared as the text Price holds.
    const QStringList expected = Local(outcome).split(QLatin1Char('|'));
    QCOMPARE(QString::number(result.id), expected[0]);
    const QSqlRecord stored = Stored(result.id);
    QVERIFY(!stored.isEmpty());
    QCOMPARE(stored.value("ID").toString(), expected[0]);
    QCOMPARE(stored.value("PLU").toString(), expected[1]);
    QCOMPARE(stored.value("Code").toString(), expected[2]);
    QCOMPARE(stored.value("Price").toString(), expected[3]);
    QCOMPARE(stored.value("ShelfLife").toString(), expected[4]);
    QVERIFY(!stored.value("ShelfLife").isNull());
    QCOMPARE(stored.value("MainLabelFormatNumber").toInt(), 3);
    QCOMPARE(stored.value("TotalLabelFormatNumber").toInt(), -1);
    const GoodsLabelChoice labels = store.LabelChoice(result.id);
    QCOMPARE(labels.mainFormatNumber, 3);
    QCOMPARE(labels.totalFormatNumber, -1);
    QCOMPARE(result.price, expected[3]);
    QCOMPARE(result.shelfLife, expected[4]);
    // An edit keeps the count even when the ID changes, because the old row is removed as the new
    // one is written.
    const int added = mode == GoodsPanelMode::Add ? 1 : 0;
    QCOMPARE(m_project->scalar("select count(*) from Goods").toInt(), before + added);
    if (mode == GoodsPanelMode::Edit && result.id != editedId)
        QVERIFY(Stored(editedId).isEmpty());
    // The list was told: it matches a fresh read.
    QCOMPARE(m_view->TotalCount(), before + added);
    // The fresh view gets the same search, so ShownIds compares the same filter over the same
    // data.
    GoodsView fresh;
    QVERIFY(fresh.Load(m_project->db(), &error));
    fresh.SetSearch(GoodsField::VisibleName, QStringLiteral("Ряженка"));
    QCOMPARE(m_view->ShownIds(), fresh.ShownIds());
}

void TestGoodsStore::editKeepsOtherColumns()
{
    QVERIFY(InsertGoods(m_project->db(), kGoods));
    QSqlQuery query(m_project->db());
    // These columns are not part of the panel's boxes, so only the save's handling of the existing
    // row can keep them.
    QVERIFY(query.exec(
        "update Goods set BasicUnit = 'шт', TareWeight = 25, Barcode = '77' where ID = 12"));
    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    GoodsSaveRequest request;
    request.mode = GoodsPanelMode::Edit;
    request.editedId = 12;
    std::optional<GoodsPanelContent> boxes =
        store.PanelContent(12, request.mode, &request.pluBeforeEdit);
    QVERIFY(boxes);
    // The boxes are taken as reopened, so the PLU is the only change in the request.
    request.boxes = *boxes;
    request.boxes.plu = QStringLiteral("14");
    QVERIFY(!store.Save(request).refused);
    // The edit moved the good from ID 12 to 14 because the ID follows the PLU.
    const QSqlRecord stored = Stored(14);
    QCOMPARE(stored.value("BasicUnit").toString(), QStringLiteral("шт"));
    QCOMPARE(stored.value("TareWeight").toInt(), 25);
    QCOMPARE(stored.value("Barcode").toString(), QStringLiteral("77"));
    QCOMPARE(stored.value("VisibleName").toString(), QStringLiteral("Творог"));
}

void TestGoodsStore::lines_data()
{
    QTest::addColumn<QStringList>("boxLines");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QStringList>("reopened");

    // Lines are stored joined by "|" and shown joined by a space, and reopening splits them back.
    QTest::newRow("two lines") << QStringList{"Семга", "филе весовое"} << "Семга|филе весовое"
                               << "Семга филе весовое" << QStringList{"Семга", "филе весовое"};
    QTest::newRow("no lines") << QStringList{} << ""
                              << "" << QStringList{};
    // The empty middle line survives as "||" in storage and as two spaces in the visible text.
    QTest::newRow("empty line inside") << QStringList{"a", "", "b"} << "a||b"
                                       << "a  b" << QStringList{"a", "", "b"};
    const QString word = QString(300, QChar(0x0436)); // "ж" x 300
    // Only the visible text is cut to 255 characters; the stored text and the reopened lines keep
    // all 300.
    QTest::newRow("visible cut to 255")
        << QStringList{word, "b"} << word + "|b" << word.left(255) << QStringList{word, "b"};
    // 254 letters and a cheese emoji, two UTF-16 units: the cut keeps it whole.
    const QString cheese = QStringLiteral("\U0001F9C0");
    // edge is 256 UTF-16 units but 255 characters, so a cut by characters keeps the emoji and
    // drops only the "x".
    const QString edge = QString(254, QChar(0x0436)) + cheese;
    QTest::newRow("emoji at the 255th character")
        << QStringList{edge + "x"} << edge + "x" << edge << QStringList{edge + "x"};
}

void TestGoodsStore::boxCharCount_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("count");
    QTest::newRow("letters") << QStringLiteral("Сыр") << 3;
    // A line break counts two, so "a\nb" is 4.
    QTest::newRow("line break counts two") << QStringLiteral("a\nb") << 4;
    // A surrogate pair counts as one character: two emoji and a letter make 3.
    QTest::newRow("emoji counts one") << QStringLiteral("\U0001F9C0\U0001F9C0a") << 3;
    // An unpaired high surrogate still counts as one.
    QTest::newRow("lone surrogate counts one") << QString(QChar(0xD83E)) << 1;
}

void TestGoodsStore::boxCharCount()
{
    QFETCH(QString, box);
    QFETCH(int, count);
    QCOMPARE(BoxCharCount(box), count);
}

void TestGoodsStore::lines()
{
    QFETCH(QStringList, boxLines);
    QFETCH(QString, stored);
    QFETCH(QString, visible);
    QFETCH(QStringList, reopened);

    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    GoodsSaveRequest request;
    request.boxes.plu = QStringLiteral("1");
    request.boxes.nameLines = boxLines;
    // Both boxes get the same lines, so the same stored and visible values are expected in all
    // four columns.
    request.boxes.ingredientsLines = boxLines;
    QVERIFY(!store.Save(request).refused);
    const QSqlRecord row = Stored(1);
    QCOMPARE(row.value("Name").toString(), stored);
    QCOMPARE(row.value("VisibleName").toString(), visible);
    QCOMPARE(row.value("Ingredients").toString(), stored);
    QCOMPARE(row.value("VisibleIngredients").toString(), visible);
    // Even with no lines, all four columns hold empty strings rather than nulls.
    for (const char *column : {"Name", "VisibleName", "Ingredients", "VisibleIngredients"})
        QVERIFY2(!row.value(column).isNull(), column);
    // The third argument is left out here because this test does not need the PLU before the edit.
    const std::optional<GoodsPanelContent> boxes = store.PanelContent(1, GoodsPanelMode::Edit);
    QVERIFY(boxes);
    QCOMPARE(boxes->nameLines, reopened);
    QCOMPARE(boxes->ingredientsLines, reopened);
}

void TestGoodsStore::panelContent_data()
{
    QTest::addColumn<QVariant>("plu");
    QTest::addColumn<QVariant>("shelfLife");
    QTest::addColumn<QVariant>("alignment");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("pluBox");
    QTest::addColumn<QString>("shelfBox");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QStringList>("nameLines");

    // Rows pin which NameTextAlignmentID values give a centred panel, among them -1 and a null.
    QTest::newRow("plain") << QVariant(7) << QVariant("15") << QVariant(1) << QVariant("a|b") << "7"
                           << "15" << true << QStringList{"a", "b"};
    // "a||b|" keeps the inner empty line but drops the trailing one, giving a, "", b.
    QTest::newRow("separators") << QVariant(7) << QVariant("") << QVariant(0) << QVariant("a||b|")
                                << "7"
                                << "" << false << QStringList{"a", "", "b"};
    // The box shows the first six digits of 1234567 while pluBeforeEdit gets the full stored
    // number; a shelf life of "-1" shows as empty.
    QTest::newRow("seven digits cut")
        << QVariant(1234567) << QVariant("-1") << QVariant(2) << QVariant() << "123456"
        << "" << true << QStringList{};
    // A four-digit shelf life is cut to three, and a lone "|" reopens as one empty line.
    QTest::newRow("long shelf life cut")
        << QVariant(7) << QVariant("1234") << QVariant(3) << QVariant("|") << "7"
        << "123" << false << QStringList{""};
    QTest::newRow("unreadable shelf life")
        << QVariant(7) << QVariant("1a") << QVariant(-1) << QVariant("x") << "7"
        << "" << true << QStringList{"x"};
    // A null PLU shows "0" and gives 0 as pluBeforeEdit, the same as QVariant().toLongLong().
    QTest::newRow("nulls") << QVariant() << QVariant() << QVariant() << QVariant() << "0"
                           << "" << false << QStringList{};
}

void TestGoodsStore::panelContent()
{
    QFETCH(QVariant, plu);
    QFETCH(QVariant, shelfLife);
    QFETCH(QVariant, alignment);
    QFETCH(QVariant, name);
    QFETCH(QString, pluBox);
    QFETCH(QString, shelfBox);
    QFETCH(bool, centred);
    QFETCH(QStringList, nameLines);

    QSqlQuery insert(m_project->db());
    insert.prepare(
        "insert into Goods (ID, PLU, ShelfLife, NameTextAlignmentID, Name) values (9, ?, ?, ?, ?)");
    for (const QVariant &value : {plu, shelfLife, alignment, name})
        insert.addBindValue(value);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    // Starting at -1 shows that PanelContent really wrote the value, since no row expects -1.
    qint64 before = -1;
    const std::optional<GoodsPanelContent> edit =
        store.PanelContent(9, GoodsPanelMode::Edit, &before);
    QVERIFY(edit);
    QCOMPARE(edit->plu, pluBox);
    QCOMPARE(before, plu.toLongLong());
    QCOMPARE(edit->shelfLife, shelfBox);
    QCOMPARE(edit->centred, centred);
    QCOMPARE(edit->nameLines, nameLines);
    // A copy fills the same boxes but leaves the PLU to the proposal.
    const std::optional<GoodsPanelContent> copy = store.PanelContent(9, GoodsPanelMode::Add);
    QVERIFY(copy);
    QVERIFY(copy->plu.isEmpty());
    QCOMPARE(copy->shelfLife, shelfBox);
    // Empty label choice columns count as 0.
    QCOMPARE(store.LabelChoice(9).mainFormatNumber, 0);
    QCOMPARE(store.LabelChoice(9).totalFormatNumber, 0);
}

void TestGoodsStore::deleteIsOneTransaction()
{
    QVERIFY(InsertGoods(m_project->db(), kGoods));
    QString error;
    QVERIFY(m_view->Load(m_project->db(), &error));
    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    // Deletes two goods in one call, one of them the good whose ID 40 differs from its PLU.
    QVERIFY2(store.Delete({5, 40}, &error), qPrintable(error));
    QCOMPARE(m_project->scalar("select group_concat(ID) from Goods").toString(),
             QStringLiteral("12,1234567"));
    // Delete also updates the loaded view, without a new Load.
    QCOMPARE(m_view->ShownIds(), QList<qint64>({12, 1234567}));

    // The second delete fails: the first is undone.
    QSqlQuery trigger(m_project->db());
    // The trigger aborts only the delete of 1234567, so the failure comes after 12 has already
    // been deleted inside the same call.
    QVERIFY(trigger.exec("create trigger KeepLast before delete on Goods when old.ID = 1234567 "
                         "begin select raise(abort, 'kept by trigger'); end"));
    QVERIFY(!store.Delete({12, 1234567}, &error));
    QVERIFY2(error.contains("kept by trigger"), qPrintable(error));
    // Both goods remain, so the delete of 12 was rolled back with the failed one.
    QCOMPARE(m_project->scalar("select count(*) from Goods").toInt(), 2);
    // The view is not told of a delete that was rolled back.
    QCOMPARE(m_view->TotalCount(), 2);
}

void TestGoodsStore::readOnlyProjectKeepsGoods()
{
    QVERIFY(InsertGoods(m_project->db(), kGoods));
    const QString connection = QStringLiteral("read_only");
    {
        // A second, named connection to the same file; it must be removed under its name after the
        // block ends.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_project->path());
        // Opens SQLite read-only, so writes fail with the driver's readonly error.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        GoodsView view;
        QString error;
        QVERIFY(view.Load(db, &error));
        GoodsStore store(db, view, LocaleDecimalSeparator());
        QVERIFY(!store.Delete({5}, &error));
        QVERIFY2(error.contains("readonly", Qt::CaseInsensitive), qPrintable(error));
        // The failed delete leaves the view's count at the four seeded goods.
        QCOMPARE(view.TotalCount(), 4);

        GoodsSaveRequest request;
        request.boxes.plu = QStringLiteral("8");
        // PLU 8 is free, so only the write itself can refuse this save, and the driver's error
        // text is passed through in the refusal.
        const GoodsSaveResult saved = store.Save(request);
        QVERIFY(saved.refused);
        QVERIFY2(saved.refused->text.contains("readonly", Qt::CaseInsensitive),
                 qPrintable(saved.refused->text));
        QCOMPARE(view.TotalCount(), 4);
        // removeDatabase must only run once no QSqlDatabase object for the connection is alive,
        // hence the inner block.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The main connection still sees all four goods.
    QCOMPARE(m_project->scalar("select count(*) from Goods").toInt(), 4);
}

void TestGoodsStore::keysLeaveGoneGoods_data()
{
    QTest::addColumn<qint64>("id");    // the good deleted or edited
    QTest::addColumn<QString>("plu");  // the edit's PLU box; empty: a delete
    QTest::addColumn<bool>("twin");    // another good (ID 6) has PLU 5 too
    QTest::addColumn<QString>("keys"); // GoodsID of keys 1, 2, 3 afterwards

    // Keys 1, 2 and 3 start on PLUs 5, 12 and 41.
    QTest::newRow("delete empties its key") << 5LL << "" << false << "-1,12,41";
    // The twin with ID 6 keeps PLU 5 alive, so key 1 stays on 5.
    QTest::newRow("delete of a PLU another good has") << 5LL << "" << true << "5,12,41";
    // Keys hold the PLU 41, not the ID 40, so deleting good 40 empties key 3.
    QTest::newRow("delete of a good whose ID is not its PLU") << 40LL << "" << false << "5,12,-1";
    // After the edit no good has PLU 12, so key 2 becomes -1 while PLU 13 gets no key.
    QTest::newRow("edit to another PLU empties the old key") << 12LL << "13" << false << "5,-1,41";
    QTest::newRow("edit keeping its PLU") << 12LL << "12" << false << "5,12,41";
    // The twin still has PLU 5 after good 5 moves to 7, so key 1 keeps 5.
    QTest::newRow("edit of a PLU another good has") << 5LL << "7" << true << "5,12,41";
}

// A key names its good by PLU: a save or delete that leaves no good with the
// PLU empties the key in its own transaction, so a good saved later under the
// PLU does not land on the key unasked.
void TestGoodsStore::keysLeaveGoneGoods()
{
    QFETCH(qint64, id);
    QFETCH(QString, plu);
    QFETCH(bool, twin);
    QFETCH(QString, keys);
    QList<FixtureGood> goods = kGoods;
    if (twin)
        goods.append({6, 5, "Сыр 2", QVariant(), "1,00", QVariant()});
    QVERIFY(InsertGoods(m_project->db(), goods));
    QSqlQuery query(m_project->db());
    // Keys 1, 2 and 3 get PLUs 5, 12 and 41; every other key gets -1.
    QVERIFY(query.exec("update Keypad set GoodsID = case Key when 1 then 5 when 2 then 12 "
                       "when 3 then 41 else -1 end"));
    QString error;
    QVERIFY(m_view->Load(m_project->db(), &error));
    GoodsStore store(m_project->db(), *m_view, LocaleDecimalSeparator());
    if (plu.isEmpty()) {
        QVERIFY2(store.Delete({id}, &error), qPrintable(error));
    } else {
        GoodsSaveRequest request;
        request.mode = GoodsPanelMode::Edit;
        request.editedId = id;
        const std::optional<GoodsPanelContent> boxes =
            store.PanelContent(id, request.mode, &request.pluBeforeEdit);
        QVERIFY(boxes);
        request.boxes = *boxes;
        request.boxes.plu = plu;
        const GoodsSaveResult saved = store.Save(request);
        QVERIFY2(!saved.refused, qPrintable(saved.refused ? saved.refused->text : QString()));
    }
    // The ordered subquery makes group_concat list keys 1, 2 and 3 in that order, matching the
    // "keys" column.
    QCOMPARE(m_project
                 ->scalar("select group_concat(GoodsID) from (select GoodsID from Keypad where "
                          "Key <= 3 order by Key)")
                 .toString(),
             keys);
}

// Builds a main on a non-GUI application, since the tests need no widgets; the moc include is
// needed because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestGoodsStore)
#include "TestGoodsStore.moc"

// Goods images read back by the program's own decoder, and the change
// report built from two sets of what an upload sends.
#include "app/ScaleLanguage.h"
#include "upload/ChangeReport.h"
#include "upload/GoodsImageBuilder.h"
#include "upload/GoodsRow.h"
#include "upload/ImageBuffer.h"
#include "upload/ScaleImageId.h"
#include "upload/SentCopy.h"

#include <QtTest>

#include <functional>

// Checks that goods images built by BuildGoodsRecord decode back through DecodeGoodsImages to the
// same ids, keys, names, prices, shelf lives and label numbers, and that cut or altered images are
// refused. It also checks that ChangeReport::Compare finds added, removed and changed goods, plus
// key, option and template changes, between a stored SentCopy and fresh files and commands. Rows
// come from Good and Catalogue and pass through Build into goods and index bytes. Files then
// places those bytes and a templates blob under the numbers Compare reads. ChangeReport::Lines
// turns the resulting ScaleChanges into text, and the metatypes let rows, fields and edit lambdas
// travel through QTest data columns.
Q_DECLARE_METATYPE(GoodsRow)
Q_DECLARE_METATYPE(ScaleChanges::Field)
Q_DECLARE_METATYPE(std::function<void(std::vector<GoodsRow> &)>)
Q_DECLARE_METATYPE(std::function<void(UploadCommands &)>)

namespace {

// Sets the code to the decimal id and the unit to кг, and leaves every other field at its GoodsRow
// default; for example, Good(20, 7, ...) gives code "20" and PLU 7.
GoodsRow Good(qint64 id, qint64 plu, const QString &name, const QString &price)
{
    GoodsRow row;
    row.id = id;
    row.plu = plu;
    row.code = QString::number(id);
    row.name = name;
    row.price = price;
    row.basicUnit = QStringLiteral("кг");
    return row;
}

// The two byte arrays one Build produces: the goods image and its index image, each starting with
// its image name.
struct Images
{
    QByteArray goods;
    QByteArray index;
};

// Each call uses fresh buffers sized by ScaleImageCapacity, so the bytes depend only on the rows
// given and their order.
Images Build(const std::vector<GoodsRow> &rows)
{
    ImageBuffer goods(ScaleImageName(ScaleImageId::Goods), ScaleImageCapacity(ScaleImageId::Goods));
    ImageBuffer index(ScaleImageName(ScaleImageId::GoodsIndex),
                      ScaleImageCapacity(ScaleImageId::GoodsIndex));
    const ScaleCharTable table;
    // An empty vector still goes through BuildGoodsRecord once with nullptr, which leaves only the
    // image names in both buffers, as TestGoodsImage::emptyTableGivesNamesOnly shows.
    if (rows.empty())
        BuildGoodsRecord(nullptr, table, goods, index);
    for (const GoodsRow &row : rows)
        BuildGoodsRecord(&row, table, goods, index);
    return {goods.Bytes(), index.Bytes()};
}

// The order is ids 10, 20, 30, and the comparison edits index into it: g[0] is the cheese with
// shelf life 90 and g[1] is the pears. The bread has PLU 0 and type 1, so its key comes from its
// barcode.
std::vector<GoodsRow> Catalogue()
{
    GoodsRow byBarcode = Good(30, 0, QStringLiteral("Хлеб"), QStringLiteral("45,90"));
    byBarcode.goodsTypeId = 1;
    byBarcode.barcode = QStringLiteral("4600000000017");
    GoodsRow cheese = Good(10, 5, QStringLiteral("Сыр"), QStringLiteral("318,00"));
    cheese.shelfLife = QStringLiteral("90");
    return {cheese, Good(20, 7, QStringLiteral("Груши"), QStringLiteral("120,50")), byBarcode};
}

// Both sides of a comparison start from this value, so any difference comes only from the edit
// applied. Its sizes are 20 operating-mode bytes (two fixed bytes plus 18 spaces), 21 option
// bytes, 11 lock bytes and 121 quick-key bytes.
UploadCommands Commands()
{
    UploadCommands commands;
    commands.hasOperatingMode = true;
    commands.operatingMode = QByteArray("\xA8\x0A") + QByteArray(18, ' ');
    commands.options = QByteArray(21, '\0');
    commands.keyLocks = QByteArray(11, '\0');
    commands.quickKeys8 = QByteArray(121, ' ');
    return commands;
}

// Keyed by file number: goods under 1, index under 5, templates under 6. The template bytes are
// opaque here; only whether old and new contents differ matters.
QMap<int, QByteArray> Files(const Images &images, const QByteArray &templates)
{
    return {{1, images.goods}, {5, images.index}, {6, templates}};
}

// Keeps decode order, so QCOMPARE against a list checks order as well as membership.
QList<quint32> Ids(const QVector<DecodedGood> &goods)
{
    QList<quint32> ids;
    for (const DecodedGood &good : goods)
        ids << good.id;
    return ids;
}

} // namespace

class TestChangeReport : public QObject
{
    Q_OBJECT

private slots:
    void decodedGoodsMatchTheRows_data();
    void decodedGoodsMatchTheRows();
    void damagedImagesAreRefused_data();
    void damagedImagesAreRefused();
    void comparison_data();
    void comparison();
    void linesForPeople();
};

void TestChangeReport::decodedGoodsMatchTheRows_data()
{
    // Optional values use -1 for absent so that one int column covers both presence and value.
    QTest::addColumn<GoodsRow>("row");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<quint64>("key");
    QTest::addColumn<int>("price");   // -1: absent
    QTest::addColumn<int>("minutes"); // -1: absent
    QTest::addColumn<int>("main");    // -1: absent

    GoodsRow plain = Good(3, 12, QStringLiteral("Сыр é"), QStringLiteral("318,00"));
    // Label numbers left unset decode as main label 1, and price "318,00" decodes from its digits
    // as 31800.
    QTest::newRow("PLU, price, NULL labels") << plain << true << quint64(12) << 31800 << -1 << 1;

    GoodsRow everything = plain;
    everything.code = QStringLiteral("12345678901234567890"); // cut to 15
    everything.tareWeight = 5;
    everything.unitWeight = 7;
    everything.mainLabelFormatNumber = -1;
    everything.totalLabelFormatNumber = 4;
    everything.additionPercent = 3;
    everything.nameTextAlignmentId = 2;
    everything.bestBefore = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    everything.shelfLife = QStringLiteral("90");
    everything.certificationCode = QStringLiteral("AB");
    everything.barcodePrefix = 20;
    everything.ingredients = QStringLiteral("молоко, соль");
    // A main label of -1 reads back as 0xFF, a single byte. Shelf life "90" reads back as 129600
    // minutes, which is 90 × 24 × 60.
    QTest::newRow("every optional field")
        << everything << true << quint64(12) << 31800 << 129600 << 0xFF;

    GoodsRow bare = Good(9, 0, QString(), QStringLiteral("0,00"));
    bare.basicUnit = QStringLiteral("0");
    bare.mainLabelFormatNumber = 0;
    bare.totalLabelFormatNumber = 0;
    // With PLU 0 and no barcode set there is no key. The unit "0", the zero price and the zero
    // label numbers all decode as absent.
    QTest::newRow("no key, no price, no labels") << bare << false << quint64(0) << -1 << -1 << -1;

    GoodsRow barcode = Good(4, 0, QStringLiteral("Хлеб"), QStringLiteral("45,90"));
    barcode.goodsTypeId = 1;
    barcode.barcode = QStringLiteral("4600000000017");
    // Type 1 takes its key from the 13-digit barcode rather than from the PLU.
    QTest::newRow("barcode key") << barcode << true << 4600000000017ULL << 4590 << -1 << 1;
}

void TestChangeReport::decodedGoodsMatchTheRows()
{
    QFETCH(GoodsRow, row);
    QFETCH(bool, keyed);
    QFETCH(quint64, key);
    QFETCH(int, price);
    QFETCH(int, minutes);
    QFETCH(int, main);
    // The row under test between two others, so record boundaries count.
    const Images images = Build({Good(1, 1, QStringLiteral("А"), QStringLiteral("1,00")), row,
                                 Good(2, 2, QStringLiteral("Б"), QStringLiteral("2,00"))});
    QVector<DecodedGood> goods;
    QString error;
    QVERIFY2(DecodeGoodsImages(images.goods, images.index, ScaleCharTable(), goods, &error),
             qPrintable(error));
    // All three records must come back in build order, which proves the record under test ended
    // exactly where the next one began.
    QCOMPARE(Ids(goods), (QList<quint32>{1, quint32(row.id), 2}));
    const DecodedGood &good = goods.at(1);
    QCOMPARE(good.key.has_value(), keyed);
    if (keyed)
        QCOMPARE(*good.key, key);
    QCOMPARE(good.goodsType, quint8(row.goodsTypeId));
    // é has no byte in the Russian code page: it went as byte 0, read back as "?".
    QString shown = row.name;
    QCOMPARE(good.name, shown.replace(QStringLiteral("é"), QStringLiteral("?")));
    // Absent optionals map to -1 so they compare with the data columns.
    QCOMPARE(good.price ? int(*good.price) : -1, price);
    QCOMPARE(good.shelfLifeMinutes ? int(*good.shelfLifeMinutes) : -1, minutes);
    QCOMPARE(good.mainLabel ? int(*good.mainLabel) : -1, main);
    // The record after the one under test must still decode to its own name.
    QCOMPARE(goods.at(2).name, QStringLiteral("Б"));
}

void TestChangeReport::damagedImagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("goods");
    QTest::addColumn<QByteArray>("index");
    const Images good = Build(Catalogue());
    // 14 is the length of the image name, so cutting at 14 + 3 stops inside the first record's
    // head.
    QTest::newRow("goods cut in a record head") << good.goods.left(14 + 3) << good.index;
    QTest::newRow("goods cut in a body") << good.goods.chopped(3) << good.index;
    QTest::newRow("goods with a byte too many") << good.goods + '\0' << good.index;
    QByteArray longer = good.goods;
    longer[14 + 4] = char(longer.at(14 + 4) + 1); // body length one more: the name runs over
    // The appended byte keeps the file long enough for the enlarged body, so the refusal has to
    // come from the fields no longer fitting the body.
    QTest::newRow("body longer than its fields") << longer + '\0' << good.index;
    // The index image passed as goods carries the wrong image name.
    QTest::newRow("another image's name") << good.index << good.index;
    QTest::newRow("index cut") << good.goods << good.index.chopped(1);
    // Empty arrays are how missing files arrive.
    QTest::newRow("missing files") << QByteArray() << QByteArray();
}

void TestChangeReport::damagedImagesAreRefused()
{
    QFETCH(QByteArray, goods);
    QFETCH(QByteArray, index);
    QVector<DecodedGood> decoded;
    QString error;
    QVERIFY(!DecodeGoodsImages(goods, index, ScaleCharTable(), decoded, &error));
    // Every damage case must report an error containing поврежден, whatever the cause.
    QVERIFY(error.contains(QStringLiteral("поврежден")));
}

using GoodsEdit = std::function<void(std::vector<GoodsRow> &)>;
using CommandsEdit = std::function<void(UploadCommands &)>;

void TestChangeReport::comparison_data()
{
    QTest::addColumn<GoodsEdit>("editGoods");
    QTest::addColumn<CommandsEdit>("editCommands");
    QTest::addColumn<bool>("newTemplates");
    QTest::addColumn<QList<quint32>>("added");
    QTest::addColumn<QList<quint32>>("removed");
    QTest::addColumn<quint32>("changedId"); // 0: none
    QTest::addColumn<QVector<ScaleChanges::Field>>("fields");
    // Letters present in parts set the matching flags; an empty string means none of keys, options
    // or templates changed.
    QTest::addColumn<QString>("parts"); // k(eys), o(ptions), t(emplates)

    using F = ScaleChanges::Field;
    const GoodsEdit none = [](std::vector<GoodsRow> &) {};
    const CommandsEdit same = [](UploadCommands &) {};
    QTest::newRow("nothing") << none << same << false << QList<quint32>{} << QList<quint32>{} << 0u
                             << QVector<F>{} << "";
    QTest::newRow("price") << GoodsEdit([](std::vector<GoodsRow> &g) {
        g[1].price = QStringLiteral("125,00");
    }) << same << false << QList<quint32>{}
                           << QList<quint32>{} << 20u << QVector<F>{F::Price} << "";
    // Only the price's digits reach the scale, so a shift of the comma alone is no change.
    QTest::newRow("price the same digits") // "120,50" and "1205,0" reach the scale alike
        << GoodsEdit([](std::vector<GoodsRow> &g) { g[1].price = QStringLiteral("1205,0"); })
        << same << false << QList<quint32>{} << QList<quint32>{} << 0u << QVector<F>{} << "";
    QTest::newRow("PLU, name, shelf life, template")
        << GoodsEdit([](std::vector<GoodsRow> &g) {
               g[0].plu = 6;
               g[0].name = QStringLiteral("Сыр твердый");
               g[0].shelfLife = QStringLiteral("30");
               g[0].mainLabelFormatNumber = 2;
           })
        << same << false << QList<quint32>{} << QList<quint32>{} << 10u
        << QVector<F>{F::Plu, F::Name, F::ShelfLife, F::Template} << "";
    QTest::newRow("deleted") << GoodsEdit([](std::vector<GoodsRow> &g) { g.erase(g.begin()); })
                             << same << false << QList<quint32>{} << QList<quint32>{10} << 0u
                             << QVector<F>{} << "";
    QTest::newRow("added") << GoodsEdit([](std::vector<GoodsRow> &g) {
        g.push_back(Good(40, 9, QStringLiteral("Мед"), QStringLiteral("500,00")));
    }) << same << false << QList<quint32>{40}
                           << QList<quint32>{} << 0u << QVector<F>{} << "";
    QTest::newRow("all goods gone")
        << GoodsEdit([](std::vector<GoodsRow> &g) { g.clear(); }) << same << false
        << QList<quint32>{} << QList<quint32>{10, 20, 30} << 0u << QVector<F>{} << "";
    QTest::newRow("a key") << none << CommandsEdit([](UploadCommands &c) { c.quickKeys8[3] = 'x'; })
                           << false << QList<quint32>{} << QList<quint32>{} << 0u << QVector<F>{}
                           << "k";
    QTest::newRow("64 keys now") << none << CommandsEdit([](UploadCommands &c) {
        c.keys64 = true;
        c.quickKeys8.clear();
    }) << false << QList<quint32>{}
                                 << QList<quint32>{} << 0u << QVector<F>{} << "k";
    QTest::newRow("a lock") << none << CommandsEdit([](UploadCommands &c) { c.keyLocks[4] = 1; })
                            << false << QList<quint32>{} << QList<quint32>{} << 0u << QVector<F>{}
                            << "o";
    QTest::newRow("operating mode dropped")
        << none << CommandsEdit([](UploadCommands &c) { c.hasOperatingMode = false; }) << false
        << QList<quint32>{} << QList<quint32>{} << 0u << QVector<F>{} << "o";
    QTest::newRow("templates") << none << same << true << QList<quint32>{} << QList<quint32>{} << 0u
                               << QVector<F>{} << "t";
}

void TestChangeReport::comparison()
{
    QFETCH(GoodsEdit, editGoods);
    QFETCH(CommandsEdit, editCommands);
    QFETCH(bool, newTemplates);
    QFETCH(QList<quint32>, added);
    QFETCH(QList<quint32>, removed);
    QFETCH(quint32, changedId);
    QFETCH(QVector<ScaleChanges::Field>, fields);
    QFETCH(QString, parts);

    // The copy holds what the previous upload sent: catalogue images, "06 old" templates and the
    // baseline commands.
    SentCopy copy;
    copy.files = Files(Build(Catalogue()), "06 old");
    copy.commands = Commands();
    std::vector<GoodsRow> goods = Catalogue();
    editGoods(goods);
    UploadCommands commands = Commands();
    editCommands(commands);
    ScaleChanges changes;
    QString error;
    // The new side takes the edited goods, and its templates differ only when newTemplates is set.
    QVERIFY2(ChangeReport::Compare(copy, Files(Build(goods), newTemplates ? "06 new" : "06 old"),
                                   commands, ScaleCharTable(), changes, &error),
             qPrintable(error));
    QCOMPARE(Ids(changes.added), added);
    QCOMPARE(Ids(changes.removed), removed);
    // Each case changes at most one good, so a single entry is enough to check.
    QCOMPARE(changes.changed.size(), changedId ? 1 : 0);
    if (changedId) {
        QCOMPARE(changes.changed.first().after.id, changedId);
        QCOMPARE(changes.changed.first().fields, fields);
    }
    QCOMPARE(changes.keysChanged, parts.contains(QLatin1Char('k')));
    QCOMPARE(changes.optionsChanged, parts.contains(QLatin1Char('o')));
    QCOMPARE(changes.templatesChanged, parts.contains(QLatin1Char('t')));
}

void TestChangeReport::linesForPeople()
{
    SentCopy copy;
    copy.files = Files(Build(Catalogue()), "06");
    copy.commands = Commands();
    std::vector<GoodsRow> goods = Catalogue();
    // The edits give one change of each kind: id 20's price, id 10's shelf life cleared, the
    // barcode good id 30 erased, and id 40 added.
    goods[1].price = QStringLiteral("125,00");
    goods[0].shelfLife = QString();
    goods.erase(goods.begin() + 2);
    goods.push_back(Good(40, 9, QStringLiteral("Мед"), QStringLiteral("500,00")));
    ScaleChanges changes;
    changes.target = {1, QStringLiteral("Весы-1"), QStringLiteral("127.0.0.1:5001")};
    changes.uploaded = true;
    QString error;
    QVERIFY(ChangeReport::Compare(copy, Files(Build(goods), "06 new"), Commands(), ScaleCharTable(),
                                  changes, &error));
    // Lines go header first, then added, changed and removed goods, then templates. A good with
    // PLU 0 is named by its barcode, and a cleared shelf life shows as "нет".
    QCOMPARE(ChangeReport::Lines(changes),
             (QStringList{"Весы \"Весы-1 (127.0.0.1:5001)\"",
                          "    Добавлен товар PLU 9 \"Мед\", цена 500,00",
                          "    Изменен товар PLU 5 \"Сыр\": срок годности 90 сут. → нет",
                          "    Изменен товар PLU 7 \"Груши\": цена 120,50 → 125,00",
                          "    Удален товар штрихкод 4600000000017 \"Хлеб\"",
                          "    Изменены шаблоны этикеток"}));
    // The last line depends on uploaded: false reports that nothing has been uploaded yet, while
    // true with no changes reports no changes.
    ScaleChanges never;
    never.target = changes.target;
    QCOMPARE(ChangeReport::Lines(never).last(),
             QStringLiteral("    Данные в эти весы еще не выгружались"));
    never.uploaded = true;
    QCOMPARE(ChangeReport::Lines(never).last(), QStringLiteral("    Изменений нет"));
}

QTEST_GUILESS_MAIN(TestChangeReport)
#include "TestChangeReport.moc"

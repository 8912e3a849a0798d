// The goods list in memory: search over mixed-case Cyrillic, wildcard and
// quote characters, NULLs; the three-click order with the twelve-zero rule;
// updates per write against a fresh read; and the walkers (key rows, goods
// image reader) seeing the same goods in the same order as the list.
#include "GoodsFixture.h"

#include "goods/GoodsView.h"
#include "terminal/KeyGoods.h"
#include "upload/ScaleImageReader.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(GoodsField)

namespace {

// ID = PLU except the last, which has no PLU and no name.
const QList<FixtureGood> kGoods = {
    {1, 12, "Творог 9%", "молоко", "10,00", "5"},
    {2, 120, "Сыр 95", "молоко, соль", "9,00", "30"},
    {3, 5, "СЫРОК глазированный", QVariant(), "150,00", QVariant()},
    {4, 1200, "сырник", "творог_мука", "9,00", "7"},
    {5, 7, "O'Brien's", "[пряности]", QVariant(), "15"},
    {6, QVariant(), QVariant(), "ИЗЮМ", "1,50", "120"},
};

QString ShownPlus(const GoodsView &view)
{
    QStringList plus;
    for (int i = 0; i < view.Count(); ++i) {
        const GoodsViewRow &row = view.Row(i);
        plus << (row.plu ? QString::number(*row.plu) : QStringLiteral("-"));
    }
    return plus.join(QLatin1Char(','));
}

// Title clicks as field numbers, e.g. "3,3" clicks "Цена" twice.
void Click(GoodsView &view, const QString &clicks)
{
    for (const QString &column : clicks.split(QLatin1Char(','), Qt::SkipEmptyParts))
        view.ClickTitle(GoodsField(column.toInt()));
}

} // namespace

class TestGoodsView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchAndOrder_data();
    void searchAndOrder();
    void sortMarkerCycle();
    void writesKeepSearchAndOrder_data();
    void writesKeepSearchAndOrder();
    void unreadableTable();
    void russianAndNumericOrder_data();
    void russianAndNumericOrder();
    void firstGoodOfAnOrderedEmptyList();
    void ranksArriveLate_data();
    void ranksArriveLate();
    void deleteKeepsLookups_data();
    void deleteKeepsLookups();
    void preparedOffThread_data();
    void preparedOffThread();

private:
    std::unique_ptr<ProjectTestDb> m_project;
};

void TestGoodsView::init()
{
    m_project = std::make_unique<ProjectTestDb>(QStringLiteral("Base"));
    QVERIFY(m_project->ok());
    QVERIFY(InsertGoods(m_project->db(), kGoods));
}

void TestGoodsView::cleanup()
{
    m_project.reset();
}

void TestGoodsView::searchAndOrder_data()
{
    QTest::addColumn<QString>("clicksBefore"); // title clicks before the search
    QTest::addColumn<GoodsField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicksAfter");
    QTest::addColumn<QString>("plus"); // in list order

    const auto Name = GoodsField::VisibleName, Ingredients = GoodsField::VisibleIngredients;
    const auto Plu = GoodsField::Plu, Price = GoodsField::Price, Shelf = GoodsField::ShelfLife;
    QTest::newRow("all") << "" << Name << ""
                         << ""
                         << "12,120,5,1200,7,-";
    QTest::newRow("lower case finds every case") << "" << Name << "сыр"
                                                 << ""
                                                 << "120,5,1200";
    QTest::newRow("upper case finds every case") << "" << Name << "СЫР"
                                                 << ""
                                                 << "120,5,1200";
    QTest::newRow("percent is a character") << "" << Name << "9%"
                                            << ""
                                            << "12";
    QTest::newRow("lone percent") << "" << Name << "%"
                                  << ""
                                  << "12";
    QTest::newRow("underscore is a character") << "" << Name << "_"
                                               << ""
                                               << "";
    QTest::newRow("underscore in ingredients") << "" << Ingredients << "г_м"
                                               << ""
                                               << "1200";
    QTest::newRow("quote") << "" << Name << "o'b"
                           << ""
                           << "7";
    QTest::newRow("bracket") << "" << Ingredients << "[пря"
                             << ""
                             << "7";
    QTest::newRow("ingredients upper") << "" << Ingredients << "МОЛОКО"
                                       << ""
                                       << "12,120";
    QTest::newRow("no match") << "" << Name << "колбаса"
                              << ""
                              << "";
    QTest::newRow("price begins with") << "" << Price << "1"
                                       << ""
                                       << "12,5,-";
    QTest::newRow("price not inside") << "" << Price << "0"
                                      << ""
                                      << "";
    QTest::newRow("shelf life begins with") << "" << Shelf << "1"
                                            << ""
                                            << "7,-";
    QTest::newRow("plu prefix") << "" << Plu << "12"
                                << ""
                                << "12,120,1200";
    QTest::newRow("price ascending by value") << "" << Name << ""
                                              << "3"
                                              << "7,-,120,1200,12,5";
    QTest::newRow("price descending, ties by ID") << "" << Name << ""
                                                  << "3,3"
                                                  << "5,12,120,1200,-,7";
    QTest::newRow("price third click") << "" << Name << ""
                                       << "3,3,3"
                                       << "12,120,5,1200,7,-";
    QTest::newRow("shelf life by value") << "" << Name << ""
                                         << "4"
                                         << "5,12,1200,7,120,-";
    QTest::newRow("plu by number") << "" << Name << ""
                                   << "0"
                                   << "-,5,7,12,120,1200";
    QTest::newRow("plu descending") << "" << Name << ""
                                    << "0,0"
                                    << "1200,120,12,7,5,-";
    QTest::newRow("names in Russian order, Latin after Cyrillic") << "" << Name << ""
                                                                  << "1"
                                                                  << "-,120,1200,5,12,7";
    QTest::newRow("ingredients ignoring case") << "" << Name << ""
                                               << "2"
                                               << "5,7,-,12,120,1200";
    QTest::newRow("plu after price") << "" << Name << ""
                                     << "3,0"
                                     << "-,5,7,12,120,1200";
    QTest::newRow("search then order") << "" << Name << "сыр"
                                       << "3"
                                       << "120,1200,5";
    QTest::newRow("order then search") << "3,3" << Name << "сыр"
                                       << ""
                                       << "5,120,1200";
    QTest::newRow("order survives a search") << "0" << Plu << "12"
                                             << ""
                                             << "12,120,1200";
}

void TestGoodsView::searchAndOrder()
{
    QFETCH(QString, clicksBefore);
    QFETCH(GoodsField, field);
    QFETCH(QString, text);
    QFETCH(QString, clicksAfter);
    QFETCH(QString, plus);

    GoodsView view;
    QString error;
    QVERIFY2(view.Load(m_project->db(), &error), qPrintable(error));
    Click(view, clicksBefore);
    // Typed a letter at a time, so each letter narrows what the last showed.
    for (qsizetype length = 1; length <= text.size(); ++length)
        view.SetSearch(field, text.left(length));
    Click(view, clicksAfter);
    QCOMPARE(ShownPlus(view), plus);
    QCOMPARE(view.TotalCount(), int(kGoods.size()));

    // The same search set at once gives the same list.
    GoodsView direct;
    QVERIFY(direct.Load(m_project->db(), &error));
    direct.SetSearch(field, text);
    direct.SetOrder(view.OrderColumn(), view.Order());
    QCOMPARE(ShownPlus(direct), plus);

    // Every walker sees the list's goods in the list's order.
    QSqlQuery full = view.Select(m_project->db());
    QVERIFY2(full.isActive(), qPrintable(full.lastError().text()));
    QVERIFY(full.isForwardOnly()); // no copy of the rows kept behind the walker
    QCOMPARE(PluList(full), plus);

    QSqlQuery keyRows = view.Select(m_project->db(), QStringLiteral("PLU, VisibleName"));
    QStringList keyPlus;
    for (const KeyGoods &good : ReadGoodsForKeys(keyRows))
        keyPlus << (good.hasPlu ? QString::number(good.plu) : QStringLiteral("-"));
    QCOMPARE(keyPlus.join(QLatin1Char(',')), plus);

    QSqlQuery imageRows = view.Select(m_project->db());
    std::vector<GoodsRow> imageGoods;
    QVERIFY2(ScaleImageReader::ReadGoods(imageRows, imageGoods, &error), qPrintable(error));
    QStringList imageIds;
    for (const GoodsRow &good : imageGoods)
        imageIds << QString::number(good.id);
    QStringList shownIds;
    for (qint64 id : view.ShownIds())
        shownIds << QString::number(id);
    QCOMPARE(imageIds, shownIds);
}

void TestGoodsView::sortMarkerCycle()
{
    GoodsView view;
    QString error;
    QVERIFY(view.Load(m_project->db(), &error));
    QSignalSpy changed(&view, &GoodsView::Changed);
    QCOMPARE(view.ClickTitle(GoodsField::Price), GoodsOrder::Ascending);
    QCOMPARE(view.ClickTitle(GoodsField::Price), GoodsOrder::Descending);
    QCOMPARE(view.ClickTitle(GoodsField::VisibleName), GoodsOrder::Ascending);
    QCOMPARE(view.OrderColumn(), GoodsField::VisibleName);
    QCOMPARE(view.ClickTitle(GoodsField::VisibleName), GoodsOrder::Descending);
    QCOMPARE(view.ClickTitle(GoodsField::VisibleName), GoodsOrder::None);
    QCOMPARE(changed.count(), 5);
    // A search and its end leave the order alone; an order leaves the search.
    view.ClickTitle(GoodsField::Plu);
    view.SetSearch(GoodsField::VisibleName, QStringLiteral("сыр"));
    view.SetSearch(GoodsField::VisibleName, QString());
    QCOMPARE(view.Order(), GoodsOrder::Ascending);
    view.SetSearch(GoodsField::VisibleName, QStringLiteral("сыр"));
    view.ClickTitle(GoodsField::Price);
    QCOMPARE(view.SearchText(), QStringLiteral("сыр"));
}

void TestGoodsView::writesKeepSearchAndOrder_data()
{
    QTest::addColumn<GoodsField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicks");

    QTest::newRow("natural order") << GoodsField::VisibleName << ""
                                   << "";
    QTest::newRow("name search, price order") << GoodsField::VisibleName << "сыр"
                                              << "3";
    QTest::newRow("plu search, name descending") << GoodsField::Plu << "1"
                                                 << "1,1";
    QTest::newRow("ingredients order") << GoodsField::VisibleName << ""
                                       << "2";
    QTest::newRow("plu order") << GoodsField::Price << "9"
                               << "0";
    QTest::newRow("shelf life order") << GoodsField::VisibleName << ""
                                      << "4";
    QTest::newRow("names descending, searched") << GoodsField::VisibleIngredients << "о"
                                                << "1,1";
}

// After each write the list told of it equals a list read afresh.
void TestGoodsView::writesKeepSearchAndOrder()
{
    QFETCH(GoodsField, field);
    QFETCH(QString, text);
    QFETCH(QString, clicks);

    QSqlDatabase &db = m_project->db();
    GoodsView view;
    QString error;
    QVERIFY(view.Load(db, &error));
    view.SetSearch(field, text);
    Click(view, clicks);
    auto same = [&] {
        GoodsView fresh;
        QString freshError;
        if (!fresh.Load(db, &freshError))
            return false;
        fresh.SetSearch(field, text);
        fresh.SetOrder(view.OrderColumn(), view.Order());
        if (fresh.ShownIds() != view.ShownIds())
            qWarning("fresh %s, told %s", qPrintable(ShownPlus(fresh)),
                     qPrintable(ShownPlus(view)));
        return fresh.ShownIds() == view.ShownIds() && fresh.TotalCount() == view.TotalCount();
    };
    QSqlQuery write(db);

    QVERIFY(InsertGoods(db, {{130, 130, "Сыр новый", "сливки", "0,50", "2"}}));
    QVERIFY(view.Reread(db, 130, &error));
    QVERIFY(same());

    // An edit that moves the ID and renames the good.
    QVERIFY(write.exec("update Goods set ID = 300, PLU = 300, VisibleName = 'Ряженка', "
                       "Price = '99,00' where ID = 2"));
    QVERIFY(view.Reread(db, 300, &error, 2));
    QVERIFY(same());

    // An edit in place.
    QVERIFY(
        write.exec("update Goods set VisibleName = 'сыр плавленый', Price = NULL where ID = 1"));
    QVERIFY(view.Reread(db, 1, &error));
    QVERIFY(same());

    QVERIFY(write.exec("delete from Goods where ID in (4, 5)"));
    view.Remove({4, 5});
    QVERIFY(same());

    // A reread of a good that is gone drops it.
    QVERIFY(write.exec("delete from Goods where ID = 3"));
    QVERIFY(view.Reread(db, 3, &error));
    QVERIFY(same());
    QCOMPARE(view.IndexOf(3), -1);
}

void TestGoodsView::unreadableTable()
{
    GoodsView view;
    QString error;
    QVERIFY(view.Load(m_project->db(), &error));
    QSqlQuery drop(m_project->db());
    QVERIFY(drop.exec("drop table Goods"));
    QVERIFY(!view.Load(m_project->db(), &error));
    QVERIFY(error.contains(QStringLiteral("Goods")));
    QCOMPARE(view.TotalCount(), 0);
}

void TestGoodsView::russianAndNumericOrder_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("plus");
    // "ё" and "Ё" sort with "е", Cyrillic before Latin, letter case only
    // breaks ties, equal names by ID (in both directions).
    QTest::newRow("names ascending") << "1"
                                     << "8,3,5,7,2,4,1,6";
    QTest::newRow("names descending") << "1,1"
                                      << "6,1,4,2,5,7,3,8";
    QTest::newRow("ingredients ascending") << "2"
                                           << "6,8,2,5,3,4,1,7";
    // No value first, then numbers by value whatever their separator or
    // decimals, then text that is no number.
    QTest::newRow("prices ascending") << "3"
                                      << "6,8,5,2,3,1,7,4";
    QTest::newRow("prices descending") << "3,3"
                                       << "4,7,1,2,3,5,6,8";
    QTest::newRow("shelf life ascending") << "4"
                                          << "3,5,6,2,8,7,1,4";
}

void TestGoodsView::russianAndNumericOrder()
{
    QFETCH(QString, clicks);
    QFETCH(QString, plus);
    ProjectTestDb project(QStringLiteral("Base"));
    QVERIFY(project.ok());
    QVERIFY(InsertGoods(project.db(), {
                                          {1, 1, "яблоко", "сахар", "10,00", "30"},
                                          {2, 2, "Ёлочка", "ель", "9,5", "7"},
                                          {3, 3, "ежевика", "ёрш", "9,50", ""},
                                          {4, 4, "Жук", "Есть", "abc", "120"},
                                          {5, 5, "елка", "ЕЛЬ", "1.5", QVariant()},
                                          {6, 6, "apple", QVariant(), QVariant(), "5"},
                                          {7, 7, "елка", "сахар", "100", "15"},
                                          {8, 8, "ёж", "Ёж", "", "007"},
                                      }));
    GoodsView view;
    QString error;
    QVERIFY2(view.Load(project.db(), &error), qPrintable(error));
    Click(view, clicks);
    QCOMPARE(ShownPlus(view), plus);
    // The walkers follow the same order.
    QSqlQuery rows = view.Select(project.db());
    QCOMPARE(PluList(rows), plus);

    // Ranked off the thread (texts compared in place) before the click,
    // rather than by the click (through collation keys): the same order.
    GoodsView ranked;
    QVERIFY(ranked.Load(project.db(), &error));
    ranked.FinishRanking();
    for (GoodsField column : {GoodsField::VisibleName, GoodsField::VisibleIngredients,
                              GoodsField::Price, GoodsField::ShelfLife})
        QVERIFY(ranked.Ranked(column));
    Click(ranked, clicks);
    QCOMPARE(ShownPlus(ranked), plus);
}

void TestGoodsView::firstGoodOfAnOrderedEmptyList()
{
    // Ordered while empty, then the first good is written and told.
    ProjectTestDb project(QStringLiteral("Base"));
    QVERIFY(project.ok());
    GoodsView view;
    QString error;
    QVERIFY(view.Load(project.db(), &error));
    for (const QString &clicks : {QStringLiteral("1"), QStringLiteral("3")}) {
        view.SetOrder(GoodsField::Plu, GoodsOrder::None);
        Click(view, clicks);
        const int id = view.TotalCount() + 1;
        QVERIFY(InsertGoods(project.db(), {{id, id, "ёж", "", "5,00", "3"}}));
        QVERIFY(view.Reread(project.db(), id, &error));
        QCOMPARE(view.Count(), id);
        QCOMPARE(view.IndexOf(id), id == 1 ? 0 : 1);
    }
}

namespace {

// The list as a fresh load orders it, its column ranked by the click.
QString FreshPlus(QSqlDatabase &db, const QString &clicks)
{
    GoodsView fresh;
    QString error;
    if (!fresh.Load(db, &error))
        return error;
    Click(fresh, clicks);
    return ShownPlus(fresh);
}

// Writes of every kind while the list is in natural order: a new good with
// a name equal to one ranked, values between two neighbours, before the
// first and after the last, an edit in place, an ID change, a delete.
bool WriteAround(QSqlDatabase &db, GoodsView &view)
{
    QString error;
    QSqlQuery write(db);
    if (!InsertGoods(db, {
                             {20, 20, "сыр 95", "молоко, соль", "9,00", "30"},
                             {21, 21, "Сырник", "мука", "9,50", "8"},
                             {22, 22, "ананас", "", "0,01", "0"},
                             {23, 23, "яшма", "яйцо", "999,99", "999"},
                             {24, 24, "Творог 9%", "абрикос", "abc", ""},
                         }))
        return false;
    for (qint64 id : {20, 21, 22, 23, 24}) {
        if (!view.Reread(db, id, &error))
            return false;
    }
    if (!write.exec("update Goods set VisibleName = 'Ёж', VisibleIngredients = 'ёрш', "
                    "Price = '9,25', ShelfLife = '6' where ID = 1")
        || !view.Reread(db, 1, &error))
        return false;
    if (!write.exec("update Goods set ID = 40, PLU = 40, Price = '9' where ID = 4")
        || !view.Reread(db, 40, &error, 4))
        return false;
    if (!write.exec("delete from Goods where ID in (2, 22)"))
        return false;
    view.Remove({2, 22});
    return true;
}

} // namespace

void TestGoodsView::ranksArriveLate_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("clicks");
    // before: clicked before any ranks came; ranked: ranks came, then the
    // click; writes: ranks came, goods were written, then the click; stale:
    // a ranking's texts were taken, goods were written before its ranks
    // came (dropped), then the click; late: the click, then the ranks.
    const QStringList whens = {"before", "ranked", "writes", "stale", "late"};
    for (const QString &when : whens) {
        for (const QString &clicks :
             {QStringLiteral("1"), QStringLiteral("1,1"), QStringLiteral("2"), QStringLiteral("3"),
              QStringLiteral("3,3"), QStringLiteral("4")}) {
            QTest::addRow("%s %s", qPrintable(when), qPrintable(clicks)) << when << clicks;
        }
    }
}

// However the ranks of a column arrive, a click orders as a fresh load does.
void TestGoodsView::ranksArriveLate()
{
    QFETCH(QString, when);
    QFETCH(QString, clicks);
    QSqlDatabase &db = m_project->db();
    GoodsView view;
    QString error;
    QVERIFY(view.Load(db, &error));
    const auto column = GoodsField(clicks.section(QLatin1Char(','), 0, 0).toInt());

    if (when == QLatin1String("before")) {
        Click(view, clicks);
        QVERIFY(view.Ranked(column));
        QVERIFY(WriteAround(db, view));
    } else if (when == QLatin1String("ranked")) {
        view.FinishRanking();
        QVERIFY(view.Ranked(column));
    } else if (when == QLatin1String("writes")) {
        view.FinishRanking();
        QVERIFY(WriteAround(db, view));
        QVERIFY(view.Ranked(column)); // kept, not made again
    } else if (when == QLatin1String("stale")) {
        std::optional<GoodsRankJob> job;
        // Ranks the columns before this one, so the next job is for it.
        while ((job = view.NextRankJob()) && job->column != column)
            QVERIFY(view.AdoptRanks(*job, GoodsView::Rank(*job)));
        QVERIFY(job);
        // An edit in place: as many goods as the texts taken, one of them changed.
        QSqlQuery write(db);
        QVERIFY(write.exec("update Goods set VisibleName = 'яшма', VisibleIngredients = 'ёрш', "
                           "Price = '0,5', ShelfLife = '999' where ID = 3"));
        QVERIFY(view.Reread(db, 3, &error));
        GoodsColumnRanks ranks = GoodsView::Rank(*job);
        QCOMPARE(ranks.rank.size(), size_t(view.TotalCount()));
        QVERIFY(!view.AdoptRanks(*job, std::move(ranks)));
        QVERIFY(WriteAround(db, view));
        QVERIFY(!view.Ranked(column));
        // Ranked again off the thread, from the goods as they are now.
        view.FinishRanking();
        QVERIFY(view.Ranked(column));
    } else {
        Click(view, clicks);
        const QString shown = ShownPlus(view);
        view.FinishRanking(); // the column's ranks are the click's; the others come
        QCOMPARE(ShownPlus(view), shown);
        QVERIFY(view.Ranked(GoodsField::ShelfLife));
        QVERIFY(WriteAround(db, view));
    }
    if (when != QLatin1String("before") && when != QLatin1String("late"))
        Click(view, clicks);
    QCOMPARE(ShownPlus(view), FreshPlus(db, clicks));
    // The ranks after all that, in the other direction too.
    Click(view, QStringLiteral("0,") + clicks);
    QCOMPARE(ShownPlus(view), FreshPlus(db, clicks));
    Click(view, QString::number(int(column)));
    const QString otherWay = clicks + QLatin1Char(',') + QString::number(int(column));
    QCOMPARE(ShownPlus(view), FreshPlus(db, otherWay));
}

void TestGoodsView::deleteKeepsLookups_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<qint64>("idOfPlu120"); // 0: none has it
    // Good 7 shares PLU 120 with good 2.
    QTest::newRow("first of two sharing a PLU") << QList<qint64>{2} << "" << qint64(7);
    QTest::newRow("first of two sharing a PLU, ordered") << QList<qint64>{2} << "1" << qint64(7);
    QTest::newRow("second of two sharing a PLU") << QList<qint64>{7} << "" << qint64(2);
    QTest::newRow("last good") << QList<qint64>{8} << "3,3" << qint64(2);
    QTest::newRow("first good") << QList<qint64>{1} << "2" << qint64(2);
    QTest::newRow("several goods") << QList<qint64>{1, 3, 5, 7} << "4" << qint64(2);
    QTest::newRow("both sharing a PLU and more") << QList<qint64>{2, 6, 7} << "1,1" << qint64(0);
    QTest::newRow("every good") << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8} << "1" << qint64(0);
}

// A delete mends the ID and PLU lookups in place: they answer as a fresh load's.
void TestGoodsView::deleteKeepsLookups()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, clicks);
    QFETCH(qint64, idOfPlu120);
    QSqlDatabase &db = m_project->db();
    QVERIFY(InsertGoods(db, {
                                {7, 120, "Сыр 95", "молоко", "9,00", "30"},
                                {8, 8, "Яблоко", "яблоко", "20,00", "10"},
                            }));
    GoodsView view;
    QString error;
    QVERIFY(view.Load(db, &error));
    view.FinishRanking();
    Click(view, clicks);
    QCOMPARE(view.FindPlu(120)->id, qint64(2));
    QSqlQuery write(db);
    QStringList idTexts;
    for (qint64 id : ids)
        idTexts << QString::number(id);
    QVERIFY(write.exec(
        QStringLiteral("delete from Goods where ID in (%1)").arg(idTexts.join(QLatin1Char(',')))));
    view.Remove(ids);

    GoodsView fresh;
    QVERIFY(fresh.Load(db, &error));
    Click(fresh, clicks);
    QCOMPARE(ShownPlus(view), ShownPlus(fresh));
    QCOMPARE(view.TotalCount(), 8 - int(ids.size()));
    for (int i = 0; i < fresh.Count(); ++i) {
        const GoodsViewRow &row = fresh.Row(i);
        QCOMPARE(view.IndexOf(row.id), i);
        if (row.plu) {
            QVERIFY(view.FindPlu(*row.plu));
            QCOMPARE(view.FindPlu(*row.plu)->id, fresh.FindPlu(*row.plu)->id);
        }
    }
    for (qint64 id : ids)
        QCOMPARE(view.IndexOf(id), -1);
    const GoodsViewRow *plu120 = view.FindPlu(120);
    QCOMPARE(plu120 ? plu120->id : qint64(0), idOfPlu120);
    if (!ids.contains(1))
        QCOMPARE(view.FindPlu(12)->id, qint64(1));
    else
        QVERIFY(!view.FindPlu(12));
    // Later writes and orders build on the mended lookups.
    QVERIFY(InsertGoods(db, {{30, 120, "ёлка", "ель", "1,00", "1"}}));
    QVERIFY(view.Reread(db, 30, &error));
    QVERIFY(fresh.Load(db, &error));
    QCOMPARE(view.FindPlu(120)->id, fresh.FindPlu(120)->id);
    Click(view, QStringLiteral("3"));
    Click(fresh, QStringLiteral("3"));
    QCOMPARE(ShownPlus(view), ShownPlus(fresh));
}

void TestGoodsView::preparedOffThread_data()
{
    QTest::addColumn<QString>("preparedFor"); // search text in names, then clicks
    QTest::addColumn<QString>("shownAs");
    QTest::newRow("plain, taken plain") << "|"
                                        << "|";
    QTest::newRow("searched and ordered, taken so") << "сыр|3,3"
                                                    << "сыр|3,3";
    QTest::newRow("plain, taken searched") << "|"
                                           << "сыр|";
    QTest::newRow("ordered by name, taken by price") << "|1"
                                                     << "|3";
    QTest::newRow("searched, taken plain") << "о|2"
                                           << "|";
}

// Goods prepared on the reading thread for one shape of the list, taken in
// by a list of that shape or of another: as a plain load shows them.
void TestGoodsView::preparedOffThread()
{
    QFETCH(QString, preparedFor);
    QFETCH(QString, shownAs);
    QSqlDatabase &db = m_project->db();
    QVERIFY(InsertGoods(db, {{7, 120, "Сыр 95", "молоко", "9,00", "30"}}));
    auto shape = [](const QString &text) {
        GoodsView view;
        view.SetSearch(GoodsField::VisibleName, text.section(QLatin1Char('|'), 0, 0));
        Click(view, text.section(QLatin1Char('|'), 1));
        return view.Shape();
    };
    GoodsViewData data;
    QString error;
    QVERIFY(GoodsView::Read(db, &data, &error));
    GoodsView::Prepare(&data, shape(preparedFor));
    QVERIFY(data.prepared);
    QCOMPARE(data.slotOfId.size(), kGoods.size() + 1);

    GoodsView view;
    const GoodsViewShape shown = shape(shownAs);
    view.SetSearch(shown.searchField, shown.searchText);
    view.SetOrder(shown.orderColumn, shown.order);
    view.Adopt(std::move(data));

    GoodsView plain;
    QVERIFY(plain.Load(db, &error));
    plain.SetSearch(shown.searchField, shown.searchText);
    plain.SetOrder(shown.orderColumn, shown.order);
    QCOMPARE(ShownPlus(view), ShownPlus(plain));
    QVERIFY(view.Count() > 0);
    for (int i = 0; i < plain.Count(); ++i)
        QCOMPARE(view.IndexOf(plain.Row(i).id), i);
    QCOMPARE(view.FindPlu(120)->id, qint64(2));
    QCOMPARE(view.FindPlu(5)->id, qint64(3));
    // Narrowing and writes go on from what was taken.
    view.SetSearch(GoodsField::VisibleName, shown.searchText + QStringLiteral("о"));
    plain.SetSearch(GoodsField::VisibleName, shown.searchText + QStringLiteral("о"));
    QCOMPARE(ShownPlus(view), ShownPlus(plain));
    QSqlQuery write(db);
    QVERIFY(write.exec("delete from Goods where ID = 2"));
    view.Remove({2});
    QCOMPARE(view.FindPlu(120)->id, qint64(7));
    Click(view, QStringLiteral("1"));
    plain.Remove({2});
    Click(plain, QStringLiteral("1"));
    QCOMPARE(ShownPlus(view), ShownPlus(plain));
}

QTEST_GUILESS_MAIN(TestGoodsView)
#include "TestGoodsView.moc"

// The scale data of the goods the list shows, built from the project file on
// a worker thread's own connection, against the same images built on the
// caller's connection over an independently written query of the same goods.
#include "project/ProjectImages.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"
#include "upload/ShownGoodsScaleData.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// Lets QTest carry the optional id list as a data column; an empty optional stands for every good,
// and an empty list for a search that shows nothing.
Q_DECLARE_METATYPE(std::optional<QList<qint64>>)

namespace {

// Both builds use this one time, since the catalogue image carries the build time and would
// otherwise differ.
const QDateTime kBuildTime(QDate(2026, 3, 5), QTime(14, 7, 9));

// Built on a thread of its own, as the window's worker builds it.
ShownGoodsScaleData BuildOnThread(const ShownGoodsScaleData::Request &request)
{
    // The lambda captures data and request by reference; wait() keeps both alive until the thread
    // ends, and only then does the unique_ptr delete the thread.
    ShownGoodsScaleData data;
    std::unique_ptr<QThread> thread(
        QThread::create([&data, &request] { data = ShownGoodsScaleData::Build(request); }));
    thread->start();
    thread->wait();
    return data;
}

} // namespace

class TestShownGoodsScaleData : public QObject
{
    Q_OBJECT

private slots:
    void sameImagesAsTheListsGoods_data();
    void sameImagesAsTheListsGoods();
    void unreadableProjectIsReported();
};

void TestShownGoodsScaleData::sameImagesAsTheListsGoods_data()
{
    QTest::addColumn<std::optional<QList<qint64>>>("ids");
    QTest::addColumn<QString>("reference"); // the same goods, written out
    QTest::addColumn<bool>("keys64");
    QTest::newRow("every good") << std::optional<QList<qint64>>() << "order by ID" << false;
    QTest::newRow("every good, 64 keys") << std::optional<QList<qint64>>() << "order by ID" << true;
    QTest::newRow("searched, list order")
        << std::optional<QList<qint64>>(QList<qint64>{5, 2, 7})
        << "where ID in (5, 2, 7) order by case ID when 5 then 0 when 2 then 1 else 2 end" << false;
    QTest::newRow("search that shows nothing")
        << std::optional<QList<qint64>>(QList<qint64>{}) << "where 0" << false;
    // ID 999 is in the shown list, but the reference query leaves it out and keeps 3 then 1, which
    // matches the list order.
    QTest::newRow("a good deleted meanwhile")
        << std::optional<QList<qint64>>(QList<qint64>{3, 999, 1})
        << "where ID in (3, 1) order by ID desc" << false;
}

void TestShownGoodsScaleData::sameImagesAsTheListsGoods()
{
    QFETCH(std::optional<QList<qint64>>, ids);
    QFETCH(QString, reference);
    QFETCH(bool, keys64);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));

    ShownGoodsScaleData::Request request;
    request.projectPath = path;
    request.shown.ids = ids;
    // The count is -1 when no ids are given and the list size otherwise, so the empty list gives
    // 0.
    request.shown.count = ids ? int(ids->size()) : -1;
    request.keys64 = keys64;
    // These choices match the reference choices below, so both builds take the same options.
    request.tradeIndication = true;
    request.buildTime = kBuildTime;
    const ShownGoodsScaleData built = BuildOnThread(request);
    QVERIFY2(built.ok, qPrintable(built.error));

    ScaleImages expected;
    UploadCommands expectedCommands;
    {
        // This is a separately named connection on the test thread; it is closed inside this scope
        // and removed only after it, once no QSqlDatabase copy is left.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reference"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery goods(db);
        QVERIFY(goods.exec(QStringLiteral("select ") + ScaleImageReader::GoodsColumnList()
                           + QStringLiteral(" from Goods ") + reference));
        ProjectScaleData::Choices choices;
        choices.goodsView = &goods;
        choices.tradeIndication = true;
        choices.keys64 = keys64;
        choices.buildTime = kBuildTime;
        QString error;
        QVERIFY2(ProjectScaleData::Build(db, choices, expected, &expectedCommands, &error),
                 qPrintable(error));
        // Releases the query's result set before the connection closes.
        goods.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reference"));

    // Compares every image by its bytes and names the failing one by its file name.
    for (ScaleImageId id : kAllScaleImages)
        QVERIFY2(built.images->Image(id).Bytes() == expected.Image(id).Bytes(),
                 qPrintable(ScaleImageFileName(id)));
    QCOMPARE(built.commands.options, expectedCommands.options);
    QCOMPARE(built.commands.keyLocks, expectedCommands.keyLocks);
    QCOMPARE(built.commands.quickKeys8, expectedCommands.quickKeys8);
    QCOMPARE(built.commands.oneKeys, expectedCommands.oneKeys);
    // keys64 is checked against the request rather than the reference commands.
    QCOMPARE(built.commands.keys64, keys64);
}

void TestShownGoodsScaleData::unreadableProjectIsReported()
{
    QTemporaryDir dir;
    ShownGoodsScaleData::Request request;
    request.projectPath = dir.filePath(QStringLiteral("gone.mdb"));
    request.buildTime = kBuildTime;
    const ShownGoodsScaleData built = BuildOnThread(request);
    QVERIFY(!built.ok);
    QVERIFY(!built.error.isEmpty());
    // Opening a missing SQLite file normally creates it, so this checks that the failed build left
    // no file behind.
    QVERIFY(!QFile::exists(request.projectPath)); // looking did not create it
}

QTEST_GUILESS_MAIN(TestShownGoodsScaleData)
#include "TestShownGoodsScaleData.moc"

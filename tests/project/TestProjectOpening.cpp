// The one rule by which a file is accepted as a project: integrity (indexes
// against their tables included), the tables and columns the program reads,
// and the edition when one is asked for.
#include "DamagedProject.h"

#include "project/ProjectImages.h"
#include "project/ProjectIntegrity.h"
#include "project/ProjectOpening.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

QByteArray Digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestProjectOpening : public QObject
{
    Q_OBJECT

private slots:
    void usableImages_data();
    void usableImages();
    void refusedFiles_data();
    void refusedFiles();
    void damagedFiles_data();
    void damagedFiles();
    void staleIndexPassesQuickCheckOnly_data();
    void staleIndexPassesQuickCheckOnly();

private:
    QTemporaryDir m_dir;
};

void TestProjectOpening::usableImages_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("edition");
    QTest::newRow("empty plain") << "Base" << 0;
    QTest::newRow("empty design") << "BasePlus" << 1;
    QTest::newRow("empty integration") << "DevaDaruDudozev" << 2;
    QTest::newRow("demo plain") << "DemoBase" << 0;
    QTest::newRow("demo design") << "DemoBasePlus" << 1;
    QTest::newRow("demo integration") << "DemoDevaDaruDudozev" << 2;
}

void TestProjectOpening::usableImages()
{
    QFETCH(QString, image);
    QFETCH(int, edition);
    const QString path = m_dir.filePath(image + QStringLiteral(".mdb"));
    QVERIFY(WriteStoredImage(image, path));
    const QByteArray before = Digest(path);
    for (const std::optional<int> asked : {std::optional<int>(edition), std::optional<int>()}) {
        const ProjectOpenResult result = OpenProject(path, asked);
        QVERIFY2(result.IsUsable(), qPrintable(result.message));
        QVERIFY(result.message.isEmpty());
    }
    // Every other edition refuses it; the command line (no edition) takes it.
    for (int other = 0; other <= 2; ++other) {
        if (other == edition)
            continue;
        const ProjectOpenResult result = OpenProject(path, other);
        QCOMPARE(result.status, ProjectOpenResult::ForeignEdition);
        QCOMPARE(result.message, ForeignEditionMessage());
    }
    QCOMPARE(Digest(path), before);
}

void TestProjectOpening::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // "image": the demo project; empty: no file
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("words"); // what the message must say
    QTest::newRow("no file") << QByteArray() << QStringList() << -1 << "no such file";
    QTest::newRow("text named .mdb")
        << QByteArray("name;price\nmilk;1,00\n") << QStringList() << -1 << "not a database";
    QTest::newRow("no System") << QByteArray("image") << QStringList{"drop table System"} << -2
                               << "System";
    for (const QString &table : RequiredProjectTables()) {
        QTest::addRow("no %s", qPrintable(table))
            << QByteArray("image") << QStringList{QStringLiteral("drop table ") + table} << -3
            << table;
    }
    QTest::newRow("Goods without Price")
        << QByteArray("image") << QStringList{"alter table Goods drop column Price"} << -3
        << "Goods.Price";
    QTest::newRow("Settings without Value")
        << QByteArray("image") << QStringList{"alter table Settings drop column Value"} << -3
        << "Settings.Value";
    QTest::newRow("Scales without Connection")
        << QByteArray("image") << QStringList{"alter table Scales drop column Connection"} << -3
        << "Scales.Connection";
    QTest::newRow("Barcodes as a view")
        << QByteArray("image")
        << QStringList{"drop table Barcodes",
                       "create view Barcodes as select 1 as ID, '' as ShortBarcode"}
        << -3 << "Barcodes.FullBarcode";
}

void TestProjectOpening::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sql);
    QFETCH(int, status);
    QFETCH(QString, words);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".mdb");
    QFile::remove(path);
    if (content == "image") {
        QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));
        QVERIFY(DamagedProject::Sql(path, sql));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = Digest(path);
    for (const std::optional<int> edition : {std::optional<int>(2), std::optional<int>()}) {
        const ProjectOpenResult result = OpenProject(path, edition);
        QCOMPARE(int(result.status), status);
        QVERIFY2(result.message.contains(words), qPrintable(result.message));
    }
    // Looking at a file never creates or changes it.
    QCOMPARE(QFileInfo::exists(path), !content.isEmpty());
    QCOMPARE(Digest(path), before);
}

void TestProjectOpening::damagedFiles_data()
{
    QTest::addColumn<ProjectDamage>("damage");
    QTest::newRow("cut short by 100 bytes") << ProjectDamage::CutShort100;
    QTest::newRow("cut short by 3000 bytes") << ProjectDamage::CutShort3000;
    QTest::newRow("Goods page overwritten") << ProjectDamage::GoodsPageOverwritten;
    QTest::newRow("index pointing nowhere") << ProjectDamage::IndexPointsNowhere;
    QTest::newRow("Settings index stale") << ProjectDamage::SettingsIndexStale;
    QTest::newRow("MainTemplates index stale") << ProjectDamage::MainTemplatesIndexStale;
}

void TestProjectOpening::damagedFiles()
{
    QFETCH(ProjectDamage, damage);
    const QString intact = m_dir.filePath(QStringLiteral("intact.mdb"));
    const QString path = m_dir.filePath(QStringLiteral("damaged.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(DamagedProject::Make(intact, path, damage));
    for (const std::optional<int> edition : {std::optional<int>(2), std::optional<int>()}) {
        const ProjectOpenResult result = OpenProject(path, edition);
        QCOMPARE(result.status, ProjectOpenResult::CannotConnect);
        QVERIFY2(result.message.contains(QStringLiteral("malformed")), qPrintable(result.message));
    }
}

void TestProjectOpening::staleIndexPassesQuickCheckOnly_data()
{
    QTest::addColumn<ProjectDamage>("damage");
    QTest::addColumn<QString>("index");
    QTest::newRow("Settings") << ProjectDamage::SettingsIndexStale << "sqlite_autoindex_Settings_1";
    QTest::newRow("MainTemplates") << ProjectDamage::MainTemplatesIndexStale << "MainTemplatesID";
}

void TestProjectOpening::staleIndexPassesQuickCheckOnly()
{
    // The damage the cheaper check cannot see: pages well formed, the index
    // describing rows the table no longer holds.
    QFETCH(ProjectDamage, damage);
    QFETCH(QString, index);
    const QString intact = m_dir.filePath(QStringLiteral("intact.mdb"));
    const QString path = m_dir.filePath(QStringLiteral("stale.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(DamagedProject::Make(intact, path, damage));
    QVariant quick;
    QVERIFY(DamagedProject::Sql(path, {QStringLiteral("PRAGMA quick_check")}, &quick));
    QCOMPARE(quick.toString(), QStringLiteral("ok"));
    const QString error = CheckProjectFileIntegrity(path);
    QVERIFY2(error.contains(index), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestProjectOpening)
#include "TestProjectOpening.moc"

// The one rule by which a file is accepted as a project: integrity (indexes
// against their tables included), the tables and columns the program reads,
// and the edition when one is asked for.
#include "DamagedProject.h"

#include "project/ProjectCompaction.h"
#include "project/ProjectFileIdentity.h"
#include "project/ProjectImages.h"
#include "project/ProjectIntegrity.h"
#include "project/ProjectNotesFolder.h"
#include "project/ProjectOpening.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

namespace {

// The notes folder for one test; none again afterwards, as for the other tests.
class NotesFolder
{
public:
    // Points the project notes folder at a temporary directory for as long as this object lives,
    // so opens made meanwhile can note files that passed; the destructor sets an empty path, under
    // which nothing is remembered.
    NotesFolder() { SetProjectNotesFolder(m_dir.path()); }
    ~NotesFolder() { SetProjectNotesFolder(QString()); }

private:
    // The only member, so the directory exists before the constructor body hands its path over and
    // is deleted only after the destructor has cleared the setting.
    QTemporaryDir m_dir;
};

// Gives an empty array both for a file that cannot be opened and for an empty file; callers here
// only read files they have just written.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the open succeeds and every byte is written; opening WriteOnly truncates an
// existing file, so the bytes go into the same inode rather than a new file.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets the modification time back to nanoseconds since the epoch, as a copy
// tool keeping times does.
bool SetModified(const QString &path, qint64 ns)
{
    // times[0] is the access time, left unchanged by UTIME_OMIT; times[1] is the modification time
    // split into seconds and the remainder, e.g. 1500000000123456789 ns gives tv_sec 1500000000
    // and tv_nsec 123456789.
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ns / 1000000000LL);
    times[1].tv_nsec = long(ns % 1000000000LL);
    // With AT_FDCWD and flags 0, a relative path resolves against the working directory and
    // symbolic links are followed; any failure gives false.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A SHA-256 of the whole content; a missing or unreadable file gives an empty array, so a file
// that was missing before and after still compares equal.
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
    void unchangedFileCheckedOnce();
    void damagedFileUnderRememberedIdentity_data();
    void damagedFileUnderRememberedIdentity();
    void ownCompactedCopyNeedsNoCheck();

private:
    // One directory shared by every slot; several slots reuse names such as intact.mdb and so
    // remove or overwrite those files first.
    QTemporaryDir m_dir;
};

void TestProjectOpening::usableImages_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("edition");
    // The image name goes to WriteStoredImage, and the edition is the number that OpenProject must
    // accept for that image.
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
    // Asks once for the image's own edition and once for no edition; each open must be usable and
    // carry an empty message.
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
    // Opening, whether accepted or refused, must leave the file's bytes exactly as written.
    QCOMPARE(Digest(path), before);
}

void TestProjectOpening::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // "image": the demo project; empty: no file
    QTest::addColumn<QStringList>("sql");
    // Compared as the status's integer value: in these rows -1 marks files that are no database,
    // -2 a missing System table, and -3 a missing table or column.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("words"); // what the message must say
    QTest::newRow("no file") << QByteArray() << QStringList() << -1 << "no such file";
    QTest::newRow("text named .mdb")
        << QByteArray("name;price\nmilk;1,00\n") << QStringList() << -1 << "not a database";
    QTest::newRow("no System") << QByteArray("image") << QStringList{"drop table System"} << -2
                               << "System";
    // One row per table in RequiredProjectTables(), each dropping that table from the demo image
    // and expecting the table's name in the message.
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
    // Barcodes still exists, but as a view without FullBarcode, and the message must still name
    // Barcodes.FullBarcode.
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
    // Each row gets its own file, named after its data tag; the remove makes sure the no-file row
    // finds nothing left from an earlier run.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".mdb");
    QFile::remove(path);
    // "image" rows start from the demo image and then run the row's SQL; any other nonempty
    // content is written raw, and empty content leaves no file at all.
    if (content == "image") {
        QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));
        QVERIFY(DamagedProject::Sql(path, sql));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = Digest(path);
    // Asking for edition 2 (the demo image's own) and asking for none must both give the same
    // refusal.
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
    // Writes a damaged copy of the intact image to path; the intact file is left as written.
    QVERIFY(DamagedProject::Make(intact, path, damage));
    for (const std::optional<int> edition : {std::optional<int>(2), std::optional<int>()}) {
        const ProjectOpenResult result = OpenProject(path, edition);
        QCOMPARE(result.status, ProjectOpenResult::CannotConnect);
        // Every kind of damage, asked with an edition or without, ends in CannotConnect with
        // "malformed" in the message.
        QVERIFY2(result.message.contains(QStringLiteral("malformed")), qPrintable(result.message));
    }
}

void TestProjectOpening::staleIndexPassesQuickCheckOnly_data()
{
    QTest::addColumn<ProjectDamage>("damage");
    QTest::addColumn<QString>("index");
    // The second column holds the name of the index the full check must report.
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
    // The quick check answers "ok" for this damage, so CheckProjectFileIntegrity has to look
    // further than the quick check does to name the index.
    QVERIFY(DamagedProject::Sql(path, {QStringLiteral("PRAGMA quick_check")}, &quick));
    QCOMPARE(quick.toString(), QStringLiteral("ok"));
    const QString error = CheckProjectFileIntegrity(path);
    QVERIFY2(error.contains(index), qPrintable(error));
}

void TestProjectOpening::unchangedFileCheckedOnce()
{
    // Without a notes folder no passed file would be remembered, and every open would read the
    // whole file.
    const NotesFolder notes;
    const QString path = m_dir.filePath(QStringLiteral("once.mdb"));
    QFile::remove(path);
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));
    // Returns 1 when the open read the whole file, 0 when it recognised the file as already
    // passed, and -1 when the file was refused.
    const auto open = [&path] {
        const ProjectOpenResult result = OpenProject(path, 2);
        return result.IsUsable() ? int(result.checkedWhole) : -1;
    };
    // Whole but refused (another edition's): not noted, read whole each time.
    for (int i = 0; i < 2; ++i) {
        const ProjectOpenResult foreign = OpenProject(path, 0);
        QCOMPARE(foreign.status, ProjectOpenResult::ForeignEdition);
        QVERIFY(foreign.checkedWhole);
    }
    // The first accepted open reads the whole file and notes it; the second finds the file
    // unchanged and skips the whole read.
    QCOMPARE(open(), 1);
    QCOMPARE(open(), 0);
    // Another program writes a whole new content: checked again, once.
    QVERIFY(DamagedProject::Sql(path, {QStringLiteral("update Goods set Price = '7,00'")}));
    QCOMPARE(open(), 1);
    QCOMPARE(open(), 0);
    // The same bytes written anew (times restored) are another file to the check.
    ProjectFileIdentity identity;
    QVERIFY(ProjectFileIdentity::Read(path, identity));
    QVERIFY(WriteAll(path, ReadAll(path)));
    QVERIFY(SetModified(path, identity.modifiedNs));
    // Size, bytes and modification time all match the noted file, yet the open reads it whole
    // again.
    QCOMPARE(open(), 1);
    // A journal beside the file holds what the file's bytes do not show.
    QVERIFY(WriteAll(path + QStringLiteral("-journal"), QByteArray()));
    // While a journal exists beside the file, Read reports failure.
    QVERIFY(!ProjectFileIdentity::Read(path, identity));
    QVERIFY(QFile::remove(path + QStringLiteral("-journal")));
    // With the journal gone, the file is the one noted by the open just before it, so the whole
    // read is skipped.
    QCOMPARE(open(), 0);
}

void TestProjectOpening::damagedFileUnderRememberedIdentity_data()
{
    // Damages that keep the file's size, first page and change counter.
    QTest::addColumn<ProjectDamage>("damage");
    // In place keeps the inode; a rename puts a new inode under the same name.
    QTest::addColumn<bool>("inPlace"); // written into the same inode, or renamed over it
    for (const bool inPlace : {true, false}) {
        const char *how = inPlace ? "written in place" : "renamed over";
        QTest::addRow("Goods page overwritten, %s", how)
            << ProjectDamage::GoodsPageOverwritten << inPlace;
        QTest::addRow("Settings index stale, %s", how)
            << ProjectDamage::SettingsIndexStale << inPlace;
        QTest::addRow("MainTemplates index stale, %s", how)
            << ProjectDamage::MainTemplatesIndexStale << inPlace;
    }
}

// A hostile copy fakes every field it can: same name, size, modification
// time and header (change counter included). It must still be checked whole.
void TestProjectOpening::damagedFileUnderRememberedIdentity()
{
    QFETCH(ProjectDamage, damage);
    QFETCH(bool, inPlace);
    const NotesFolder notes;
    const QString intact = m_dir.filePath(QStringLiteral("intact.mdb"));
    const QString damaged = m_dir.filePath(QStringLiteral("damaged.mdb"));
    const QString path = m_dir.filePath(QStringLiteral("Data.mdb"));
    QFile::remove(intact);
    QFile::remove(path);
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(QFile::copy(intact, path));
    // The first open reads the file whole and notes it, and the second confirms it was noted, so
    // the copy below meets a remembered identity.
    QVERIFY(OpenProject(path, 2).IsUsable());
    QVERIFY(!OpenProject(path, 2).checkedWhole); // remembered as passed
    ProjectFileIdentity remembered;
    QVERIFY(ProjectFileIdentity::Read(path, remembered));

    QVERIFY(DamagedProject::Make(intact, damaged, damage));
    QByteArray bytes = ReadAll(damaged);
    // The first 100 bytes are the database header; copying the intact header over the damaged
    // bytes makes the header fields, change counter included, match the noted ones.
    const QByteArray header = ReadAll(intact).left(100);
    // Every damage in these rows keeps the file's size, so the size check cannot tell the copies
    // apart.
    QCOMPARE(bytes.size(), remembered.size);
    bytes.replace(0, header.size(), header);
    if (inPlace) {
        QVERIFY(WriteAll(path, bytes));
    } else {
        const QString next = m_dir.filePath(QStringLiteral("next.mdb"));
        QVERIFY(WriteAll(next, bytes));
        QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData())
                == 0);
    }
    // Restores the noted modification time, which the write or rename has just changed.
    QVERIFY(SetModified(path, remembered.modifiedNs));
    ProjectFileIdentity faked;
    QVERIFY(ProjectFileIdentity::Read(path, faked));
    QCOMPARE(faked.size, remembered.size);
    QCOMPARE(faked.modifiedNs, remembered.modifiedNs);
    QCOMPARE(faked.changeCounter, remembered.changeCounter);
    QCOMPARE(faked.firstPageHash, remembered.firstPageHash);
    // The inode can only match when the bytes were written into the same file.
    if (inPlace)
        QCOMPARE(faked.inode, remembered.inode);

    for (const std::optional<int> edition : {std::optional<int>(2), std::optional<int>()}) {
        const ProjectOpenResult result = OpenProject(path, edition);
        QCOMPARE(result.status, ProjectOpenResult::CannotConnect);
        QVERIFY2(result.message.contains(QStringLiteral("malformed")), qPrintable(result.message));
        // Even with every compared field matching, each open reads the whole file and finds the
        // damage.
        QVERIFY(result.checkedWhole);
    }
}

void TestProjectOpening::ownCompactedCopyNeedsNoCheck()
{
    const NotesFolder notes;
    const QString path = m_dir.filePath(QStringLiteral("compacted.mdb"));
    QFile::remove(path);
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));
    // A freshly written image has not been noted yet, so the first open reads the whole file.
    QVERIFY(OpenProject(path).checkedWhole);
    // The compaction reads the file it was told passed, and its copy is ours.
    QCOMPARE(CompactProjectDatabase(path), QString());
    // The compacted file replaces the one that passed, and it opens without a whole read.
    const ProjectOpenResult result = OpenProject(path);
    QVERIFY2(result.IsUsable(), qPrintable(result.message));
    QVERIFY(!result.checkedWhole);
    // Without notes nothing is remembered: every open reads the whole file.
    SetProjectNotesFolder(QString());
    QVERIFY(OpenProject(path).checkedWhole);
    QVERIFY(OpenProject(path).checkedWhole);
}

QTEST_GUILESS_MAIN(TestProjectOpening)
#include "TestProjectOpening.moc"

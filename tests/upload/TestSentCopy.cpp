// The copy of what a scale last received: kept whole or not at all, named
// safely from the connection, read back, removed with its scale.
#include "ProjectFixture.h"

#include "app/SentCopyFolders.h"
#include "scales/ScalesTable.h"
#include "upload/SentCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the commands as sent. With keys64 there is no operating mode and three one-key commands
// instead of the 8-key block. lock fills the key-lock bytes so two command sets can be told apart.
UploadCommands Commands(bool keys64, char lock)
{
    UploadCommands commands;
    commands.hasOperatingMode = !keys64;
    commands.operatingMode = QByteArray("\xA8\x0A") + QByteArray(18, ' ');
    commands.options = QByteArray(21, '\0');
    commands.keyLocks = QByteArray(1, char(0xAC)) + QByteArray(10, lock);
    commands.keys64 = keys64;
    if (!keys64) {
        commands.quickKeys8 = QByteArray(1, char(0xAB)) + QByteArray(120, 'k');
        return commands;
    }
    for (int number : {11, 12, 88}) {
        commands.oneKeyNumbers.append(number);
        // 17 bytes each: the leading byte, the key number itself, then 15 filler bytes.
        commands.oneKeys.append(QByteArray(1, char(0xB1)) + char(number) + QByteArray(15, 'x'));
    }
    return commands;
}

// Four image files keyed by file number. Only file 1 varies, so a read-back copy shows which set
// was kept.
QMap<int, QByteArray> Files(const QByteArray &goods)
{
    return {{1, goods}, {5, "05PC0000000000"}, {6, "06PC0000000000 templates"}, {32, "32"}};
}

// Every path under folder, relative to it.
QStringList Tree(const QString &folder)
{
    QStringList paths;
    // Hidden entries are included so leftover dot-folders or temporary files are also seen.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    // Sorted so that comparisons do not depend on directory order.
    paths.sort();
    return paths;
}

} // namespace

class TestSentCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keptCopyReadsBack_data();
    void keptCopyReadsBack();
    void newCopyReplacesTheOldWhole();
    void hostileConnectionsStayInsideTheRoot_data();
    void hostileConnectionsStayInsideTheRoot();
    void unwritableRootIsReported();
    void markedCopyIsNeverRead();
    void editingTheListMovesNoCopy_data();
    void editingTheListMovesNoCopy();
    void removingAScaleRemovesItsCopy();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends with a slash. chopped(1) gives the root folder's own path, where
    // unwritableRootIsReported puts a file.
    QString m_root;
};

void TestSentCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = m_dir->filePath(QStringLiteral("data/SentToScales/"));
    // Every folder SentCopyFolders works out for a connection lies under this temporary root
    // during the test.
    SentCopyFolders::SetRoot(m_root);
}

void TestSentCopy::cleanup()
{
    // Cleared before the folder is deleted, so the next test does not use this test's root.
    SentCopyFolders::SetRoot(QString());
    m_dir.reset();
}

void TestSentCopy::keptCopyReadsBack_data()
{
    QTest::addColumn<bool>("keys64");
    QTest::newRow("8 keys, operating mode") << false;
    QTest::newRow("64 keys, no operating mode") << true;
}

void TestSentCopy::keptCopyReadsBack()
{
    QFETCH(bool, keys64);
    // Key-lock bytes of 1 rather than 0, so they differ from the zero defaults.
    const UploadCommands sent = Commands(keys64, '\1');
    QString error;
    QVERIFY2(SentCopy::Keep("127.0.0.1:5001", Files("01PC goods"), sent, &error),
             qPrintable(error));
    SentCopy copy;
    QCOMPARE(SentCopy::Read("127.0.0.1:5001", copy, &error), SentCopy::ReadResult::Read);
    QCOMPARE(copy.files, Files("01PC goods"));
    QCOMPARE(copy.commands.hasOperatingMode, sent.hasOperatingMode);
    // The operating mode is compared only when there is one; with 64 keys it is absent.
    if (sent.hasOperatingMode)
        QCOMPARE(copy.commands.operatingMode, sent.operatingMode);
    QCOMPARE(copy.commands.options, sent.options);
    QCOMPARE(copy.commands.keyLocks, sent.keyLocks);
    QCOMPARE(copy.commands.keys64, keys64);
    QCOMPARE(copy.commands.quickKeys8, sent.quickKeys8);
    QCOMPARE(copy.commands.oneKeys, sent.oneKeys);
    QCOMPARE(copy.commands.oneKeyNumbers, sent.oneKeyNumbers);
    // Another scale has none.
    QCOMPARE(SentCopy::Read("127.0.0.1:5002", copy, &error), SentCopy::ReadResult::None);
}

void TestSentCopy::newCopyReplacesTheOldWhole()
{
    QString error;
    // The first set has files 1, 5, 6 and 32 and 8-key commands; the second has only files 1 and 5
    // and 64-key commands.
    QVERIFY(SentCopy::Keep("COM3", Files("old"), Commands(false, '\0'), &error));
    QVERIFY(
        SentCopy::Keep("COM3", {{1, "new"}, {5, "05PC0000000000"}}, Commands(true, '\1'), &error));
    SentCopy copy;
    QCOMPARE(SentCopy::Read("COM3", copy, &error), SentCopy::ReadResult::Read);
    // Nothing of the old set is left: neither its files nor its 8-key command.
    QCOMPARE(copy.files.keys(), (QList<int>{1, 5}));
    QCOMPARE(copy.files.value(1), QByteArray("new"));
    QVERIFY(copy.commands.keys64);
    QVERIFY(!copy.commands.hasOperatingMode);
    // One folder, no temporary ones beside it.
    const QStringList entries =
        QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only the one folder named for COM3 is left in the root, so no temporary or old folder
    // remains from the swap.
    QCOMPARE(entries, QStringList{SentCopyFolders::FolderName("COM3")});
}

void TestSentCopy::hostileConnectionsStayInsideTheRoot_data()
{
    QTest::addColumn<QString>("connection");
    QTest::newRow("parent") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("empty") << "";
    QTest::newRow("climbing") << "../../../etc/passwd";
    QTest::newRow("absolute") << "/etc/cron.d/x";
    QTest::newRow("backslashes") << "..\\..\\windows";
    QTest::newRow("hidden") << ".bashrc";
    // Five characters, with a NUL and a newline inside the connection.
    QTest::newRow("nul and newline") << QString::fromUtf8("a\0b\nc", 5);
    QTest::newRow("Cyrillic") << "Весы/кассы";
    // 5000 characters must still map to a folder name under 100 characters.
    QTest::newRow("very long") << QString(5000, QLatin1Char('9'));
}

void TestSentCopy::hostileConnectionsStayInsideTheRoot()
{
    QFETCH(QString, connection);
    // The name must have no slash, no "..", and no leading dot, whatever the connection holds.
    const QString name = SentCopyFolders::FolderName(connection);
    QVERIFY(!name.contains(QLatin1Char('/')));
    QVERIFY(!name.contains(QStringLiteral("..")));
    QVERIFY(!name.startsWith(QLatin1Char('.')));
    QVERIFY(name.size() < 100);
    QString error;
    // Even an empty or odd connection can be kept.
    QVERIFY2(SentCopy::Keep(connection, Files("goods"), Commands(false, '\0'), &error),
             qPrintable(error));
    // Everything written is one folder of the root; nothing beside the root.
    QCOMPARE(QDir(m_dir->filePath("data"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"SentToScales"});
    // Every path written starts with that one folder name, so nothing lands loose in the root or
    // outside it.
    const QStringList tree = Tree(m_root);
    QVERIFY(!tree.isEmpty());
    for (const QString &path : tree)
        QVERIFY2(path.startsWith(name), qPrintable(path));
    // A like-looking connection gets a folder of its own.
    QVERIFY(SentCopyFolders::FolderName(connection + QLatin1Char('_')) != name);
}

void TestSentCopy::unwritableRootIsReported()
{
    // A file where the root folder should be: nothing can be kept there.
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    // A regular file takes the root folder's place.
    QFile blocker(m_root.chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!SentCopy::Keep("COM1", Files("new"), Commands(false, '\0'), &error));
    // The error message names the root folder, so the user can see where keeping failed.
    QVERIFY(error.contains(QStringLiteral("SentToScales")));
    // The scale holds what the failed copy would have said: no copy is good now.
    SentCopy copy;
    // The failed Keep leaves COM1 marked unreliable; the mark lives beside the root, not inside
    // it.
    QCOMPARE(SentCopy::Read("COM1", copy, &error), SentCopy::ReadResult::Unreliable);
    // Other connections are not affected by COM1's failure.
    QCOMPARE(SentCopy::Read("COM2", copy, &error), SentCopy::ReadResult::None);
    // Once a copy is kept again, it is read.
    QVERIFY(QFile::remove(m_root.chopped(1)));
    // A successful Keep clears the mark, so the new copy is read.
    QVERIFY2(SentCopy::Keep("COM1", Files("new"), Commands(false, '\0'), &error),
             qPrintable(error));
    QCOMPARE(SentCopy::Read("COM1", copy, &error), SentCopy::ReadResult::Read);
    QCOMPARE(copy.files.value(1), QByteArray("new"));
}

void TestSentCopy::markedCopyIsNeverRead()
{
    QString error;
    QVERIFY(SentCopy::Keep("COM1", Files("old"), Commands(false, '\0'), &error));
    // Marking deletes the kept folder and leaves a mark file in the SentToScales-unreliable folder
    // next to the root.
    QVERIFY(SentCopyFolders::MarkUnreliable("COM1", &error));
    // The stale copy is gone; the mark beside the root says why there is none.
    QVERIFY(!QFileInfo::exists(SentCopyFolders::FolderFor("COM1")));
    const QString mark =
        m_dir->filePath("data/SentToScales-unreliable/") + SentCopyFolders::FolderName("COM1");
    QVERIFY(QFileInfo(mark).isFile());
    SentCopy copy;
    QCOMPARE(SentCopy::Read("COM1", copy, &error), SentCopy::ReadResult::Unreliable);
    // A copy put back by hand is not taken for the truth either.
    QVERIFY(QDir().mkpath(SentCopyFolders::FolderFor("COM1")));
    // The mark wins over a folder that exists again.
    QCOMPARE(SentCopy::Read("COM1", copy, &error), SentCopy::ReadResult::Unreliable);
    // The scale leaving the list takes its mark along.
    QVERIFY(SentCopyFolders::Remove("COM1", &error));
    QVERIFY(!QFileInfo::exists(mark));
    QVERIFY(!QFileInfo::exists(SentCopyFolders::FolderFor("COM1")));
    // After Remove there is neither mark nor copy, so the connection reads as never having one.
    QCOMPARE(SentCopy::Read("COM1", copy, &error), SentCopy::ReadResult::None);
}

void TestSentCopy::editingTheListMovesNoCopy_data()
{
    // The list has :2 twice, so one of its rows can change while the connection stays listed.
    QTest::addColumn<qint64>("row"); // rows 1..3: 127.0.0.1:1, :2 and :2 again
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("left"); // of the copies of :1, :2 and :3 (unlisted)
    const QStringList all{"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:3"};
    // The connection is unchanged, so every copy stays.
    QTest::newRow("name only") << qint64(1) << "127.0.0.1:1" << all;
    // :1 is no longer listed, so its copy goes; :9 had none and gets none.
    QTest::newRow("connection changed")
        << qint64(1) << "127.0.0.1:9" << QStringList{"127.0.0.1:2", "127.0.0.1:3"};
    // Row 3 still lists :2, so its copy stays.
    QTest::newRow("shared connection changed") << qint64(2) << "127.0.0.1:9" << all;
    // :1 leaves the list, while :2 keeps its own copy.
    QTest::newRow("onto a listed connection")
        << qint64(1) << "127.0.0.1:2" << QStringList{"127.0.0.1:2", "127.0.0.1:3"};
    // :3 becomes listed and keeps the copy it already had; only :1's goes.
    QTest::newRow("onto an unlisted connection with a copy")
        << qint64(1) << "127.0.0.1:3" << QStringList{"127.0.0.1:2", "127.0.0.1:3"};
}

// The copy describes the device at its connection: an edit that leaves a
// connection unlisted takes its copy along, any other keeps every copy.
void TestSentCopy::editingTheListMovesNoCopy()
{
    QFETCH(qint64, row);
    QFETCH(QString, connection);
    QFETCH(QStringList, left);
    ProjectFixture project(m_dir->filePath("project.mdb"));
    // Only the Scales table is created, which is all ScalesTable needs here.
    project.Exec(TableDefinitionSql(QStringLiteral("Scales")));
    for (const char *listed : {"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:2"})
        project.Insert("Scales", "Name, Connection", {"Весы", listed});
    QString error;
    // :3 gets a copy although no row lists it, to show unlisted copies are untouched.
    for (const char *kept : {"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:3"})
        QVERIFY(SentCopy::Keep(kept, Files("goods"), Commands(false, '\0'), &error));
    ScalesTable table(project.Db());
    // Saving an existing row returns that same row id.
    QCOMPARE(table.SavePanel(row, QStringLiteral("Весы"), connection, 0), row);
    QStringList expected;
    for (const QString &kept : left)
        expected << SentCopyFolders::FolderName(kept);
    expected.sort();
    // Each expected folder name comes from FolderName, and the list is sorted, as entryList sorts
    // by name.
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             expected);
}

void TestSentCopy::removingAScaleRemovesItsCopy()
{
    ProjectFixture project(m_dir->filePath("project.mdb"));
    project.Exec(TableDefinitionSql(QStringLiteral("Scales")));
    // Rows 2 and 3 share one connection; COM4 is never deleted.
    for (const char *connection : {"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:2", "COM4"})
        project.Insert("Scales", "Name, Connection", {"Весы", connection});
    QString error;
    for (const char *connection : {"127.0.0.1:1", "127.0.0.1:2", "COM4"})
        QVERIFY(SentCopy::Keep(connection, Files("goods"), Commands(false, '\0'), &error));
    ScalesTable table(project.Db());
    // Rows 1 and 2: the second connection is still listed once more.
    QVERIFY(table.Delete({1, 2}));
    // Row 1's connection is listed nowhere else, so its copy is gone, while :2's stays because row
    // 3 still lists it.
    QVERIFY(!QFileInfo::exists(SentCopyFolders::FolderFor("127.0.0.1:1")));
    QVERIFY(QFileInfo::exists(SentCopyFolders::FolderFor("127.0.0.1:2")));
    // Deleting the last row with :2 removes its copy too, and COM4's copy is left alone.
    QVERIFY(table.Delete({3}));
    QVERIFY(!QFileInfo::exists(SentCopyFolders::FolderFor("127.0.0.1:2")));
    QVERIFY(QFileInfo::exists(SentCopyFolders::FolderFor("COM4")));
}

QTEST_GUILESS_MAIN(TestSentCopy)
#include "TestSentCopy.moc"

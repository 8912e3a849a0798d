// Temporary files of writers that were killed are removed from a folder;
// files of live writers, files of others and anything not a plain file stay.
#include "app/LeftoverTemporaryFiles.h"

#include "ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The kind of entry each row places under its name in the scanned folder.
enum class Kind { File, LockedFile, Folder, Link };
}
Q_DECLARE_METATYPE(Kind)

class TestLeftoverTemporaryFiles : public QObject
{
    Q_OBJECT

private slots:
    void templateNamesAreLeftovers();
    void leftovers_data();
    void leftovers();
};

// What the writers create is what the cleaner recognises.
void TestLeftoverTemporaryFiles::templateNamesAreLeftovers()
{
    // With the clock set two age limits ahead, the file created just now is old enough to be
    // removed.
    ManualClock clock(QDateTime::currentDateTime().addSecs(2 * LeftoverAgeSecs));
    QTemporaryDir dir;
    const QString final = dir.filePath(QStringLiteral("Товары 1.xlsx"));
    // The template is a dot, the final file name, ".lumora-" and six X's, placed in the same
    // folder as the final file.
    QCOMPARE(TemporaryFileTemplate(final),
             dir.path() + QStringLiteral("/.Товары 1.xlsx.lumora-XXXXXX"));
    QTemporaryFile file(TemporaryFileTemplate(final));
    file.setAutoRemove(false);
    QVERIFY(file.open());
    // Asking for the name links Qt's unnamed file into the folder, as the
    // writers do.
    const QString name = file.fileName();
    file.close();
    QVERIFY(QFile::exists(name));
    // The count returned is the number of entries removed.
    QCOMPARE(RemoveLeftoverTemporaryFiles(dir.path()), 1);
    QVERIFY(!QFile::exists(name));
}

void TestLeftoverTemporaryFiles::leftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("ageSecs"); // last written this long before now
    QTest::addColumn<bool>("removed");
    const int old = 3600;
    QTest::newRow("a killed export's file")
        << ".Товары.xlsx.lumora-Ab3dE9" << Kind::File << old << true;
    // A single extra dot-separated part after the random part still counts as a leftover.
    QTest::newRow("the zip library's copy of it")
        << ".goods.docx.lumora-Ab3dE9.x7Kp2q" << Kind::File << old << true;
    // The age limit is inclusive: a file exactly that old is removed.
    QTest::newRow("exactly as old as the limit")
        << ".goods.xlsx.lumora-Ab3dE9" << Kind::File << LeftoverAgeSecs << true;
    QTest::newRow("written a minute ago")
        << ".goods.xlsx.lumora-Ab3dE9" << Kind::File << 60 << false;
    QTest::newRow("held by a live writer")
        << ".goods.xlsx.lumora-Ab3dE9" << Kind::LockedFile << old << false;
    QTest::newRow("another program's hidden file")
        << ".config.backup" << Kind::File << old << false;
    QTest::newRow("the old naming, not ours to tell")
        << ".goods.xlsx.Ab3dE9" << Kind::File << old << false;
    QTest::newRow("visible name") << "goods.xlsx.lumora-Ab3dE9" << Kind::File << old << false;
    // The random part must be exactly six characters.
    QTest::newRow("longer random part")
        << ".goods.xlsx.lumora-Ab3dE9x" << Kind::File << old << false;
    QTest::newRow("a folder of that name")
        << ".goods.xlsx.lumora-Ab3dE9" << Kind::Folder << old << false;
    QTest::newRow("a link of that name")
        << ".goods.xlsx.lumora-Ab3dE9" << Kind::Link << old << false;
}

void TestLeftoverTemporaryFiles::leftovers()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(int, ageSecs);
    QFETCH(bool, removed);
    const QDateTime now = QDateTime::currentDateTime().addDays(1).toUTC();
    ManualClock clock(now);
    QTemporaryDir dir;
    // The link's target lives in another folder, so the scanned folder holds only the link.
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(name);
    const QString target = elsewhere.filePath(QStringLiteral("target.xlsx"));
    int holder = -1;
    switch (kind) {
    case Kind::File:
    case Kind::LockedFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half a workbook");
        QVERIFY(file.flush());
        // The file's age is measured back from the manual clock's now, not from the real time.
        QVERIFY(file.setFileTime(now.addSecs(-ageSecs), QFileDevice::FileModificationTime));
        if (kind == Kind::LockedFile) {
            // A second descriptor holds an exclusive flock, as a running writer would, while the
            // cleaner runs.
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        break;
    }
    case Kind::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Kind::Link: {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(now.addSecs(-ageSecs), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(QFile::link(target, path));
        break;
    }
    }
    // An ordinary visible file, even older than the leftover, must survive every row.
    QFile other(dir.filePath(QStringLiteral("Товары.xlsx")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    QVERIFY(other.setFileTime(now.addSecs(-2 * ageSecs), QFileDevice::FileModificationTime));
    other.close();

    QCOMPARE(RemoveLeftoverTemporaryFiles(dir.path()), removed ? 1 : 0);
    // The lock is released only after the cleaner has run.
    if (holder >= 0)
        ::close(holder);
    // isSymLink is also checked because exists follows the link; this catches a link that was left
    // in place.
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    QVERIFY(other.exists());
    if (kind == Kind::Link)
        QVERIFY(QFile::exists(target));
}

QTEST_GUILESS_MAIN(TestLeftoverTemporaryFiles)
#include "TestLeftoverTemporaryFiles.moc"

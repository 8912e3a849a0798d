// The lookup of shipped read-only files: the build tree beside the
// executable first, the installed tree under ../share/lumora/ second.
#include "app/InstalledData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestInstalledData : public QObject
{
    Q_OBJECT

private slots:
    void FindsTheFileInTheRightTree_data();
    void FindsTheFileInTheRightTree();
    void ProgramsComeFromLibNotShare();
    void ApplicationFolderIsTheDefault();

private:
    static void Touch(const QString &path)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

// Paths in rows are relative to a temporary prefix holding bin/ (the program
// folder) and share/lumora/.
void TestInstalledData::FindsTheFileInTheRightTree_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");

    const QString sheet = QStringLiteral("Languages/1049/Font1.bmp");
    QTest::newRow("build tree only") << QStringList{"bin/" + sheet} << sheet << "bin/" + sheet;
    QTest::newRow("installed tree only")
        << QStringList{"share/lumora/" + sheet} << sheet << "share/lumora/" + sheet;
    // A developer running from the build folder sees the freshly built copy,
    // not an older one installed next to it.
    QTest::newRow("both: build tree wins")
        << QStringList{"bin/" + sheet, "share/lumora/" + sheet} << sheet << "bin/" + sheet;
    QTest::newRow("folder with trailing slash")
        << QStringList{"share/lumora/Languages/1049/Font1.bmp"} << QStringLiteral("Languages/1049/")
        << QStringLiteral("share/lumora/Languages/1049/");
    // Missing everywhere: name the place of the tree the program runs from.
    QTest::newRow("missing, installed tree exists")
        << QStringList{"share/lumora/Help/index.html"} << sheet << "share/lumora/" + sheet;
    QTest::newRow("missing, build tree only")
        << QStringList{"bin/lumora"} << sheet << "bin/" + sheet;
}

void TestInstalledData::FindsTheFileInTheRightTree()
{
    QFETCH(QStringList, files);
    QFETCH(QString, relative);
    QFETCH(QString, expected);

    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    for (const QString &file : files)
        Touch(prefix.filePath(file));
    QDir().mkpath(prefix.filePath(QStringLiteral("bin")));

    const QString root = QDir(prefix.path()).absolutePath() + QLatin1Char('/');
    const QString programFolder = prefix.filePath(QStringLiteral("bin"));
    const QString found = InstalledDataPath(relative, programFolder);
    QCOMPARE(found, root + expected);
}

void TestInstalledData::ProgramsComeFromLibNotShare()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString editor = QStringLiteral("Etikon/Etikon");
    Touch(prefix.filePath(QStringLiteral("share/lumora/") + editor));
    Touch(prefix.filePath(QStringLiteral("lib/lumora/") + editor));
    QDir().mkpath(prefix.filePath(QStringLiteral("bin")));
    const QString root = QDir(prefix.path()).absolutePath() + QLatin1Char('/');

    QCOMPARE(InstalledProgramPath(editor, prefix.filePath(QStringLiteral("bin"))),
             root + QStringLiteral("lib/lumora/") + editor);
    QCOMPARE(InstalledDataPath(editor, prefix.filePath(QStringLiteral("bin"))),
             root + QStringLiteral("share/lumora/") + editor);
}

void TestInstalledData::ApplicationFolderIsTheDefault()
{
    // This test program lives in build/tests/, which ships nothing: the
    // answer is the build-tree place beside it.
    const QString relative = QStringLiteral("Languages/1049/");
    QCOMPARE(InstalledDataPath(relative),
             QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/')
                 + relative);
}

QTEST_GUILESS_MAIN(TestInstalledData)
#include "TestInstalledData.moc"

/*
 * For each stored project image, in both industrial and trade modes, writes the project to a
 * temporary file and runs lumora-cli to build the scale files at a fixed time. It then checks the
 * index file size and runs the Python checker over the same project and output. The two steps must
 * run in this order, because the checker reads the cli's output. LUMORA_BUILD_DIR and
 * LUMORA_SOURCE_DIR locate the cli and the script.
 */
#include "project/ProjectImages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The stored projects through lumora-cli, each file checked record by record
// by an independent builder (check_scale_files.py) that reads the project
// with Python's sqlite3 and encodes with Python's own code pages.
class TestDemoProjectImages : public QObject
{
    Q_OBJECT

private slots:
    void storedProject_data();
    void storedProject();
};

void TestDemoProjectImages::storedProject_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("indication");
    QTest::addColumn<int>("goods");
    for (const QString &image : ProjectImageNames()) {
        // Images whose names start with Demo hold 7 goods; the others hold none.
        const int goods = image.startsWith(QLatin1String("Demo")) ? 7 : 0;
        QTest::newRow(qPrintable(image + " industrial")) << image << "--industrial" << goods;
        QTest::newRow(qPrintable(image + " trade")) << image << "--trade" << goods;
    }
}

void TestDemoProjectImages::storedProject()
{
    QFETCH(QString, image);
    QFETCH(QString, indication);
    QFETCH(int, goods);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QFAIL("python3 is missing (scripts/setup installs it)");

    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("project.mdb"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QString error;
    QVERIFY2(WriteStoredImage(image, project, &error), qPrintable(error));
    // The same fixed time goes to the cli and to the checker, so both encode the same moment.
    const QString time = QStringLiteral("2024-03-05T14:07:09");

    QProcess cli;
    cli.start(QDir(qEnvironmentVariable("LUMORA_BUILD_DIR")).filePath(QStringLiteral("lumora-cli")),
              {"images", project, out, "--time", time, indication});
    QVERIFY(cli.waitForFinished(30000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

    QFile index(QDir(out).filePath(QStringLiteral("05PC0000000000.dat")));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // The index holds the 14-byte name plus 25 bytes per good: 189 bytes for a Demo image, and 14
    // for the others.
    QCOMPARE(index.size(), 14 + 25 * goods);

    QProcess check;
    // Merging the channels puts the checker's error output into the failure message.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(python, {QDir(qEnvironmentVariable("LUMORA_SOURCE_DIR"))
                             .filePath(QStringLiteral("tests/upload/check_scale_files.py")),
                         project, out, "--time", time, indication});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAll().constData());
}

QTEST_GUILESS_MAIN(TestDemoProjectImages)
#include "TestDemoProjectImages.moc"

/*
 * Checks the lumora-cli proof command, which puts many goods' labels on PDF pages. MakeProject
 * fills a fresh project with numbered goods on one main format. The PDF is rasterised with
 * pdftoppm and every page is scanned for EAN-13 codes with zbarimg. The sorted codes of each page
 * must equal those that BuildBarcodeDigits and Ean13CheckDigit give for the goods expected there.
 * Refused runs must exit with the right code and message and leave the output folder's files as
 * they were.
 */
#include "app/ScaleLanguage.h"
#include "labels/BarcodeDigits.h"
#include "labels/Ean13Symbol.h"
#include "labels/LabelGoodsReader.h"
#include "labels/TemplateElements.h"
#include "project/ProjectImages.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Prepends "proof" to the arguments and waits up to 120 s. exitCode stays −1 when the child does
// not finish or does not exit normally.
CliRun RunCli(const QStringList &args)
{
    QProcess process;
    process.start(
        QDir(qEnvironmentVariable("LUMORA_BUILD_DIR")).filePath(QStringLiteral("lumora-cli")),
        QStringList{QStringLiteral("proof")} + args);
    CliRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString kTime = QStringLiteral("2024-03-05T09:30:00");

// The demo project with its goods replaced by `count` goods, PLU = code =
// 101, 102, ..., all on the main template with FormatNumber `format`.
bool MakeProject(const QString &path, int count, int format, QString *error)
{
    if (!WriteStoredImage(QStringLiteral("DemoBase"), path, error))
        return false;
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        // Only the new goods remain, so label and page counts follow count alone.
        ok = ok && query.exec(QStringLiteral("DELETE FROM Goods"));
        ok = ok
             && query.prepare(QStringLiteral(
                 "INSERT INTO Goods (Code, PLU, Name, Ingredients, Price, ShelfLife, "
                 "NameTextAlignmentID, MainLabelFormatNumber) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"));
        for (int i = 0; ok && i < count; ++i) {
            const int plu = 101 + i;
            query.addBindValue(plu);
            query.addBindValue(plu);
            query.addBindValue(QStringLiteral("Товар %1|сорт первый").arg(plu));
            query.addBindValue(QStringLiteral("мука, вода, соль"));
            // Good 101 gets price "100,50" and shelf life 10, good 102 gets "101,50" and 11, and
            // so on.
            query.addBindValue(QStringLiteral("%1,50").arg(100 + i));
            query.addBindValue(10 + i);
            query.addBindValue(format);
            ok = query.exec();
        }
        if (!ok)
            *error = query.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

QStringList SortedLines(const QByteArray &text)
{
    // zbarimg --raw prints one code per line. Sorting makes the page comparison independent of
    // scan order.
    QStringList lines = QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}
} // namespace

class TestProofCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyBarcodeDecodes_data();
    void everyBarcodeDecodes();
    void refusals_data();
    void refusals();

private:
    // The EAN-13 codes the good with this PLU shows on a label of `format`.
    QString ExpectedCode(const QString &project, int format, int plu);
    // Every page of pdf read back: the sorted codes a scanner finds on it.
    QList<QStringList> ScanPages(const QString &pdf);

    QTemporaryDir m_dir;
    QString m_pdftoppm;
    QString m_zbarimg;
};

void TestProofCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    m_zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!m_pdftoppm.isEmpty(),
             "pdftoppm (Debian poppler-utils) is missing: run scripts/setup");
    QVERIFY2(!m_zbarimg.isEmpty(), "zbarimg (Debian zbar-tools) is missing: run scripts/setup");
}

QString TestProofCommand::ExpectedCode(const QString &project, int format, int plu)
{
    QString code;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expect"));
        db.setDatabaseName(project);
        TemplateTable table = TemplateTable::Main;
        int button = 0;
        int height = 0;
        std::vector<TemplateRow> rows;
        QString error;
        // Any failure to open or read leaves code empty, which the size-13 check in
        // everyBarcodeDecodes catches.
        if (db.open() && FindTemplateOfFormat(db, format, table, button, height)
            && ReadTemplateElements(db, table, button, height, rows, &error)) {
            LabelValueSources sources;
            sources.currentGood = ReadGoodByPlu(db, plu);
            sources.now = QDateTime::fromString(kTime, Qt::ISODate);
            sources.locale = QLocale();
            for (const TemplateRow &row : rows) {
                // Rows of kind 121 carry the barcode. If there are several, the last one decides.
                if (row.valueCode == 121) {
                    const QString digits =
                        BuildBarcodeDigits(row.value, row.barcodePrefix, sources);
                    // The check digit is appended to the built digits, giving the 13 characters a
                    // scanner reports.
                    code = digits + QString::number(Ean13CheckDigit(digits));
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("expect"));
    return code;
}

QList<QStringList> TestProofCommand::ScanPages(const QString &pdf)
{
    QList<QStringList> pages;
    QTemporaryDir pictures;
    // 203.2 dpi: one picture pixel per label dot.
    if (QProcess::execute(m_pdftoppm,
                          {QStringLiteral("-r"), QStringLiteral("203.2"), QStringLiteral("-gray"),
                           QStringLiteral("-aa"), QStringLiteral("no"), pdf,
                           pictures.filePath(QStringLiteral("page"))})
        != 0)
        return pages;
    QStringList files = QDir(pictures.path()).entryList({QStringLiteral("page-*.pgm")});
    // page-1 ... page-N, zero-padded to the same width by pdftoppm.
    files.sort();
    for (const QString &file : files) {
        QProcess reader;
        // All symbologies are disabled first, then only EAN-13 is enabled.
        reader.start(m_zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                 QStringLiteral("-Sdisable"), QStringLiteral("-Sean13.enable"),
                                 pictures.filePath(file)});
        // A scan that does not finish discards all pages.
        if (!reader.waitForFinished(60000))
            return {};
        pages.append(SortedLines(reader.readAllStandardOutput()));
    }
    return pages;
}

void TestProofCommand::everyBarcodeDecodes_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("plu"); // empty: every good
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");
    // A4 less 10 mm margins leaves 277 mm: rows of label + 5 mm caption,
    // 4 mm apart, three labels across.
    QTest::newRow("one 60 mm label") << 1 << 16 << QStringList() << 12 << 1;
    QTest::newRow("60 mm: a full page") << 12 << 16 << QStringList() << 12 << 1;
    QTest::newRow("60 mm: one over a page") << 13 << 16 << QStringList() << 12 << 2;
    // 45 mm rows: five take 241 and six take 290, so 15 fit per page. 31 goods fill pages of 15,
    // 15 and 1.
    QTest::newRow("40 mm: three pages") << 31 << 10 << QStringList() << 15 << 3;
    // 35 mm rows: seven take 269 and eight take 308, so 21 fit per page. 22 goods need two pages.
    QTest::newRow("30 mm: two pages") << 22 << 4 << QStringList() << 21 << 2;
    // One option holds a list. The chosen PLUs are 119, 103 and 110, all on one page.
    QTest::newRow("--plu picks exactly those")
        << 20 << 16 << QStringList{"--plu", "119,103", "--plu", "110"} << 12 << 1;
}

// The sheet read back: as many pages as the goods fill, and on each page
// exactly the codes of the goods placed there, each as its label draws it.
void TestProofCommand::everyBarcodeDecodes()
{
    QFETCH(int, goods);
    QFETCH(int, format);
    QFETCH(QStringList, plu);
    QFETCH(int, perPage);
    QFETCH(int, pages);
    const QString project = m_dir.filePath(QStringLiteral("goods.mdb"));
    QFile::remove(project);
    QString error;
    QVERIFY2(MakeProject(project, goods, format, &error), qPrintable(error));
    const QString pdf = m_dir.filePath(QStringLiteral("proof.pdf"));
    QFile::remove(pdf);

    const CliRun run = RunCli(QStringList{project, pdf, QStringLiteral("--time"), kTime} + plu);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    QList<int> chosen;
    if (plu.isEmpty()) {
        for (int i = 0; i < goods; ++i)
            chosen.append(101 + i);
    } else {
        // Only words starting with a digit are kept, which drops the "--plu" flags themselves.
        for (const QString &list : plu.filter(QRegularExpression(QStringLiteral("^\\d"))))
            for (const QString &number : list.split(QLatin1Char(',')))
                chosen.append(number.toInt());
    }
    QVERIFY(run.out.contains(
        QStringLiteral("Wrote %1 labels on %2 pages").arg(chosen.size()).arg(pages)));
    // One empty list per page. Goods are assigned to pages in chosen order, perPage at a time.
    QList<QStringList> expected(pages);
    for (int i = 0; i < chosen.size(); ++i) {
        const QString code = ExpectedCode(project, format, chosen.at(i));
        QCOMPARE(code.size(), 13);
        expected[i / perPage].append(code);
    }
    for (QStringList &page : expected)
        page.sort();
    QCOMPARE(ScanPages(pdf), expected);
}

void TestProofCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out"); // relative to the test folder
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // An unknown PLU exits with 1, while a non-number is an argument error and exits with 2.
    QTest::newRow("unknown PLU") << QStringList{"--plu", "101,999"} << "old.pdf" << 16 << 1
                                 << "no good with PLU 999";
    QTest::newRow("PLU not a number")
        << QStringList{"--plu", "101,x"} << "old.pdf" << 16 << 2 << "--plu takes PLU numbers";
    QTest::newRow("no good has a main label")
        << QStringList() << "old.pdf" << -1 << 1 << "no good has a main label";
    // The message comes from the system when the output folder does not exist.
    QTest::newRow("folder missing")
        << QStringList() << "missing/proof.pdf" << 16 << 1 << "No such file or directory";
    QTest::newRow("a language without sheets")
        << QStringList{"--lcid", "407"} << "old.pdf" << 16 << 1 << "fonts";
    // Without OUT the command line is incomplete and the run exits with 2.
    QTest::newRow("no output named")
        << QStringList{"--plu", "101"} << QString() << 16 << 2 << "expected PROJECT and OUT.pdf";
}

// A refused run says why and leaves what was at OUT as it was, with no
// temporary file beside it.
void TestProofCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(int, format);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("goods.mdb"));
    QString error;
    // Three goods on the row's format. With −1 none of them has a main label template.
    QVERIFY2(MakeProject(project, 3, format, &error), qPrintable(error));
    // old.pdf holds known bytes, and before records the folder's files, so a leftover temporary
    // file or a changed sheet would show.
    const QByteArray old("an earlier sheet");
    const QString oldPath = dir.filePath(QStringLiteral("old.pdf"));
    QFile file(oldPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    const CliRun run =
        RunCli(QStringList{project}
               + (out.isEmpty() ? QStringList() : QStringList{dir.filePath(out)}) + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The same file names before and after mean nothing was added beside OUT.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
}

QTEST_GUILESS_MAIN(TestProofCommand)
#include "TestProofCommand.moc"

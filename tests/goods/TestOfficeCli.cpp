/*
 * Runs the command-line tool as a separate process against a fresh copy of the demonstration
 * project, then checks its exit code, standard output, standard error and what ends up in the
 * SQLite project file. initTestCase has a Python helper generate the spreadsheet inputs once into
 * one shared temporary folder, and init rewrites the project before every test, so each test
 * starts from the same seven goods. Cli launches the built binary, optionally with a redirected
 * data home. Query reads the project read-only, and Hash gives a SHA-256 digest used to prove that
 * a failed command left the file byte for byte as it was. The tests cover usage errors, rollback
 * on failure, JSON reports, label-height choice, workbook, document and CSV export, and the notes
 * written after an import.
 */
#include "project/ProjectFileIdentity.h"
#include "project/ProjectImages.h"

#include "OfficePython.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// lumora-cli import and export, run as the user runs them.
class TestOfficeCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void usage_data();
    void usage();
    void failedImportLeavesFileAsItWas();
    void importJson_data();
    void importJson();
    void importLabelHeight_data();
    void importLabelHeight();
    void exportBoth();
    void exportToMissingFolder();
    void csvExchange();
    void csvImportJson_data();
    void csvImportJson();
    void importNotedAsOwnWrite();

private:
    // Outcome of one run; code stays -1 when the process timed out, crashed or never started, so a
    // comparison against 0, 1 or 2 fails instead of passing by accident.
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    // An empty dataHome leaves the child with the test's own environment unchanged.
    Run Cli(const QStringList &args, const QString &dataHome = QString()) const;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QStringList Query(const QString &sql) const;
    QByteArray Hash(const QString &path) const;

    // Shared by all tests: it holds the generated sheets, the project and every exported file, and
    // is removed with the test object.
    QTemporaryDir m_dir;
    // Set by init before each test; Query always opens this file.
    QString m_project;
};

TestOfficeCli::Run TestOfficeCli::Cli(const QStringList &args, const QString &dataHome) const
{
    Run run;
    QProcess process;
    if (!dataHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        process.setProcessEnvironment(environment);
    }
    // The binary is looked up in the folder named by the build-directory variable; if that
    // variable is unset, QDir resolves the name against the current directory.
    process.start(
        QDir(qEnvironmentVariable("LUMORA_BUILD_DIR")).filePath(QStringLiteral("lumora-cli")),
        args);
    // Sixty seconds per run; on timeout or crash the default Run is returned, so any partial
    // output is dropped.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList TestOfficeCli::Query(const QString &sql) const
{
    QStringList rows;
    {
        // The connection name is fixed, so Query cannot be nested inside itself. The inner scope
        // destroys db before removeDatabase; otherwise Qt would warn that the connection is still
        // in use. Opening read-only keeps the check from changing the file it inspects.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli-check"));
        db.setDatabaseName(m_project);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // If the file cannot be opened, an empty list comes back and the caller's comparison
        // fails.
        if (db.open()) {
            QSqlQuery query(db);
            // Only column 0 is collected, which is why callers join several fields with || into
            // one string per row.
            query.exec(sql);
            while (query.next())
                rows << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cli-check"));
    return rows;
}

QByteArray TestOfficeCli::Hash(const QString &path) const
{
    QFile file(path);
    // An unreadable file gives an empty digest; callers check that the first digest is not empty,
    // so two missing files cannot compare equal.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestOfficeCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Collects the script's output so a failure message shows why the fixtures could not be made.
    QByteArray output;
    QVERIFY2(RunOfficePython(QStringLiteral("make_import_sheets.py"), {m_dir.path()}, &output),
             output.constData());
}

// The demonstration project of the edition with direct upload: seven goods
// on keys 1 to 7, "MainLabelSize" 60.
void TestOfficeCli::init()
{
    m_project = Path(QStringLiteral("project.mdb"));
    // Removes whatever the previous test left, so each test starts from the stored image.
    QFile::remove(m_project);
    QString error;
    QVERIFY2(WriteStoredImage(DemoProjectImageName(2), m_project, &error), qPrintable(error));
    // Gives the owner read and write access so the tool can modify the copy.
    QFile::setPermissions(m_project, QFile::ReadOwner | QFile::WriteOwner);
}

void TestOfficeCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row is a malformed command line whose files never exist, so the only outcome checked is
    // the argument check itself.
    QTest::newRow("import without file") << QStringList{"import", "p.mdb"};
    QTest::newRow("import, bad height")
        << QStringList{"import", "p.mdb", "f.xlsx", "--label-height", "50"};
    QTest::newRow("import, unknown option") << QStringList{"import", "p.mdb", "f.xlsx", "--fast"};
    QTest::newRow("export without target") << QStringList{"export", "p.mdb"};
    QTest::newRow("export to both")
        << QStringList{"export", "p.mdb", "--xlsx", "a.xlsx", "--docx", "a.docx"};
    QTest::newRow("export, two projects")
        << QStringList{"export", "p.mdb", "q.mdb", "--xlsx", "a.xlsx"};
    QTest::newRow("import, unknown encoding")
        << QStringList{"import", "p.mdb", "f.csv", "--encoding", "koi8-r"};
    QTest::newRow("import, encoding of a workbook")
        << QStringList{"import", "p.mdb", "f.xlsx", "--encoding", "utf-8"};
    QTest::newRow("export to CSV and a workbook")
        << QStringList{"export", "p.mdb", "--csv", "a.csv", "--xlsx", "a.xlsx"};
    QTest::newRow("export, encoding without CSV")
        << QStringList{"export", "p.mdb", "--xlsx", "a.xlsx", "--encoding", "utf-8"};
    QTest::newRow("export, unknown encoding")
        << QStringList{"export", "p.mdb", "--csv", "a.csv", "--encoding", "latin1"};
}

void TestOfficeCli::usage()
{
    QFETCH(QStringList, args);
    const Run run = Cli(args);
    // Exit code 2 marks a usage error, apart from the 1 that failed imports and exports return
    // elsewhere; standard error must point the user to --help.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(QStringLiteral("--help")), qPrintable(run.err));
}

void TestOfficeCli::failedImportLeavesFileAsItWas()
{
    // A trigger refuses the second good of "write_fails.xlsx": the write
    // fails after the catalogue was deleted inside the transaction.
    {
        // The trigger is stored in the project file itself, so the tool's own connection runs into
        // it while it writes.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
        db.setDatabaseName(m_project);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("create trigger refuse_boom before insert on Goods "
                                          "when new.Name = 'boom' begin "
                                          "select raise(abort, 'disk is full'); end")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("trigger"));
    // The digest is taken after the trigger was added, so the comparison covers only what the tool
    // does.
    const QByteArray before = Hash(m_project);
    QVERIFY(!before.isEmpty());
    // Four kinds of failure: a bad value, a sheet of the wrong shape, a write refused
    // mid-transaction, and a missing input file. Each must exit 1, print the unchanged-catalogue
    // message and leave identical bytes, so the same file serves all four runs.
    for (const char *sheet :
         {"negative_price.xlsx", "few_columns.xlsx", "write_fails.xlsx", "absent.xlsx"}) {
        const Run run =
            Cli({QStringLiteral("import"), m_project, Path(QString::fromLatin1(sheet))});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Справочник товаров не изменён.")),
                 qPrintable(run.err));
        QCOMPARE(Hash(m_project), before);
    }
    // A missing project must fail without the tool creating an empty database at that path.
    const Run missingProject = Cli({QStringLiteral("import"), Path(QStringLiteral("none.mdb")),
                                    Path(QStringLiteral("good.xlsx"))});
    QCOMPARE(missingProject.code, 1);
    QVERIFY(!QFile::exists(Path(QStringLiteral("none.mdb"))));
}

void TestOfficeCli::importJson_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("exitCode");
    // The failure rows hold %1 where importJson puts the JSON-escaped message.
    QTest::addColumn<QString>("expected"); // the document, compact, keys sorted
    QTest::newRow("imported")
        << "good.xlsx" << 0 << R"({"command":"import","goods_read":3,"goods_written":3,"ok":true})";
    // The data starts at B3; the twelfth good's price sits in E15.
    QTest::newRow("price out of range: its cell")
        << "negative_price.xlsx" << 1
        << R"({"command":"import","error":{"column":5,"message":"%1","row":15},"goods_written":0,"ok":false})";
    // A fault of the whole sheet has no cell, so row and column are null.
    QTest::newRow("too few columns: no cell")
        << "few_columns.xlsx" << 1
        << R"({"command":"import","error":{"column":null,"message":"%1","row":null},"goods_written":0,"ok":false})";
}

// Standard output holds the one document and nothing else; the message in
// it is the one the human line on standard error gives.
void TestOfficeCli::importJson()
{
    QFETCH(QString, sheet);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const Run run =
        Cli({QStringLiteral("import"), m_project, Path(sheet), QStringLiteral("--json")});
    QCOMPARE(run.code, exitCode);
    QJsonParseError error;
    // The whole of standard output is parsed as one document; any extra text around it would make
    // the parse fail.
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.out));
    // On success there is no error object, so message is empty.
    const QString message = document.object()
                                .value(QStringLiteral("error"))
                                .toObject()
                                .value(QStringLiteral("message"))
                                .toString();
    // On failure, the message in the document must also appear in the human-readable text on
    // standard error.
    if (exitCode != 0) {
        QVERIFY(message.contains(QStringLiteral("Справочник товаров не изменён.")));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    } else {
        QVERIFY2(run.err.contains(QStringLiteral("Imported 3 goods.")), qPrintable(run.err));
    }
    // Escapes the message exactly as QJsonDocument would: {"m":"..."} is serialised compactly,
    // mid(6) drops the leading {"m":" and chopped(2) drops the trailing "}. For a message a"b the
    // document is {"m":"a\"b"}, which leaves a\"b to put into %1.
    QJsonObject escaped{{QStringLiteral("m"), message}};
    const QString quoted =
        QString::fromUtf8(QJsonDocument(escaped).toJson(QJsonDocument::Compact)).mid(6).chopped(2);
    // QJsonObject keeps its keys sorted, which is why the expected strings list their keys
    // alphabetically.
    QCOMPARE(QString::fromUtf8(document.toJson(QJsonDocument::Compact)), expected.arg(quoted));
}

void TestOfficeCli::importLabelHeight_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("formats"); // main and total template of each good, by PLU
    // "good.xlsx" asks for main buttons 1, 2, 1 and total buttons 1, 5, 1; the
    // demonstration templates are 1 at 30, 2 and 3 at 40, 4 and 5 at 60 mm.
    QTest::newRow("project's size, 60") << QStringList{} << QStringList{"-1 -1", "-1 -1", "-1 13"};
    QTest::newRow("40") << QStringList{"--label-height", "40"}
                        << QStringList{"-1 -1", "-1 -1", "5 -1"};
    QTest::newRow("30") << QStringList{"--label-height", "30"}
                        << QStringList{"4 9", "4 9", "-1 -1"};
}

void TestOfficeCli::importLabelHeight()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, formats);
    const Run run =
        Cli(QStringList{QStringLiteral("import"), m_project, Path(QStringLiteral("good.xlsx"))}
            + options);
    // QVERIFY2 rather than QCOMPARE, so a failure prints the tool's standard error.
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // A loose check: any 3 in standard output passes, which the count of three goods gives.
    QVERIFY(run.out.contains(QStringLiteral("3")));
    // Ordering by PLU lines the rows up with the order in the data row.
    QCOMPARE(Query(QStringLiteral("select MainLabelFormatNumber || ' ' || TotalLabelFormatNumber "
                                  "from Goods order by PLU")),
             formats);
    // A successful import leaves the PLU index the window would add.
    QCOMPARE(Query(QStringLiteral("select name from sqlite_master where type = 'index' and "
                                  "tbl_name = 'Goods' and sql is not null")),
             QStringList{QStringLiteral("GoodsPLU")});
}

void TestOfficeCli::exportBoth()
{
    const QString xlsx = Path(QStringLiteral("goods.xlsx"));
    const QString docx = Path(QStringLiteral("keys.docx"));
    // Two runs, because asking for both targets in one run is a usage error.
    Run run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--xlsx"), xlsx});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--docx"), docx});
    QVERIFY2(run.code == 0, qPrintable(run.err));

    QByteArray output;
    QVERIFY2(
        RunOfficePython(QStringLiteral("read_office.py"), {QStringLiteral("xlsx"), xlsx}, &output),
        output.constData());
    // read_office.py prints the workbook's layout as JSON; maxRow is its last used row.
    const QJsonObject book = QJsonDocument::fromJson(output).object();
    QCOMPARE(book[QStringLiteral("maxRow")].toInt(), 8); // the title row and seven goods
    QVERIFY2(
        RunOfficePython(QStringLiteral("read_office.py"), {QStringLiteral("docx"), docx}, &output),
        output.constData());
    const QJsonArray rows =
        QJsonDocument::fromJson(output).object()[QStringLiteral("rows")].toArray();
    // Row 0 is the title row; for r from 1 to 7, the first paragraph of each row's second cell
    // must read r.
    QCOMPARE(rows.size(), 8);
    // The demonstration goods sit on keys 1 to 7 of the 8-key keyboard.
    for (int r = 1; r < rows.size(); ++r)
        QCOMPARE(rows.at(r)[1][QStringLiteral("paragraphs")][0].toString(), QString::number(r));
}

void TestOfficeCli::exportToMissingFolder()
{
    // The missing folder is never created, so the write must fail.
    const QString out = Path(QStringLiteral("missing/goods.xlsx"));
    const Run run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--xlsx"), out});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ошибка экспорта данных в Excel")),
             qPrintable(run.err));
    // The error names the target path so the user can see which file failed.
    QVERIFY2(run.err.contains(out), qPrintable(run.err));
}

// export --csv in both encodings and import of what it wrote, as the user
// runs them; a character Windows-1251 lacks fails the export with its cell.
void TestOfficeCli::csvExchange()
{
    const QString utf8 = Path(QStringLiteral("goods.csv"));
    // The upper-case extension is still imported below without an explicit encoding.
    const QString cp1251 = Path(QStringLiteral("goods-1251.CSV"));
    Run run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--csv"), utf8});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--csv"), cp1251,
               QStringLiteral("--encoding"), QStringLiteral("windows-1251")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QFile first(utf8);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray utf8Bytes = first.readAll();
    QFile second(cp1251);
    QVERIFY(second.open(QIODevice::ReadOnly));
    const QByteArray cp1251Bytes = second.readAll();
    QVERIFY(utf8Bytes.startsWith("\xEF\xBB\xBFPLU;\xD0\x9D")); // "PLU;Н" after the BOM
    QVERIFY(cp1251Bytes.startsWith("PLU;\xCD"));               // "PLU;Н"
    // Eight CRLF line ends: the title row plus seven records, each ending in CRLF.
    QCOMPARE(utf8Bytes.count("\r\n"), 8);

    // The import writes prices with the locale's separator, whatever this one runs under.
    const QString goods = QStringLiteral("select PLU || '|' || Name || '|' || Ingredients || '|' "
                                         "|| replace(Price, '.', ',') from Goods order by ID");
    const QStringList before = Query(goods);
    QCOMPARE(before.size(), 7);
    // Importing each export back must give exactly the rows it was made from.
    for (const QString &file : {utf8, cp1251}) {
        run = Cli({QStringLiteral("import"), m_project, file});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("Imported 7 goods.")), qPrintable(run.out));
        QCOMPARE(Query(goods), before);
    }
    // The Windows-1251 file read as UTF-8 is refused at its first Cyrillic cell.
    run = Cli({QStringLiteral("import"), m_project, cp1251, QStringLiteral("--encoding"),
               QStringLiteral("utf-8"), QStringLiteral("--json")});
    QCOMPARE(run.code, 1);
    const QJsonObject fault =
        QJsonDocument::fromJson(run.out.toUtf8()).object()[QStringLiteral("error")].toObject();
    QCOMPARE(fault[QStringLiteral("row")].toInt(), 1);
    QCOMPARE(fault[QStringLiteral("column")].toInt(), 2);

    {
        // Puts a character outside Windows-1251 into the first good by ID; the export writes it in
        // row 2, column B, under the title row.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("umlaut"));
        db.setDatabaseName(m_project);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral(
            "update Goods set Name = 'Käse' where ID = (select min(ID) from Goods)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("umlaut"));
    const QString refused = Path(QStringLiteral("refused.csv"));
    run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--csv"), refused,
               QStringLiteral("--encoding"), QStringLiteral("windows-1251")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ошибка экспорта данных в CSV")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("строка 2, столбец B: символ \"ä\" (U+00E4)")),
             qPrintable(run.err));
    // A refused export leaves no partial file behind.
    QVERIFY(!QFile::exists(refused));
}

void TestOfficeCli::csvImportJson_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // the document without the message
    // Seven semicolon-separated titles; these inputs end lines with LF, unlike the CRLF the export
    // writes.
    const QByteArray titles("PLU;Имя;Состав;Цена;Срок;О;И\n");
    QTest::newRow("imported")
        << titles + "1;Сыр;;1;5;1;1\n2;Хлеб;;2;1;1;1\n"
        << 0 << R"({"command":"import","goods_read":2,"goods_written":2,"ok":true})";
    // The second record spans two lines: the stray quote is in row 3.
    QTest::newRow("stray quote")
        << titles + "1;\"Сыр\nтвёрдый\";;1;5;1;1\n2;Хлеб \"Бородинский\";;2;1;1;1\n"
        << 1 << R"({"command":"import","error":{"column":2,"row":3},"goods_written":0,"ok":false})";
    // An empty file has no cell to point at, so both coordinates are null.
    QTest::newRow("empty file")
        << QByteArray() << 1
        << R"({"command":"import","error":{"column":null,"row":null},"goods_written":0,"ok":false})";
}

void TestOfficeCli::csvImportJson()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const QString path = Path(QStringLiteral("json.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const QByteArray before = Hash(m_project);
    const Run run = Cli({QStringLiteral("import"), m_project, path, QStringLiteral("--json")});
    QCOMPARE(run.code, exitCode);
    // Output that is not JSON gives an empty object, which the next check catches.
    QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QVERIFY2(!document.isEmpty(), qPrintable(run.out));
    if (exitCode != 0) {
        // take removes the message, which must appear on standard error, so the rest of the
        // document can be compared without its text.
        QJsonObject error = document[QStringLiteral("error")].toObject();
        QVERIFY2(run.err.contains(error.take(QStringLiteral("message")).toString()),
                 qPrintable(run.err));
        document[QStringLiteral("error")] = error;
        // The digest is compared only on failure, since a successful import changes the file.
        QCOMPARE(Hash(m_project), before);
    }
    QCOMPARE(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)), expected);
}

// An import writes through the command's own connection to a file that
// passed the check: the new content is noted as passed (no second whole-file
// check at the next open), and the start is asked to compact the file.
void TestOfficeCli::importNotedAsOwnWrite()
{
    // XDG_DATA_HOME is pointed into the temporary folder, so the notes land there and not in the
    // user's real data folder.
    const QString dataHome = Path(QStringLiteral("data"));
    const QString notes = dataHome + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    // The notes folder is created before the run.
    QVERIFY(QDir().mkpath(notes));
    const Run run =
        Cli({QStringLiteral("import"), m_project, Path(QStringLiteral("good.xlsx"))}, dataHome);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    ProjectFileIdentity now;
    // The identity is read after the import, so it describes the new content.
    QVERIFY(ProjectFileIdentity::Read(m_project, now));
    QFile passed(notes + QStringLiteral("PassedProjects"));
    QVERIFY(passed.open(QIODevice::ReadOnly));
    const QString noted = QString::fromUtf8(passed.readAll());
    // contains rather than equality, since the notes file may hold other lines.
    QVERIFY2(noted.contains(now.ToLine()),
             qPrintable(noted + QStringLiteral(" / ") + now.ToLine()));
    QFile compact(notes + QStringLiteral("CompactProjects"));
    QVERIFY(compact.open(QIODevice::ReadOnly));
    // After trimming, the whole file must equal the project path, which means one entry.
    QCOMPARE(QString::fromUtf8(compact.readAll()).trimmed(), now.path);
}

QTEST_GUILESS_MAIN(TestOfficeCli)
#include "TestOfficeCli.moc"

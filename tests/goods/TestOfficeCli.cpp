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
    void importNotedAsOwnWrite();

private:
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    Run Cli(const QStringList &args, const QString &dataHome = QString()) const;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QStringList Query(const QString &sql) const;
    QByteArray Hash(const QString &path) const;

    QTemporaryDir m_dir;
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
    process.start(
        QDir(qEnvironmentVariable("LUMORA_BUILD_DIR")).filePath(QStringLiteral("lumora-cli")),
        args);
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
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli-check"));
        db.setDatabaseName(m_project);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestOfficeCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray output;
    QVERIFY2(RunOfficePython(QStringLiteral("make_import_sheets.py"), {m_dir.path()}, &output),
             output.constData());
}

// The demonstration project of the edition with direct upload: seven goods
// on keys 1 to 7, "MainLabelSize" 60.
void TestOfficeCli::init()
{
    m_project = Path(QStringLiteral("project.mdb"));
    QFile::remove(m_project);
    QString error;
    QVERIFY2(WriteStoredImage(DemoProjectImageName(2), m_project, &error), qPrintable(error));
    QFile::setPermissions(m_project, QFile::ReadOwner | QFile::WriteOwner);
}

void TestOfficeCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("import without file") << QStringList{"import", "p.mdb"};
    QTest::newRow("import, bad height")
        << QStringList{"import", "p.mdb", "f.xlsx", "--label-height", "50"};
    QTest::newRow("import, unknown option") << QStringList{"import", "p.mdb", "f.xlsx", "--fast"};
    QTest::newRow("export without target") << QStringList{"export", "p.mdb"};
    QTest::newRow("export to both")
        << QStringList{"export", "p.mdb", "--xlsx", "a.xlsx", "--docx", "a.docx"};
    QTest::newRow("export, two projects")
        << QStringList{"export", "p.mdb", "q.mdb", "--xlsx", "a.xlsx"};
}

void TestOfficeCli::usage()
{
    QFETCH(QStringList, args);
    const Run run = Cli(args);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(QStringLiteral("--help")), qPrintable(run.err));
}

void TestOfficeCli::failedImportLeavesFileAsItWas()
{
    // A trigger refuses the second good of "write_fails.xlsx": the write
    // fails after the catalogue was deleted inside the transaction.
    {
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
    const QByteArray before = Hash(m_project);
    QVERIFY(!before.isEmpty());
    for (const char *sheet :
         {"negative_price.xlsx", "few_columns.xlsx", "write_fails.xlsx", "absent.xlsx"}) {
        const Run run =
            Cli({QStringLiteral("import"), m_project, Path(QString::fromLatin1(sheet))});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Справочник товаров не изменён.")),
                 qPrintable(run.err));
        QCOMPARE(Hash(m_project), before);
    }
    const Run missingProject = Cli({QStringLiteral("import"), Path(QStringLiteral("none.mdb")),
                                    Path(QStringLiteral("good.xlsx"))});
    QCOMPARE(missingProject.code, 1);
    QVERIFY(!QFile::exists(Path(QStringLiteral("none.mdb"))));
}

void TestOfficeCli::importJson_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // the document, compact, keys sorted
    QTest::newRow("imported")
        << "good.xlsx" << 0 << R"({"command":"import","goods_read":3,"goods_written":3,"ok":true})";
    // The data starts at B3; the twelfth good's price sits in E15.
    QTest::newRow("price out of range: its cell")
        << "negative_price.xlsx" << 1
        << R"({"command":"import","error":{"column":5,"message":"%1","row":15},"goods_written":0,"ok":false})";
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
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.out));
    const QString message = document.object()
                                .value(QStringLiteral("error"))
                                .toObject()
                                .value(QStringLiteral("message"))
                                .toString();
    if (exitCode != 0) {
        QVERIFY(message.contains(QStringLiteral("Справочник товаров не изменён.")));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    } else {
        QVERIFY2(run.err.contains(QStringLiteral("Imported 3 goods.")), qPrintable(run.err));
    }
    QJsonObject escaped{{QStringLiteral("m"), message}};
    const QString quoted =
        QString::fromUtf8(QJsonDocument(escaped).toJson(QJsonDocument::Compact)).mid(6).chopped(2);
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
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(QStringLiteral("3")));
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
    Run run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--xlsx"), xlsx});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--docx"), docx});
    QVERIFY2(run.code == 0, qPrintable(run.err));

    QByteArray output;
    QVERIFY2(
        RunOfficePython(QStringLiteral("read_office.py"), {QStringLiteral("xlsx"), xlsx}, &output),
        output.constData());
    const QJsonObject book = QJsonDocument::fromJson(output).object();
    QCOMPARE(book[QStringLiteral("maxRow")].toInt(), 8); // the title row and seven goods
    QVERIFY2(
        RunOfficePython(QStringLiteral("read_office.py"), {QStringLiteral("docx"), docx}, &output),
        output.constData());
    const QJsonArray rows =
        QJsonDocument::fromJson(output).object()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 8);
    // The demonstration goods sit on keys 1 to 7 of the 8-key keyboard.
    for (int r = 1; r < rows.size(); ++r)
        QCOMPARE(rows.at(r)[1][QStringLiteral("paragraphs")][0].toString(), QString::number(r));
}

void TestOfficeCli::exportToMissingFolder()
{
    const QString out = Path(QStringLiteral("missing/goods.xlsx"));
    const Run run = Cli({QStringLiteral("export"), m_project, QStringLiteral("--xlsx"), out});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ошибка экспорта данных в Excel")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(out), qPrintable(run.err));
}

// An import writes through the command's own connection to a file that
// passed the check: the new content is noted as passed (no second whole-file
// check at the next open), and the start is asked to compact the file.
void TestOfficeCli::importNotedAsOwnWrite()
{
    const QString dataHome = Path(QStringLiteral("data"));
    const QString notes = dataHome + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    QVERIFY(QDir().mkpath(notes));
    const Run run =
        Cli({QStringLiteral("import"), m_project, Path(QStringLiteral("good.xlsx"))}, dataHome);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    ProjectFileIdentity now;
    QVERIFY(ProjectFileIdentity::Read(m_project, now));
    QFile passed(notes + QStringLiteral("PassedProjects"));
    QVERIFY(passed.open(QIODevice::ReadOnly));
    const QString noted = QString::fromUtf8(passed.readAll());
    QVERIFY2(noted.contains(now.ToLine()),
             qPrintable(noted + QStringLiteral(" / ") + now.ToLine()));
    QFile compact(notes + QStringLiteral("CompactProjects"));
    QVERIFY(compact.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(compact.readAll()).trimmed(), now.path);
}

QTEST_GUILESS_MAIN(TestOfficeCli)
#include "TestOfficeCli.moc"

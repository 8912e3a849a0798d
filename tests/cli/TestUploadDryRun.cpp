// lumora-cli upload --dry-run: what an upload would change on each scale,
// against the copy kept after its last upload, with simulators on 127.0.0.1
// and on pseudo-terminals.
#include "link/SimProcess.h"
#include "scales/ClosedEndpoint.h"

#include "project/ProjectImages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// One finished run of the command-line program; it stays at its initial values when the run times
// out.
struct CliRun
{
    // -1 both when the process did not finish in time and when it did not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
};

// Standard output must be exactly one JSON object; anything else is logged and gives an empty
// object, so later value() lookups come back undefined and the comparisons fail.
QJsonObject Document(const CliRun &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("not one JSON document: %s", qPrintable(run.out));
        return {};
    }
    return document.object();
}

// The "id" of each object in the array, in array order; an object without one contributes 0.
QList<qint64> Ids(const QJsonArray &goods)
{
    QList<qint64> ids;
    for (const QJsonValue &good : goods)
        ids << good.toObject().value("id").toInteger();
    return ids;
}

} // namespace

class TestUploadDryRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void againstTheLastUpload_data();
    void againstTheLastUpload();
    void neverServedScale();
    void failedUploadMakesTheCopyUnreliable_data();
    void failedUploadMakesTheCopyUnreliable();
    void damagedCopyFailsItsScaleOnly();
    void unkeptCopyIsToldAndNeverReported_data();
    void unkeptCopyIsToldAndNeverReported();

private:
    // wrapper: a program and its arguments that run lumora-cli and its
    // arguments after them; empty: lumora-cli itself.
    CliRun Cli(const QStringList &args, const QStringList &wrapper = {});
    // First column of the first row from the project database, or an invalid QVariant when the
    // database does not open, the query fails or it returns no rows.
    QVariant Scalar(const QString &sql);
    // Runs one statement with positional bind values; false when the database does not open or the
    // statement fails to prepare or execute.
    bool Exec(const QString &sql, const QVariantList &values = {});
    void AddScale(int id, const QString &connection);
    // The kept copy's goods image; empty when there is none.
    QByteArray KeptGoodsImage() const;

    // Recreated in init, so each test function starts with its own project file and an empty data
    // folder.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_project;
    qint64 m_goodId = 0; // a good with a PLU and a price
    QString m_goodName;
};

void TestUploadDryRun::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_project = m_home->filePath(QStringLiteral("project.mdb"));
    // The project is rewritten from the stored image before every test, so one test's edits to
    // goods, keys or scales never reach the next.
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), m_project));
    // The good used by every test: the lowest ID with a PLU, a non-empty price and a goods type
    // that is null or 0.
    m_goodId = Scalar("select min(ID) from Goods where PLU > 0 and Price <> '' and "
                      "coalesce(GoodsTypeID, 0) = 0")
                   .toLongLong();
    QVERIFY(m_goodId > 0);
    m_goodName =
        Scalar(QStringLiteral("select Name from Goods where ID = %1").arg(m_goodId)).toString();
}

CliRun TestUploadDryRun::Cli(const QStringList &args, const QStringList &wrapper)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program's data folder, where it keeps its copies of the last upload, is "data" inside
    // the temporary home; KeptGoodsImage and the copies' folder path in the last test search
    // there.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    // The scales' language follows the system's at the first run: Russian here.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    process.setProcessEnvironment(env);
    // The program is taken from the build folder named by LUMORA_BUILD_DIR.
    const QString cli = qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora-cli");
    if (wrapper.isEmpty())
        process.start(cli, args);
    else
        process.start(wrapper.first(), wrapper.mid(1) + QStringList{cli} + args);
    CliRun run;
    // After 60 seconds without finishing, the run is returned with exit code -1 and no output.
    if (!process.waitForFinished(60000))
        return run;
    // A crashed process counts as -1 too, so an exit code of 0 means a normal exit with status 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QVariant TestUploadDryRun::Scalar(const QString &sql)
{
    QVariant value;
    {
        // Each call opens and then removes its own connection named "dry"; the inner scope ends
        // the query and the database handle before removeDatabase, so no object still uses the
        // connection when it goes.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dry"));
        db.setDatabaseName(m_project);
        QSqlQuery query(db);
        if (db.open() && query.exec(sql) && query.next())
            value = query.value(0);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dry"));
    return value;
}

bool TestUploadDryRun::Exec(const QString &sql, const QVariantList &values)
{
    bool done = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dry"));
        db.setDatabaseName(m_project);
        QSqlQuery query(db);
        if (db.open() && query.prepare(sql)) {
            for (const QVariant &value : values)
                query.addBindValue(value);
            done = query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dry"));
    return done;
}

void TestUploadDryRun::AddScale(int id, const QString &connection)
{
    // The scale gets the name "Весы <id>" and the number 300 + id, so scale 1 is number 301, which
    // the JSON report is checked against; Used is 1.
    QVERIFY(Exec("insert into Scales (ID, Name, Number, Connection, Used) values (?, ?, ?, ?, 1)",
                 {id, QStringLiteral("Весы %1").arg(id), 300 + id, connection}));
}

QByteArray TestUploadDryRun::KeptGoodsImage() const
{
    // Searches every subfolder of the data folder for "01.dat"; when more than one exists, the
    // iterator's first match is returned.
    QDirIterator it(m_home->filePath("data"), {"01.dat"}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QByteArray();
    QFile file(it.next());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestUploadDryRun::againstTheLastUpload_data()
{
    // Each row applies at most one edit to the project after the upload and names the line the
    // human report must then contain and what the JSON report must show.
    QTest::addColumn<QString>("edit"); // SQL with %1 for the good's ID; empty: none
    QTest::addColumn<QString>("line"); // expected in the report; %1 the good's name
    QTest::addColumn<QString>("changedFields");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("keys");

    QTest::newRow("no change") << QString() << QStringLiteral("    Изменений нет") << QString()
                               << false << false;
    // The price is written with a decimal comma, "999,99"; the JSON "after" price is checked as
    // the digits 99999.
    QTest::newRow("price changed")
        << QStringLiteral("update Goods set Price = '999,99' where ID = %1")
        << QStringLiteral("\"%1\": цена ") << QStringLiteral("price") << false << false;
    // The demonstration's goods are all on keys: the key's code goes too.
    QTest::newRow("deleted") << QStringLiteral("delete from Goods where ID = %1")
                             << QStringLiteral("    Удален товар PLU %2 \"%1\"\n") << QString()
                             << true << true;
    // Putting the good on key 8 changes only the key layout: no good is listed as changed or
    // removed, and keysChanged is set.
    QTest::newRow("put on the first key")
        << QStringLiteral("update Keypad set GoodsID = %1 where Key = 8")
        << QStringLiteral("    Изменены кнопки быстрого вызова\n") << QString() << false << true;
}

// Upload, edit the project, dry run: the report tells the edit and nothing
// reaches the scale.
void TestUploadDryRun::againstTheLastUpload()
{
    QFETCH(QString, edit);
    QFETCH(QString, line);
    QFETCH(QString, changedFields);
    QFETCH(bool, removed);
    QFETCH(bool, keys);
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    AddScale(1, scale.TcpEndpoint());
    // A real upload first, so that a copy of what the scale received is kept for the dry runs to
    // compare against.
    const CliRun upload = Cli({"upload", m_project});
    QVERIFY2(upload.exitCode == 0, qPrintable(upload.err));
    // The copy is what the scale received.
    QCOMPARE(KeptGoodsImage(), scale.StoredFile(1));
    const QString price =
        Scalar(QStringLiteral("select Price from Goods where ID = %1").arg(m_goodId)).toString();
    const QString plu =
        Scalar(QStringLiteral("select PLU from Goods where ID = %1").arg(m_goodId)).toString();
    if (!edit.isEmpty())
        QVERIFY(Exec(edit.arg(m_goodId)));
    // LastDate and the count of frames the simulator has received are taken now, so the end can
    // show that neither dry run changed them.
    const QVariant lastDate = Scalar("select LastDate from Scales");
    const qsizetype frames = scale.ReceivedFrames().size();

    const CliRun human = Cli({"upload", m_project, "--dry-run"});
    QCOMPARE(human.exitCode, 0);
    QVERIFY2(
        human.out.startsWith(QStringLiteral("Весы \"Весы 1 (%1)\"\n").arg(scale.TcpEndpoint())),
        qPrintable(human.out));
    // A line containing %2 takes the name and the PLU, one containing only %1 takes the name, and
    // the rest are used as written.
    const QString expected = line.contains(QLatin1String("%2"))   ? line.arg(m_goodName, plu)
                             : line.contains(QLatin1String("%1")) ? line.arg(m_goodName)
                                                                  : line;
    QVERIFY2(human.out.contains(expected), qPrintable(human.out));

    const CliRun json = Cli({"upload", m_project, "--dry-run", "--json"});
    QCOMPARE(json.exitCode, 0);
    // With --json, the human-readable report goes to standard error, identical to the plain run's
    // standard output, and standard output holds only the JSON.
    QCOMPARE(json.err, human.out); // the same lines, on standard error
    const QJsonObject document = Document(json);
    QCOMPARE(document.value("command").toString(), QStringLiteral("upload"));
    QVERIFY(document.value("dryRun").toBool());
    QVERIFY(document.value("ok").toBool());
    const QJsonArray scales = document.value("scales").toArray();
    QCOMPARE(scales.size(), 1);
    const QJsonObject report = scales.at(0).toObject();
    QCOMPARE(report.value("connection").toString(), scale.TcpEndpoint());
    QCOMPARE(report.value("number").toInteger(), 301);
    QVERIFY(report.value("uploaded").toBool());
    QCOMPARE(Ids(report.value("added").toArray()), QList<qint64>{});
    QCOMPARE(Ids(report.value("removed").toArray()),
             removed ? QList<qint64>{m_goodId} : QList<qint64>{});
    const QJsonArray changed = report.value("changed").toArray();
    QCOMPARE(changed.size(), changedFields.isEmpty() ? 0 : 1);
    if (!changedFields.isEmpty()) {
        const QJsonObject good = changed.at(0).toObject();
        QCOMPARE(good.value("id").toInteger(), m_goodId);
        QCOMPARE(good.value("fields").toArray(), QJsonArray{changedFields});
        // The stored price reduced to its digits is the "before" value: "999,99" would give 99999,
        // the "after" value checked below.
        QString digits = price;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        QCOMPARE(good.value("before").toObject().value("price").toInteger(), digits.toLongLong());
        QCOMPARE(good.value("after").toObject().value("price").toInteger(), 99999);
        QCOMPARE(good.value("after").toObject().value("name").toString(), m_goodName);
    }
    // The default passed to toBool is the opposite of the expected value, so an absent field fails
    // the comparison; the next two checks use true as default for the same reason.
    QCOMPARE(report.value("keysChanged").toBool(!keys), keys);
    for (const char *part : {"optionsChanged", "templatesChanged"})
        QCOMPARE(report.value(part).toBool(true), false);

    // Nothing was sent and nothing noted.
    QCOMPARE(scale.ReceivedFrames().size(), frames);
    QCOMPARE(Scalar("select LastDate from Scales"), lastDate);
    QVERIFY(scale.Stop());
}

void TestUploadDryRun::neverServedScale()
{
    // The scale has no kept copy, since no upload ever reached this connection, so the report says
    // data was never uploaded to it and the run still exits with 0.
    const QString nobody = ClosedEndpoint();
    AddScale(1, nobody);
    const CliRun human = Cli({"upload", m_project, "--dry-run"});
    QCOMPARE(human.exitCode, 0);
    QCOMPARE(human.out, QStringLiteral("Весы \"Весы 1 (%1)\"\n"
                                       "    Данные в эти весы еще не выгружались\n")
                            .arg(nobody));
    // A scale named on the line only is reported the same way.
    const CliRun json = Cli({"upload", m_project, "--dry-run", "--json", "--scale", "COM7"});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject report = Document(json).value("scales").toArray().at(0).toObject();
    QCOMPARE(report.value("connection").toString(), QStringLiteral("COM7"));
    QVERIFY(report.value("number").isNull());
    QCOMPARE(report.value("uploaded").toBool(true), false);
    QVERIFY(!report.contains("changed"));
}

void TestUploadDryRun::failedUploadMakesTheCopyUnreliable_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<bool>("reached"); // the scale was connected to at all
    // The failing simulator is started with these fault options; the empty list belongs to the row
    // that never connects.
    QTest::newRow("templates file refused") << QStringList{"--refuse-file", "6:0x43"} << true;
    // Every file arrived, the key locks did not: still no complete upload.
    QTest::newRow("key locks refused") << QStringList{"--refuse-command", "0xAC"} << true;
    // Nothing was sent: the copy still tells what the scale holds.
    QTest::newRow("no connection") << QStringList() << false;
}

// "COM3" is one scale throughout; the port map puts it on a healthy
// simulator, then on a failing one.
void TestUploadDryRun::failedUploadMakesTheCopyUnreliable()
{
    QFETCH(QStringList, fault);
    QFETCH(bool, reached);
    SimProcess healthy;
    SimProcess failing;
    QVERIFY2(healthy.Start({"--serial", "pty"}), qPrintable(healthy.Error()));
    QVERIFY2(failing.Start(QStringList{"--serial", "pty"} + fault), qPrintable(failing.Error()));
    AddScale(1, QStringLiteral("COM3"));
    // --port-map puts COM3 on the healthy simulator's pseudo-terminal, so the kept copy matches
    // what that simulator stored.
    QCOMPARE(Cli({"upload", m_project, "--port-map", "COM3=" + healthy.SerialDevice()}).exitCode,
             0);
    const QByteArray kept = KeptGoodsImage();
    QCOMPARE(kept, healthy.StoredFile(1));
    QVERIFY(Exec(QStringLiteral("update Goods set Price = '999,99' where ID = %1").arg(m_goodId)));

    // Rows that reach a scale use the failing simulator; the other points COM3 at a path in the
    // temporary home that does not exist, so no connection is made.
    const QString faulty =
        reached ? failing.SerialDevice() : m_home->filePath(QStringLiteral("no-such-port"));
    // Any of these failures makes the upload exit with 1.
    QCOMPARE(Cli({"upload", m_project, "--port-map", "COM3=" + faulty}).exitCode, 1);
    // When nothing was sent, the kept copy stays as it was and is still used: the dry run lists
    // the price edit as the one changed good.
    if (!reached) {
        QCOMPARE(KeptGoodsImage(), kept);
        const QJsonArray changed = Document(Cli({"upload", m_project, "--dry-run", "--json"}))
                                       .value("scales")
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value("changed")
                                       .toArray();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).toObject().value("id").toInteger(), m_goodId);
        QVERIFY(healthy.Stop());
        QVERIFY(failing.Stop());
        return;
    }
    QVERIFY(!failing.StoredFile(1).isEmpty()); // the new goods did go out
    // So the last copy no longer tells what the scale holds: the report says
    // it does not know rather than list the price the scale already has.
    const CliRun json = Cli({"upload", m_project, "--dry-run", "--json"});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject scale = Document(json).value("scales").toArray().at(0).toObject();
    QCOMPARE(scale.value("unreliable").toBool(), true);
    QCOMPARE(scale.value("uploaded").toBool(true), false);
    // The unreliable report may leave "changed" out or give it empty; either passes.
    QVERIFY(!scale.contains("changed") || scale.value("changed").toArray().isEmpty());
    // A complete upload brings the report back.
    QCOMPARE(Cli({"upload", m_project, "--port-map", "COM3=" + healthy.SerialDevice()}).exitCode,
             0);
    QCOMPARE(KeptGoodsImage(), healthy.StoredFile(1));
    // The complete upload replaced the copy, so it no longer matches the one kept after the first
    // upload.
    QVERIFY(KeptGoodsImage() != kept);
    QVERIFY(healthy.Stop());
    QVERIFY(failing.Stop());
}

void TestUploadDryRun::damagedCopyFailsItsScaleOnly()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    AddScale(1, scale.TcpEndpoint());
    AddScale(2, ClosedEndpoint());
    // With --keep-going, scale 2 fails and the run exits with 1, but scale 1's upload completes
    // and leaves the only kept copy.
    QCOMPARE(Cli({"upload", m_project, "--keep-going"}).exitCode, 1); // the second is missing
    QDirIterator it(m_home->filePath("data"), {"01.dat"}, QDir::Files,
                    QDirIterator::Subdirectories);
    QVERIFY(it.hasNext());
    QFile goods(it.next());
    QVERIFY(goods.open(QIODevice::ReadWrite));
    // Cutting the last byte damages the kept goods image.
    QVERIFY(goods.resize(goods.size() - 1));
    goods.close();

    const CliRun json = Cli({"upload", m_project, "--dry-run", "--json"});
    // Overall the dry run fails, yet only scale 1 carries an error; scale 2 is still reported, as
    // never uploaded.
    QCOMPARE(json.exitCode, 1);
    const QJsonObject document = Document(json);
    QCOMPARE(document.value("ok").toBool(true), false);
    const QJsonArray scales = document.value("scales").toArray();
    QCOMPARE(scales.size(), 2);
    QVERIFY(scales.at(0).toObject().value("error").toString().contains("поврежден"));
    QCOMPARE(scales.at(1).toObject().value("uploaded").toBool(true), false);
    QVERIFY(json.err.contains(QStringLiteral("Ошибка чтения копии выгрузки: ")));
    QVERIFY(scale.Stop());
}

void TestUploadDryRun::unkeptCopyIsToldAndNeverReported_data()
{
    QTest::addColumn<bool>("readOnly"); // else a file where the copies' folder should be
    QTest::newRow("file in the folder's place") << false;
    QTest::newRow("read-only folder") << true;
}

// The scale accepts an upload whose copy cannot be kept: the upload is a
// success that says its report is in doubt, and no later dry run reports
// against the older copy, even where that copy could not be touched.
void TestUploadDryRun::unkeptCopyIsToldAndNeverReported()
{
    QFETCH(bool, readOnly);
    // The read-only row runs only with an effective user ID of 0 and is skipped otherwise.
    if (readOnly && geteuid() != 0)
        QSKIP("a read-only bind mount needs root in a mount namespace of the test's own");
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    AddScale(1, scale.TcpEndpoint());
    QCOMPARE(Cli({"upload", m_project}).exitCode, 0);
    const QByteArray kept = KeptGoodsImage();
    QVERIFY(!kept.isEmpty());
    QVERIFY(Exec(QStringLiteral("update Goods set Price = '999,99' where ID = %1").arg(m_goodId)));

    // The folder where the program keeps the copies of the last uploads, under the default
    // edition's data folder; the first upload must have created it.
    const QString root =
        m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration/SentToScales"));
    QVERIFY(QFileInfo(root).isDir());
    QStringList wrapper;
    if (readOnly) {
        // Only this upload sees the folder read-only; the copy in it stays as it was.
        wrapper = QStringList{"unshare",
                              "--mount",
                              "--propagation",
                              "private",
                              "sh",
                              "-c",
                              "mount --bind -o ro \"$1\" \"$1\" && shift && exec \"$@\"",
                              "sh",
                              root};
    } else {
        // The real folder is moved aside and an empty file takes its path, so no copy can be
        // written there.
        QVERIFY(QDir().rename(root, root + QStringLiteral(".away")));
        QFile blocker(root);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
    }
    const CliRun upload = Cli({"upload", m_project, "--json"}, wrapper);
    QVERIFY2(upload.exitCode == 0, qPrintable(upload.err));
    QVERIFY(scale.StoredFile(1) != kept); // the new price did reach the scale
    const QJsonObject document = Document(upload);
    QVERIFY(document.value("ok").toBool());
    const QJsonObject served = document.value("scales").toArray().at(0).toObject();
    // The defaults -1, "-" and true differ from the expected values, so an absent field fails the
    // check.
    QCOMPARE(served.value("result").toInt(-1), 0);
    QCOMPARE(served.value("message").toString("-"), QString());
    QCOMPARE(served.value("copyKept").toBool(true), false);
    const QString told = QStringLiteral("Весы \"Весы 1 (%1)\" получили данные, но отчет об "
                                        "изменениях для них недостоверен до следующей выгрузки: ")
                             .arg(scale.TcpEndpoint());
    // On standard error, the scale's result line begins with its endpoint and a tab; exactly one
    // is expected, with five tab-separated fields, "ok" third and the notice about the unkept copy
    // starting the fifth.
    QStringList lines; // the scale's result line among the progress
    for (const QString &line : upload.err.split(QLatin1Char('\n')))
        if (line.startsWith(scale.TcpEndpoint() + QLatin1Char('\t')))
            lines << line;
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines.first().split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields[2], QStringLiteral("ok"));
    QVERIFY2(fields[4].startsWith(told), qPrintable(fields[4]));
    if (!readOnly) {
        // The older copy comes back where it was: it still must not be used.
        QVERIFY(QFile::remove(root));
        QVERIFY(QDir().rename(root + QStringLiteral(".away"), root));
    }
    // In both rows the older copy is back in place, unchanged, yet the dry runs below must not
    // compare against it.
    QCOMPARE(KeptGoodsImage(), kept);

    const QString heading = QStringLiteral("Весы \"Весы 1 (%1)\"\n").arg(scale.TcpEndpoint());
    const CliRun human = Cli({"upload", m_project, "--dry-run"});
    QCOMPARE(human.exitCode, 0);
    // The human report gives only the heading and the line saying no copy was kept, with no list
    // of changes.
    QCOMPARE(human.out, heading
                            + QStringLiteral("    Копия последней выгрузки не сохранена, "
                                             "изменения неизвестны до следующей выгрузки\n"));
    const CliRun json = Cli({"upload", m_project, "--dry-run", "--json"});
    QCOMPARE(json.exitCode, 0);
    QJsonObject report = Document(json).value("scales").toArray().at(0).toObject();
    QCOMPARE(report.value("uploaded").toBool(true), false);
    QCOMPARE(report.value("unreliable").toBool(false), true);
    QVERIFY(!report.contains("changed"));

    // The next upload that is kept ends the doubt.
    const CliRun again = Cli({"upload", m_project, "--json"});
    QCOMPARE(again.exitCode, 0);
    QVERIFY(Document(again).value("scales").toArray().at(0).toObject().value("copyKept").toBool());
    QCOMPARE(Cli({"upload", m_project, "--dry-run"}).out,
             heading + QStringLiteral("    Изменений нет\n"));
    report = Document(Cli({"upload", m_project, "--dry-run", "--json"}))
                 .value("scales")
                 .toArray()
                 .at(0)
                 .toObject();
    QVERIFY(report.value("uploaded").toBool());
    QCOMPARE(report.value("unreliable").toBool(true), false);
    QVERIFY(scale.Stop());
}

QTEST_GUILESS_MAIN(TestUploadDryRun)
#include "TestUploadDryRun.moc"

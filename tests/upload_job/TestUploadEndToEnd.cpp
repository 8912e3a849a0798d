// The upload of a project to scale simulators, one over TCP and one over a
// pseudo-terminal addressed as a COM port: what the scales store and log.
#include "UploadFixture.h"
#include "link/SimProcess.h"
#include "scales/ClosedEndpoint.h"

#include "app/ScaleLanguage.h"
#include "scales/ScalesTable.h"
#include "terminal/KeysQuantity.h"
#include "terminal/TerminalOption.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"
#include "upload/ScaleUploadLink.h"
#include "upload/UploadCommands.h"
#include "upload/UploadJob.h"
#include "upload/UploadProgress.h"

#include <QSet>
#include <QTest>

#include <algorithm>

#include <memory>

namespace {

// Everything one Upload call leaves behind, so a test can check the run after it ends. images is
// allocated up front because Build fills it in place, and the tests later compare the scales'
// stored files against it.
struct RunResult
{
    // The value UploadJob::Run returns: 0 when every scale was served, otherwise the failing code.
    int lastResult = 0;
    int steps = 0;
    QList<int> progressValues; // the bar after every report
    QStringList statusLines;   // as the window shows them, each new one once
    // The text of every message the job reports through its failed callback, in order.
    QStringList messages;
    std::unique_ptr<ScaleImages> images = std::make_unique<ScaleImages>();
};

// Builds and uploads as the window does, the choices read from the project.
RunResult Upload(UploadFixture &project, const LinkOptions &options,
                 UploadProgress *progress = nullptr)
{
    RunResult run;
    const QSqlDatabase db = project.Database();
    QString error;
    ProjectScaleData::Choices choices;
    // The 64-key layout is chosen only when the project's key quantity reads exactly 64.
    choices.keys64 = ReadKeysQuantity(db) == 64;
    choices.tradeIndication = TerminalOption::Indication().ReadSecondChosen(db);
    choices.buildTime = QDateTime::currentDateTime();
    // Static so the table outlives this call while choices holds its address.
    static const ScaleCharTable russian;
    choices.scaleTable = &russian;
    UploadCommands commands;
    // A failed build aborts the whole test binary with the reason, since nothing after it could
    // run.
    if (!ProjectScaleData::Build(db, choices, *run.images, &commands, &error))
        qFatal("build: %s", qPrintable(error));

    ScalesTable table(db);
    QVector<ScaleRow> rows;
    // In the demo test, the row added with used set to false gets no LastDate, which shows that
    // reading with this flag leaves it out of the targets.
    if (!table.ReadRows(rows, true))
        qFatal("scales: %s", qPrintable(table.LastError()));
    QVector<UploadTarget> targets;
    for (const ScaleRow &row : rows)
        targets.append({row.rowId, row.name, row.connection});
    UploadJob::Callbacks callbacks;
    // record is reached only through callbacks that exist when progress is set, so it dereferences
    // progress without a check. A status is stored only when it differs from the last one, so each
    // scale's repeated status appears once.
    const auto record = [&run, progress] {
        run.progressValues << progress->Value();
        const QString status = UploadProgress::StatusText(*progress);
        if (run.statusLines.isEmpty() || run.statusLines.last() != status)
            run.statusLines << status;
    };
    // Steps are counted with or without a progress object; the demo test expects 26 from two
    // scales of 13 parts.
    callbacks.stepDone = [&run, progress, record] {
        ++run.steps;
        if (progress) {
            progress->StepDone();
            record();
        }
    };
    if (progress) {
        callbacks.blocksSent = [progress, record](int sent, int count) {
            progress->BlocksSent(sent, count);
            record();
        };
        callbacks.scaleStarted = [progress, record](const UploadTarget &target) {
            progress->ScaleStarted(target);
            record();
        };
    }
    callbacks.failed = [&run](const UserMessage &m) { run.messages << m.text; };
    // Stamps the served scale's LastDate with the current time. An empty string tells the job the
    // write succeeded; any other text is the database error the job must report.
    callbacks.scaleServed = [&table](qint64 rowId) {
        return table.SetLastDate(rowId, UploadJob::DateText(QDateTime::currentDateTime()))
                   ? QString()
                   : table.LastError();
    };
    ScaleUploadLink link(options);
    // The same images object stays in run, so tests can compare what each scale stored with what
    // was built.
    run.lastResult = UploadJob::Run(link, ProjectScaleData::SentFiles(*run.images), commands,
                                    targets, callbacks);
    return run;
}

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Pads a key code with spaces to 15 bytes and cuts a longer one: "ABCDEFGHIJKLMNOPQRST" becomes
// "ABCDEFGHIJKLMNO", and an empty code becomes 15 spaces.
QByteArray Code15(const QByteArray &code)
{
    return code.leftJustified(15, ' ', true);
}

QStringList LastDates(const QSqlDatabase &db)
{
    // One entry per Scales row in table order, empty where no upload stamped the row.
    QStringList dates;
    for (const ScaleRow &row : ScalesTable(db).Rows())
        dates << row.lastDate;
    return dates;
}

} // namespace

class TestUploadEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void demoProjectReachesBothScales();
    void unreachableFirstScaleStopsTheRun();
    void refusedLabelFormatsFileSendsNoCommands();
    void operatingModeRefusedOnceIsRetried();
    void keys64SendsOneCommandPerKey_data();
    void keys64SendsOneCommandPerKey();
    void progressMovesBlockByBlockAndNamesTheScale();

private:
    std::unique_ptr<UploadFixture> m_project;
};

// Each test starts from a freshly written demo project, so settings, keypad rows and scales
// changed by one test never reach the next.
void TestUploadEndToEnd::init()
{
    m_project = std::make_unique<UploadFixture>();
    QString error;
    QVERIFY2(m_project->Open(&error), qPrintable(error));
}

void TestUploadEndToEnd::demoProjectReachesBothScales()
{
    // Both simulators are started before the project names them, because their TCP endpoint and
    // pseudo-terminal device are known only once they run.
    SimProcess tcpScale;
    SimProcess comScale;
    QVERIFY2(tcpScale.Start({"--tcp", "127.0.0.1:0", "--number", "101"}),
             qPrintable(tcpScale.Error()));
    QVERIFY2(comScale.Start({"--serial", "pty", "--number", "102"}), qPrintable(comScale.Error()));
    LinkOptions options;
    // The job addresses the second scale as COM7, and the options map that name to the simulator's
    // pseudo-terminal.
    options.serialPorts.insert(QStringLiteral("COM7"), comScale.SerialDevice());

    // Settings with known bytes: trade indication carries the free price; a
    // value above 1 goes as 0; a 20-character code is cut to 15.
    QVERIFY(m_project->SetSetting("SettingsOperation", "11"));
    QVERIFY(m_project->SetSetting("OptionPacking", "1"));
    QVERIFY(m_project->SetSetting("OptionAutoResetGoods", "2"));
    QVERIFY(m_project->SetSetting("OptionFreePrice", "1"));
    QVERIFY(m_project->SetSetting("Option64GoodsKeys", "0"));
    QVERIFY(m_project->SetSetting("OptionGoodsLabelsLink", "1"));
    for (int i = 1; i <= 10; ++i)
        QVERIFY(m_project->SetSetting(QStringLiteral("Lock%1").arg(i), i % 3 == 0 ? "1" : "0"));
    QVERIFY(m_project->Exec("update Goods set Code = 'ABCDEFGHIJKLMNOPQRST' where ID = 2"));
    QVERIFY(m_project->Exec("update Keypad set GoodsID = 5 where Key = 8"));
    // The expected key codes below follow these rows: the seventh code is empty for key 7, now set
    // to GoodsID -1, and the eighth is "5" for key 8, now pointing at goods 5.
    QVERIFY(m_project->Exec("update Keypad set GoodsID = -1 where Key = 7"));
    QVERIFY(m_project->AddScale("Касса", tcpScale.TcpEndpoint()));
    QVERIFY(m_project->AddScale("Склад", "COM7"));
    // The third scale is added unused, so it is not served and keeps an empty LastDate.
    QVERIFY(m_project->AddScale("Выключены", "127.0.0.1:1", false));

    // before and after widen the window by a second each way, so a stamp taken near a second
    // boundary still falls inside it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const RunResult run = Upload(*m_project, options);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(run.lastResult, 0);
    QVERIFY(run.messages.isEmpty());
    QCOMPARE(run.steps, 2 * 13);

    // The expected quick-keys command is a leading byte followed by each of the eight key codes
    // padded to 15. The second code is goods 2's 20-character code cut to 15.
    QByteArray keys = Hex("ab");
    for (const QByteArray &code :
         {QByteArray("1"), QByteArray("ABCDEFGHIJKLMNO"), QByteArray("3"), QByteArray("4"),
          QByteArray("5"), QByteArray("6"), QByteArray(), QByteArray("5")})
        keys += Code15(code);
    // Each scale must log exactly these four commands, as hex text, in this order.
    const QStringList expectedCommands{
        QString::fromLatin1((Hex("a80b") + QByteArray(18, ' ')).toHex()),
        QString::fromLatin1(
            (Hex("ad00010000000001") + QByteArray(8, '\0') + Hex("01") + QByteArray(4, '\0'))
                .toHex()),
        QString::fromLatin1(Hex("ac00000100000100000100").toHex()),
        QString::fromLatin1(keys.toHex()),
    };
    for (SimProcess *scale : {&tcpScale, &comScale}) {
        for (ScaleImageId id : kAllScaleImages) {
            const QByteArray stored = scale->StoredFile(int(id));
            // TerminalSettings must reach neither scale. Every other image must be stored whole,
            // with its size equal to the image's Count and its bytes equal to Bytes.
            if (id == ScaleImageId::TerminalSettings) {
                QVERIFY(stored.isEmpty());
                continue;
            }
            QCOMPARE(stored.size(), run.images->Image(id).Count());
            QVERIFY2(stored == run.images->Image(id).Bytes(), ScaleImageName(id));
        }
        QCOMPARE(scale->Commands(), expectedCommands);
    }
    const QStringList dates = LastDates(m_project->Database());
    QVERIFY(dates[2].isEmpty());
    for (int i = 0; i < 2; ++i) {
        bool inRun = false;
        // Tries every whole second between before and after, so the check passes whatever moment
        // inside the run the stamp was taken.
        for (QDateTime t = before; t <= after && !inRun; t = t.addSecs(1))
            inRun = dates[i] == UploadJob::DateText(t);
        QVERIFY2(inRun, qPrintable(dates[i]));
    }
    QVERIFY(tcpScale.Stop());
    QVERIFY(comScale.Stop());
}

void TestUploadEndToEnd::unreachableFirstScaleStopsTheRun()
{
    SimProcess second;
    QVERIFY2(second.Start({"--tcp", "127.0.0.1:0"}), qPrintable(second.Error()));
    // The first scale's connection fails, as the expected connection error message shows.
    const QString closed = ClosedEndpoint();
    QVERIFY(m_project->AddScale("Первые", closed));
    QVERIFY(m_project->AddScale("Вторые", second.TcpEndpoint()));

    const RunResult run = Upload(*m_project, LinkOptions());
    QVERIFY(run.lastResult != 0);
    QCOMPARE(run.messages,
             QStringList{QStringLiteral("Ошибка подключения к весам \"Первые (%1)\"").arg(closed)});
    // The second simulator sees no frame at all and neither row gets a LastDate, which proves the
    // run stops at the first scale that fails.
    QVERIFY(second.ReceivedFrames().isEmpty());
    QCOMPARE(LastDates(m_project->Database()), QStringList({QString(), QString()}));
    QVERIFY(second.Stop());
}

void TestUploadEndToEnd::refusedLabelFormatsFileSendsNoCommands()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--refuse-file", "6:0x43"}),
             qPrintable(scale.Error()));
    QVERIFY(m_project->AddScale("Весы", scale.TcpEndpoint()));

    const RunResult run = Upload(*m_project, LinkOptions());
    QCOMPARE(run.lastResult, -3);
    QCOMPARE(run.messages, QStringList{QStringLiteral("Ошибка выгрузки файла шаблонов печати")});
    QVERIFY(scale.Commands().isEmpty());
    // File 5 is stored and file 7 is absent, so the upload stopped at the refused file rather than
    // skipping past it. No command follows, and the seven steps end there.
    QVERIFY(!scale.StoredFile(5).isEmpty());
    QVERIFY(scale.StoredFile(7).isEmpty());
    QCOMPARE(run.steps, 7);
    QCOMPARE(LastDates(m_project->Database()), QStringList{QString()});
    QVERIFY(scale.Stop());
}

void TestUploadEndToEnd::operatingModeRefusedOnceIsRetried()
{
    SimProcess scale;
    // 168 is 0xA8, the first byte of the operating-mode command. After one refusal the job resends
    // it and carries on to success.
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--refuse-command-once", "168"}),
             qPrintable(scale.Error()));
    QVERIFY(m_project->AddScale("Весы", scale.TcpEndpoint()));

    const RunResult run = Upload(*m_project, LinkOptions());
    QCOMPARE(run.lastResult, 0);
    QVERIFY(run.messages.isEmpty());
    const QStringList commands = scale.Commands();
    // Only four commands are expected, and the first of them is the operating mode.
    QCOMPARE(commands.size(), 4);
    QVERIFY(commands[0].startsWith("a80a"));
    QVERIFY(!LastDates(m_project->Database())[0].isEmpty());
    QVERIFY(scale.Stop());
}

void TestUploadEndToEnd::keys64SendsOneCommandPerKey_data()
{
    // extraRows keypad rows are inserted with keys from 100 upward, all pointing at goods 3. With
    // 200 rows the keys reach 299.
    QTest::addColumn<int>("extraRows");
    QTest::newRow("the project's 72 rows") << 0;
    // Rows past the 64 keys would be numbered 91, 92 ... and wrap past 255.
    QTest::newRow("200 rows more than the keyboard has") << 200;
}

void TestUploadEndToEnd::keys64SendsOneCommandPerKey()
{
    QFETCH(int, extraRows);
    for (int i = 0; i < extraRows; ++i)
        QVERIFY(m_project->Exec("insert into Keypad (Key, GoodsID) values (?, 3)", {100 + i}));
    SimProcess scale;
    QVERIFY2(scale.Start({"--serial", "pty"}), qPrintable(scale.Error()));
    LinkOptions options;
    options.serialPorts.insert(QStringLiteral("COM3"), scale.SerialDevice());
    QVERIFY(m_project->SetSetting("KeysQuantity", "64"));
    // Keys 11 and 88 get goods 3 and 4, so the first and last of the 64 key commands can be told
    // apart by their codes.
    QVERIFY(m_project->Exec("update Keypad set GoodsID = 3 where Key = 11"));
    QVERIFY(m_project->Exec("update Keypad set GoodsID = 4 where Key = 88"));
    QVERIFY(m_project->AddScale("Весы", "COM3"));

    const RunResult run = Upload(*m_project, options);
    QCOMPARE(run.lastResult, 0);
    // The 76 steps are 9 files, 3 commands and 64 keys; the extra rows add none.
    QCOMPARE(run.steps, 76);
    const QStringList commands = scale.Commands();
    QCOMPARE(commands.size(), 3 + 64);
    QList<int> numbers;
    // After the operating mode, options and locks come the key commands. Each is 17 bytes: 0xB1,
    // the key number and a 15-byte code.
    for (const QString &command : commands.mid(3)) {
        const QByteArray body = QByteArray::fromHex(command.toLatin1());
        QCOMPARE(body.size(), 17);
        QCOMPARE(quint8(body[0]), quint8(0xB1));
        numbers << quint8(body[1]);
    }
    QList<int> expected;
    // Key numbers run group by group, with the group as tens and the position as units: 11 to 18,
    // 21 to 28, up to 88. Any other keypad row, such as the extra ones, makes no command.
    for (int group = 1; group <= 8; ++group)
        for (int position = 1; position <= 8; ++position)
            expected << group * 10 + position;
    QCOMPARE(numbers, expected);
    QCOMPARE(QByteArray::fromHex(commands[3].toLatin1()).mid(2), Code15("3"));
    QCOMPARE(QByteArray::fromHex(commands.last().toLatin1()).mid(2), Code15("4"));
    QVERIFY(scale.Stop());
}

void TestUploadEndToEnd::progressMovesBlockByBlockAndNamesTheScale()
{
    // A goods file of hundreds of blocks on a scale slow to reply.
    QVERIFY(m_project->Exec(
        "with recursive n(i) as (select 1000 union all select i + 1 from n where i < 3999) "
        "insert into Goods (ID, Code, BasicUnit, Price, Name, VisibleName, PLU, Barcode) "
        "select i, 'C' || i, 'кг', '12,50', 'Товар с длинным названием ' || i, 'Товар ' || i, i, "
        "'0' from n"));
    SimProcess slow;
    SimProcess second;
    QVERIFY2(slow.Start({"--tcp", "127.0.0.1:0", "--delay", "2"}), qPrintable(slow.Error()));
    QVERIFY2(second.Start({"--tcp", "127.0.0.1:0"}), qPrintable(second.Error()));
    QVERIFY(m_project->AddScale("Касса", slow.TcpEndpoint()));
    QVERIFY(m_project->AddScale("Склад", second.TcpEndpoint()));

    // Twenty-six parts, 13 for each of the two scales.
    UploadProgress progress(2 * 13);
    const RunResult run = Upload(*m_project, LinkOptions(), &progress);
    QCOMPARE(run.lastResult, 0);

    // Counts blocks of 1024 bytes rounded up: for example, an image of 150000 bytes makes 147
    // blocks.
    const int goodsBlocks = (run.images->Image(ScaleImageId::Goods).Count() + 1023) / 1024;
    QVERIFY2(goodsBlocks > 100, qPrintable(QString::number(goodsBlocks)));
    QCOMPARE(progress.Maximum(), 2 * 13 * UploadProgress::UnitsPerPart);
    // The bar must end at its maximum and never move back.
    QCOMPARE(run.progressValues.last(), progress.Maximum());
    QVERIFY(std::is_sorted(run.progressValues.cbegin(), run.progressValues.cend()));
    // While the goods file (the second part) goes, the bar moves through the
    // part instead of waiting for its end.
    const int partStart = 1 * UploadProgress::UnitsPerPart;
    const int partEnd = 2 * UploadProgress::UnitsPerPart;
    QSet<int> within;
    for (int value : run.progressValues)
        if (value > partStart && value < partEnd)
            within.insert(value);
    // All but two of the unit values strictly inside the part must appear, so block reports move
    // the bar in single units.
    QVERIFY2(within.size() >= UploadProgress::UnitsPerPart - 2,
             qPrintable(QString::number(within.size())));

    // The status line names each scale with its connection as it is served.
    QVERIFY(run.statusLines.first().startsWith(
        QStringLiteral("Выгрузка в весы Касса (%1): 0%").arg(slow.TcpEndpoint())));
    // The first status naming the second scale must read 50%, since its 13 parts begin after the
    // first scale's 13 of 26.
    const auto secondScale =
        std::find_if(run.statusLines.cbegin(), run.statusLines.cend(), [&](const QString &line) {
            return line.contains(QStringLiteral("Склад (%1)").arg(second.TcpEndpoint()));
        });
    QVERIFY(secondScale != run.statusLines.cend());
    QCOMPARE(*secondScale,
             QStringLiteral("Выгрузка в весы Склад (%1): 50%").arg(second.TcpEndpoint()));
    QCOMPARE(run.statusLines.last(),
             QStringLiteral("Выгрузка в весы Склад (%1): 100%").arg(second.TcpEndpoint()));
    QVERIFY(slow.Stop());
    QVERIFY(second.Stop());
}

QTEST_GUILESS_MAIN(TestUploadEndToEnd)
#include "TestUploadEndToEnd.moc"

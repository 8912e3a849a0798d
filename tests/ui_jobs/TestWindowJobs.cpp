// The window's long jobs (import, export, USB export, upload, check, the add
// panel's number read) with their worker held on the jobs' seam: the window
// goes on handling events with its controls locked, refuses to close, and
// shows the outcome once the worker is let go.
#include "HeldWorker.h"
#include "ManualClock.h"
#include "WindowTestBase.h"

#include "goods/OfficePython.h"
#include "link/SimProcess.h"
#include "ui/BusyState.h"
#include "ui/DesktopOpener.h"
#include "ui/FlashExport.h"
#include "ui/TGoodsFormatForm.h"
#include "ui/WindowJob.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// Edition folder that Start puts the demonstration project into; its Data.mdb is the file whose
// Scales rows Start rewrites.
const QString kEdition = QStringLiteral("LumoraDesignIntegration");

} // namespace

// Each job goes through the real window: Start builds and shows it, StartJob opens the right page
// and fires the job, and the test checks the window while the worker is held and again after it is
// released.
class TestWindowJobs : public WindowTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAnswersWhileWorkerHeld_data();
    void windowAnswersWhileWorkerHeld();
    void windowGoneBeforeWorkerEnds();

private:
    // withScale: the simulator is in the scales list already.
    void Start(bool withScale = true);
    // Starts the job named by action: a menu action or a button.
    void StartJob(const QString &action);

    // Holds the sheets made by make_import_sheets.py; the import row reads good.xlsx from here.
    QTemporaryDir m_sheets;
    // A fake media tree: stick/ is the mount point, sys/block/sdb describes the device, and
    // mountinfo mounts it; init hands the last two to FlashExport.
    QTemporaryDir m_media;
    // Created fresh in init and dropped in cleanup, so no test sees time advanced by another.
    std::unique_ptr<ManualClock> m_clock;
    // The simulated scale started by Start; cleanup checks it for null because a test can fail
    // before Start creates it.
    std::unique_ptr<SimProcess> m_scale;
};

// Runs once for all rows: the sheets and the fake stick are built here, and nothing in a test
// changes them.
void TestWindowJobs::initTestCase()
{
    // Collects the script's output so that a failed run shows it as the failure text.
    QByteArray output;
    QVERIFY2(RunOfficePython(QStringLiteral("make_import_sheets.py"), {m_sheets.path()}, &output),
             output.constData());
    // One removable stick for the USB export.
    const QString stick = m_media.filePath(QStringLiteral("stick"));
    // The dev file holds 8:16, the same major:minor as the third field of the mountinfo line
    // below, so both files describe one device marked removable.
    const QString sys = m_media.filePath(QStringLiteral("sys/block/sdb"));
    QVERIFY(QDir().mkpath(stick) && QDir().mkpath(sys));
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The mountinfo line reads: mount 40 under 22, device 8:16, root /, mounted on the stick
    // folder read-write, then after "-" the vfat type and source /dev/sdb.
    QVERIFY(
        write(sys + QStringLiteral("/removable"), "1\n")
        && write(sys + QStringLiteral("/dev"), "8:16\n")
        && write(m_media.filePath(QStringLiteral("mountinfo")),
                 QStringLiteral("40 22 8:16 / %1 rw - vfat /dev/sdb rw\n").arg(stick).toUtf8()));
}

// Each test starts with a fresh account and clock, an empty template visit and a reset opener, so
// that DesktopOpener::Opened() counts only this test's files.
void TestWindowJobs::init()
{
    InitAccount();
    m_clock = std::make_unique<ManualClock>();
    TGoodsFormatForm::SetTestVisit({});
    DesktopOpener::Reset();
    // Sends FlashExport to the fake tree instead of the system files; cleanup points it back at
    // /proc/self/mountinfo and /sys/block.
    FlashExport::SetMediaSource(m_media.filePath(QStringLiteral("mountinfo")),
                                m_media.filePath(QStringLiteral("sys/block")));
}

void TestWindowJobs::cleanup()
{
    // The window is closed before the simulator is stopped, and Stop must report success.
    CleanupWindow();
    if (m_scale)
        QVERIFY(m_scale->Stop());
    m_scale.reset();
    DesktopOpener::Reset();
    FlashExport::SetMediaSource(QStringLiteral("/proc/self/mountinfo"),
                                QStringLiteral("/sys/block"));
    m_clock.reset();
    // windowAnswersWhileWorkerHeld sets TMPDIR to a directory that is gone after the test, so it
    // is unset here for the next one.
    qunsetenv("TMPDIR");
}

// The demonstration project (seven goods) with one simulated scale on 127.0.0.1.
void TestWindowJobs::Start(bool withScale)
{
    m_scale = std::make_unique<SimProcess>();
    QVERIFY2(m_scale->Start({"--tcp", "127.0.0.1:0", "--number", "7"}),
             qPrintable(m_scale->Error()));
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), kEdition);
    const QString project = DataFolder(kEdition) + QStringLiteral("Data.mdb");
    QCOMPARE(QueryProject(project, QStringLiteral("delete from Scales")), QStringLiteral("<none>"));
    if (withScale)
        QCOMPARE(QueryProject(project, QStringLiteral("insert into Scales (Used, Connection, Name) "
                                                      "values (1, '%1', 'Весы')")
                                           .arg(m_scale->TcpEndpoint())),
                 QStringLiteral("<none>"));
    // The window is shown and waited for until exposed; the clock then moves on 2000 and the
    // start-up messages are taken, so later counts hold only the job's own messages.
    TMainForm *form = StartWindow();
    form->resize(900, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    m_clock->Advance(2000);
    TakeMessages();
}

void TestWindowJobs::StartJob(const QString &action)
{
    // The import runs from the goods page; the queued name is what the next file dialog returns,
    // so no dialog waits for input.
    if (action == QLatin1String("Excel1")) {
        Form()->Pages()->setCurrentWidget(Form()->SheetGoods());
        Dialogs::QueueFileName(m_sheets.filePath(QStringLiteral("good.xlsx")));
    }
    // Export actions run from the goods page, and every Button... action from the scales page,
    // ButtonSaveToFlash included.
    if (action.startsWith(QLatin1String("Export")))
        Form()->Pages()->setCurrentWidget(Form()->SheetGoods());
    if (action.startsWith(QLatin1String("Button")))
        Form()->Pages()->setCurrentWidget(Form()->SheetScales());
    if (action == QLatin1String("ButtonPanelAddScalesOk")) {
        QTest::mouseClick(Find<QPushButton>("ButtonScalesAdd"), Qt::LeftButton);
        const QStringList endpoint = m_scale->TcpEndpoint().split(QLatin1Char(':'));
        Find<QLineEdit>("EditScalesIp")->setText(endpoint[0]);
        Find<QLineEdit>("EditScalesPort")->setText(endpoint[1]);
    }
    // The name is first looked up as a QAction among the window's children; if there is none, a
    // push button with that name is clicked.
    if (auto *menuAction = Form()->findChild<QAction *>(action))
        menuAction->trigger();
    else
        QTest::mouseClick(Find<QPushButton>(qPrintable(action)), Qt::LeftButton);
}

// outcome picks the check: "message" wants exactly one message with the expected text, "opened"
// wants that many files handed to DesktopOpener, and anything else is run as SQL on the project
// and must return expected.
void TestWindowJobs::windowAnswersWhileWorkerHeld_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("outcome"); // a query on the project, or a message
    QTest::addColumn<QString>("expected");
    // After the import the goods' PLUs, sorted and joined by spaces, must be exactly 7, 25 and 26.
    QTest::newRow("import") << "Excel1"
                            << "select group_concat(PLU, ' ') from (select PLU from Goods "
                               "order by PLU)"
                            << "7 25 26";
    QTest::newRow("export to Excel") << "ExportExcel"
                                     << "opened"
                                     << "1";
    QTest::newRow("export to Word") << "ExportWord"
                                    << "opened"
                                    << "1";
    QTest::newRow("label proofs") << "ExportLabelProofs"
                                  << "opened"
                                  << "1";
    QTest::newRow("USB export")
        << "ButtonSaveToFlash"
        << "message"
        << "Запись на USB-Flash произведена успешно. Отключите USB-Flash от компьютера и "
           "вставьте в разъем весов.";
    QTest::newRow("upload") << "ButtonSaveToScales"
                            << "message"
                            << "Выгрузка данных произведена успешно";
    QTest::newRow("check") << "ButtonScalesCheck"
                           << "select State from Scales"
                           << "В сети";
    // 7 is the number the simulator was started with, read by the add panel and stored in the new
    // row.
    QTest::newRow("number read") << "ButtonPanelAddScalesOk"
                                 << "select Number from Scales"
                                 << "7";
}

void TestWindowJobs::windowAnswersWhileWorkerHeld()
{
    QFETCH(QString, action);
    QFETCH(QString, outcome);
    QFETCH(QString, expected);
    // Only the number read row starts with no scale in the list, because the add panel creates
    // that row itself.
    Start(action != QLatin1String("ButtonPanelAddScalesOk"));
    const QTemporaryDir temp;
    // Sends the job's temporary files into a directory of this test; cleanup unsets the variable.
    qputenv("TMPDIR", temp.path().toLocal8Bit());

    // Created before the job starts so that the job's worker is caught by it; Reached() below
    // proves the worker got that far.
    auto worker = std::make_unique<HeldWorker>();
    StartJob(action);
    // The handler has returned with its worker still held: no loop of its own.
    QVERIFY(worker->Reached());
    QVERIFY(Form()->Busy().IsBusy());

    // While the worker is held, the window must still process events and keep the tabs, the goods
    // sheet, the USB button and the file buttons disabled.
    QVERIFY(HandlesEvents());
    QVERIFY(!Form()->Pages()->tabBar()->isEnabled());
    QVERIFY(!Form()->SheetGoods()->isEnabled());
    QVERIFY(!Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    for (const char *name : {"ButtonNew", "ButtonOpen", "ButtonSave"})
        QVERIFY2(!Find<QWidget>(name)->isEnabled(), name);
    // The window stays while its job runs.
    QVERIFY(!Form()->close());
    QVERIFY(Form()->isVisible());

    // Release lets the worker finish; WaitForWork waits for the window to take the outcome, and
    // HeldToEnd confirms the worker was held until Release.
    worker->Release();
    QVERIFY(WaitForWork());
    QVERIFY(worker->HeldToEnd());
    worker.reset();

    // Exactly one message for "message" rows and none for the others, so a job that reports
    // success silently also fails a "message" row.
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    if (outcome == QLatin1String("message")) {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, expected);
    } else {
        QCOMPARE(messages.size(), 0);
        if (outcome == QLatin1String("opened"))
            QCOMPARE(QString::number(DesktopOpener::Opened().size()), expected);
        else
            QCOMPARE(QueryProject(Form()->ProjectDatabase().databaseName(), outcome), expected);
    }
    // When the job is over, every control locked above is enabled again.
    QVERIFY(Form()->Pages()->tabBar()->isEnabled());
    QVERIFY(Form()->SheetGoods()->isEnabled());
    QVERIFY(Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    for (const char *name : {"ButtonNew", "ButtonOpen", "ButtonSave"})
        QVERIFY2(Find<QWidget>(name)->isEnabled(), name);
}

// A window destroyed while its worker is held: the worker ends on its own
// and its outcome, with nobody left to show it to, is dropped.
void TestWindowJobs::windowGoneBeforeWorkerEnds()
{
    Start();
    auto worker = std::make_unique<HeldWorker>();
    StartJob(QStringLiteral("ButtonSaveToFlash"));
    QVERIFY(worker->Reached());
    // Destroys the window while its worker is still held.
    m_form.reset();
    worker->Release();
    // Waits up to 60 s for the global thread pool to become idle, then delivers posted events and
    // deferred deletes, so that an outcome posted to the lost window is handled before messages
    // are counted.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(worker->HeldToEnd());
    QCOMPARE(TakeMessages().size(), 0);
}

QTEST_MAIN(TestWindowJobs)
#include "TestWindowJobs.moc"

// "Изменения" on the scales page: follows the ticks of the list, and its
// window reports against the copy the window's own upload kept.
#include "WindowTestBase.h"
#include "link/SimProcess.h"
#include "ui/ChangeReportWindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

namespace {

// Edition name given both to PutProject and to DataFolder, so the project written at start and the
// "SentToScales" folder of kept upload copies checked below are looked up under the same edition.
const QString kEdition = QStringLiteral("LumoraDesignIntegration");

} // namespace

class TestChangeReportWindow : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonFollowsTheTicks();
    void reportAgainstTheWindowsUpload();
    void unkeptCopyIsToldAndNotReported();

private:
    // Writes the "DemoDevaDaruDudozev" project, opens and exposes the window, turns to the scales
    // page and drains the messages shown while loading. buttonFollowsTheTicks relies on this
    // project listing no scale.
    void Start();
    void Click(const char *name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    // Adds the simulator as an Ethernet scale named "Касса", the name every report heading below
    // is built from.
    void AddScale(const SimProcess &scale);
    // Presses "Изменения" and returns the report once it is shown.
    QString Report();
};

// Qt Test calls this before each test function, so every case starts from a freshly prepared
// account.
void TestChangeReportWindow::init()
{
    InitAccount();
}

// Called after each test function, so a failed case does not leave its window open for the next
// one.
void TestChangeReportWindow::cleanup()
{
    CleanupWindow();
}

void TestChangeReportWindow::Start()
{
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), kEdition);
    StartWindow();
    QVERIFY(Form());
    Form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form()));
    // The "Изменения" button and the scale list live on this page, so the tests work there from
    // the start.
    Form()->Pages()->setCurrentWidget(Form()->SheetScales());
    // Drops messages shown while opening, so later checks see only messages caused by their own
    // steps.
    TakeMessages();
}

void TestChangeReportWindow::AddScale(const SimProcess &scale)
{
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    Click("ButtonScalesAdd");
    Find<QLineEdit>("EditScalesIp")->setText(endpoint[0]);
    Find<QLineEdit>("EditScalesPort")->setText(endpoint[1]);
    Find<QLineEdit>("EditScalesName")->setText(QStringLiteral("Касса"));
    Click("ButtonPanelAddScalesOk");
    QVERIFY(WaitForWork()); // the scale's number is read on a worker first
    // Drains anything the add showed, so a case's first message check is not upset by it.
    TakeMessages();
}

// Each failing step returns a marker such as "<no window>" instead of failing at once, so the
// QCOMPARE in the caller prints which step went wrong.
QString TestChangeReportWindow::Report()
{
    Click("ButtonChanges");
    auto *window = Find<ChangeReportWindow>("ChangeReportWindow");
    if (!window)
        return QStringLiteral("<no window>");
    // The job runs on a pool thread; its end reaches the window as an event.
    window->Future().waitForFinished();
    // The spy is made after the job is finished but before the posted events are delivered,
    // because ReportShown can only come from handling that event; a spy made later would count
    // nothing.
    QSignalSpy shown(window, &ChangeReportWindow::ReportShown);
    // Delivers the event the finished job posted, which is what fills the memo and emits
    // ReportShown.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Exactly one ReportShown is required; none means the result never reached the window, more
    // means it was shown twice.
    if (shown.count() != 1)
        return QStringLiteral("<not shown>");
    const QString text = Find<QPlainTextEdit>("MemoChanges")->toPlainText();
    // The report is meant only to be read, so an editable memo counts as a failure.
    if (!Find<QPlainTextEdit>("MemoChanges")->isReadOnly())
        return QStringLiteral("<editable>");
    Click("ButtonChangesClose");
    // Runs pending deferred deletions, so a window scheduled for deletion on close is gone before
    // the next Report looks up "ChangeReportWindow" by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

void TestChangeReportWindow::buttonFollowsTheTicks()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    Start();
    auto *button = Find<QPushButton>("ButtonChanges");
    QCOMPARE(button->text(), QStringLiteral("Изменения"));
    QVERIFY(!button->isEnabled()); // the demonstration project lists no scale
    AddScale(scale);
    QVERIFY(button->isEnabled()); // added scales are ticked
    QAbstractItemModel *model = Find<QTableView>("GridScales")->model();
    // Unticking the only row through the model's check state role turns the button off; ticking it
    // again turns it back on, so the button follows the ticks rather than the row count.
    QVERIFY(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!button->isEnabled());
    QVERIFY(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(button->isEnabled());
    // Stop is checked, so a simulator that fails to end also fails the case.
    QVERIFY(scale.Stop());
}

void TestChangeReportWindow::reportAgainstTheWindowsUpload()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    Start();
    AddScale(scale);
    const QString heading = QStringLiteral("Весы \"Касса (%1)\"").arg(scale.TcpEndpoint());
    // Before any upload the window has no kept copy to compare with and says so.
    QCOMPARE(Report(), heading + QStringLiteral("\n    Данные в эти весы еще не выгружались"));
    // The report's job locks the pages while it runs; the check shows they are unlocked once the
    // report is shown.
    QVERIFY(Find<QWidget>("Pages")->isEnabled()); // the busy state ended with the report

    // A successful upload keeps a copy, so the next report compares the current data with it and
    // finds nothing changed.
    Click("ButtonSaveToScales");
    QVERIFY(WaitForWork());
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().text, QStringLiteral("Выгрузка данных произведена успешно"));
    QCOMPARE(Report(), heading + QStringLiteral("\n    Изменений нет"));

    QSqlQuery query(Form()->ProjectDatabase());
    // Takes the good with the lowest ID that has a PLU and no goods type (null counts as 0), so
    // the change below is one the report is expected to list.
    QVERIFY(query.exec(QStringLiteral(
        "select ID, Name from Goods where PLU > 0 and coalesce(GoodsTypeID, 0) = 0 order by ID")));
    QVERIFY(query.next());
    const qint64 id = query.value(0).toLongLong();
    const QString name = query.value(1).toString();
    // Releases the select's result before the same query object runs the update.
    query.finish();
    // The price is written as text with a decimal comma, the form the report is expected to print
    // after the arrow.
    QVERIFY(query.exec(QStringLiteral("update Goods set Price = '777,00' where ID = %1").arg(id)));
    const QString report = Report();
    QVERIFY2(report.startsWith(heading + QStringLiteral("\n    Изменен товар PLU ")),
             qPrintable(report));
    // The report names the good in quotes and then its price, old value first and the new one
    // after " → ".
    QVERIFY2(report.contains(QStringLiteral("\"%1\": цена ").arg(name)), qPrintable(report));
    QVERIFY2(report.endsWith(QStringLiteral(" → 777,00")), qPrintable(report));
    QVERIFY(scale.Stop());
}

// A file where the copies' folder should be: the scale gets its data, the
// user is told its report is in doubt, and the report says so until an
// upload is kept again.
void TestChangeReportWindow::unkeptCopyIsToldAndNotReported()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    Start();
    AddScale(scale);
    const QString heading = QStringLiteral("Весы \"Касса (%1)\"").arg(scale.TcpEndpoint());
    Click("ButtonSaveToScales");
    QVERIFY(WaitForWork());
    TakeMessages();
    QCOMPARE(Report(), heading + QStringLiteral("\n    Изменений нет"));

    // Folder where the kept copies of uploads live; moving it aside and putting a plain file at
    // its path makes keeping the next copy fail while the upload itself still goes through.
    const QString root = DataFolder(kEdition) + QStringLiteral("SentToScales");
    // The old folder is kept under ".away" so it can be moved back later with its earlier copy
    // inside.
    QVERIFY(QDir(root).rename(root, root + QStringLiteral(".away")));
    QFile blocker(root);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Click("ButtonSaveToScales");
    QVERIFY(WaitForWork());
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    // Two messages: first the warning that the report is now in doubt, then the usual success
    // message of the upload.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[0].text.startsWith(
                 heading
                 + QStringLiteral(" получили данные, но отчет об изменениях для них "
                                  "недостоверен до следующей выгрузки: ")),
             qPrintable(shown[0].text));
    QCOMPARE(shown[0].caption, QStringLiteral("Отчет об изменениях"));
    QCOMPARE(shown[0].icon, Dialogs::Icon::Warning);
    QCOMPARE(shown[1].text, QStringLiteral("Выгрузка данных произведена успешно"));
    // The scale did receive its data although the copy was not kept.
    QVERIFY(!scale.StoredFile(1).isEmpty());
    const QString unreliable = heading
                               + QStringLiteral("\n    Копия последней выгрузки не "
                                                "сохранена, изменения неизвестны до "
                                                "следующей выгрузки");
    QCOMPARE(Report(), unreliable);
    // The old copy back in its place still describes an older upload.
    QVERIFY(QFile::remove(root));
    QVERIFY(QDir(root).rename(root + QStringLiteral(".away"), root));
    // Even with the old copy back, the report stays in doubt, because that copy belongs to the
    // upload before the last one.
    QCOMPARE(Report(), unreliable);

    // A new upload keeps a fresh copy: only the success message is shown and the report again
    // finds no changes.
    Click("ButtonSaveToScales");
    QVERIFY(WaitForWork());
    QCOMPARE(TakeMessages().size(), 1);
    QCOMPARE(Report(), heading + QStringLiteral("\n    Изменений нет"));
    QVERIFY(scale.Stop());
}

// Creates the application object and runs each private slot of the class as a test function, with
// init and cleanup around each.
QTEST_MAIN(TestChangeReportWindow)
#include "TestChangeReportWindow.moc"

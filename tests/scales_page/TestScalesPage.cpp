// The scales page driven through its real widgets, against scale simulators
// on 127.0.0.1 and on a pseudo-terminal mapped to a COM name.
#include "WindowTestBase.h"
#include "link/SimProcess.h"
#include "project/ProjectImages.h"
#include "scales/ClosedEndpoint.h"

#include "ui/FlashExport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Same edition name for PutProject, DataFolder and the data file paths checked below.
const QString kEdition = QStringLiteral("LumoraDesignIntegration");

} // namespace

// Drives the scales page through its real widgets: adding, editing, checking and deleting scales,
// uploading to simulators, and writing to removable media described by a fake mount table.
class TestScalesPage : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void panelChecksIpAndPort_data();
    void panelChecksIpAndPort();
    void keyboardFilterOfIpAndPort();
    void panelDraggedByItsCaptionStaysOverTheList();
    void duplicateConnectionIsRefused();
    void answeringScaleIsSavedWithItsNumber();
    void editGivesNewIdAndKeepsUsed();
    void missingComPortOpensWithEthernet();
    void serialScaleByMappedComName();
    void checkKeepsNumberOfSilentScale();
    void findMergesNothingAndChecks();
    void deleteAsksAndRemoves();
    void copyFollowsTheListsConnections_data();
    void copyFollowsTheListsConnections();
    void uploadButtonServesScalesAndStamps();
    void uploadToUnreachableScaleReports();
    void windowStaysOpenWhileUploading();
    void busyJobRefusesOpenAndSparesReplacedProject_data();
    void busyJobRefusesOpenAndSparesReplacedProject();
    void flashButtonWritesEveryRemovableMedium();
    void textsTheLanguageCannotShowAskFirst_data();
    void textsTheLanguageCannotShowAskFirst();
    void uploadProgressMovesWithinFilesAndStaysLive();
    void timerSetDuringUploadFiresBeforeItEnds();
    void searchedGoodsAskFirst_data();
    void searchedGoodsAskFirst();

private:
    QString Db() const { return DataFolder(kEdition) + QStringLiteral("Data.mdb"); }
    QString Scalar(const QString &sql) const { return QueryProject(Db(), sql); }
    // Writes the stored project image (none: keeps the prepared file) and opens the window.
    void Start(const QString &image = QStringLiteral("DevaDaruDudozev"));
    // Clicks and waits for the work the click started.
    void Click(const char *name)
    {
        // Every click through this helper is followed by WaitForWork, so the next step sees the
        // effects of whatever job the click started.
        QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton);
        QVERIFY(WaitForWork());
    }
    // Opens the add panel, types the fields and presses "Сохранить".
    void AddEthernet(const QString &ip, const QString &port, const QString &name = QString());
    // Maps a COM name to a device path in the "SerialPorts" group of Vagora.ini, so the connection
    // list can offer that COM name for a pseudo-terminal.
    void SetSerialPort(const QString &com, const QString &device);
    // The demonstration project with `goods` more goods (PLU 1000 on), and
    // the simulator added as an Ethernet scale.
    void StartWithGoodsAndScale(const SimProcess &scale, int goods,
                                const QString &name = QString());
    // Returns the single message shown since the last drain; when there are none or several it
    // warns and returns an empty record, so the following compares fail on empty fields instead of
    // reading past the list.
    Dialogs::MessageRecord OnlyMessage();
};

void TestScalesPage::init()
{
    InitAccount();
}

void TestScalesPage::cleanup()
{
    CleanupWindow();
}

void TestScalesPage::Start(const QString &image)
{
    // An empty image skips PutProject, so a project file the test prepared beforehand is opened as
    // it is.
    if (!image.isEmpty())
        PutProject(image, kEdition);
    StartWindow();
    QVERIFY(Form());
    Form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form()));
    // Turns to the scales page, where all the buttons and fields these tests find by name live.
    Form()->Pages()->setCurrentWidget(Form()->SheetScales());
    // Drains the messages of opening, so each case's first OnlyMessage counts only its own.
    TakeMessages();
}

void TestScalesPage::SetSerialPort(const QString &com, const QString &device)
{
    // The settings file lives in DataFolder(kEdition, true); the COM name becomes a key under
    // "SerialPorts".
    QSettings ini(DataFolder(kEdition, true) + QStringLiteral("Vagora.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("SerialPorts/") + com, device);
}

void TestScalesPage::AddEthernet(const QString &ip, const QString &port, const QString &name)
{
    // Opening the panel resets it to its defaults, which the checks below rely on: the "Добавить"
    // caption and Ethernet as the connection.
    Click("ButtonScalesAdd");
    QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
    QCOMPARE(Find<QLabel>("PanelAddScalesCaption")->text(), QStringLiteral("   Добавить весы"));
    QCOMPARE(Find<QComboBox>("ComboScalesConnection")->currentText(),
             QStringLiteral("Ethernet..."));
    Find<QLineEdit>("EditScalesIp")->setText(ip);
    Find<QLineEdit>("EditScalesPort")->setText(port);
    Find<QLineEdit>("EditScalesName")->setText(name);
    // Pressing save is what starts the check of the scale, so the helper's Click waits for it
    // before returning.
    Click("ButtonPanelAddScalesOk");
}

void TestScalesPage::StartWithGoodsAndScale(const SimProcess &scale, int goods, const QString &name)
{
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    QSqlQuery insert(Form()->ProjectDatabase());
    // The recursive query counts i from 1000 up to 999 + goods, so goods = 3000 gives IDs
    // 1000..3999, exactly 3000 rows; each row's PLU is its ID, so no new good collides with the
    // demonstration project's low PLUs.
    QVERIFY(insert.exec(
        QStringLiteral(
            "with recursive n(i) as (select 1000 union all select i + 1 from n where i < %1) "
            "insert into Goods (ID, Code, BasicUnit, Price, Name, VisibleName, PLU, Barcode) "
            "select i, 'C' || i, 'кг', '12,50', 'Товар с длинным названием ' || i, 'Товар ' || i, "
            "i, '0' from n")
            .arg(999 + goods)));
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    // The scale is added after the goods, so the add's own check runs against the enlarged
    // project.
    AddEthernet(endpoint[0], endpoint[1], name);
    TakeMessages();
}

Dialogs::MessageRecord TestScalesPage::OnlyMessage()
{
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    if (messages.size() != 1) {
        qWarning("expected one message, got %d", int(messages.size()));
        return {};
    }
    return messages.first();
}

void TestScalesPage::panelChecksIpAndPort_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    const QString badIp = QStringLiteral("IP-адрес указан неверно!");
    const QString ipCaption = QStringLiteral("Ошибка указания IP-адреса");
    const QString badPort = QStringLiteral("Порт указан неверно!");
    const QString portCaption = QStringLiteral("Ошибка указания порта");
    // Three parts are too few; the address must have exactly four.
    QTest::newRow("three parts") << "1.2.3"
                                 << "5001" << badIp << ipCaption;
    // Five parts are too many, even when each part is a valid octet.
    QTest::newRow("five parts") << "1.2.3.4.5"
                                << "5001" << badIp << ipCaption;
    // Each part must stay within 0..255, so 256 is refused.
    QTest::newRow("octet 256") << "256.1.1.1"
                               << "5001" << badIp << ipCaption;
    QTest::newRow("leading dot") << ".1.2.3"
                                 << "5001" << badIp << ipCaption;
    QTest::newRow("empty ip") << ""
                              << "5001" << badIp << ipCaption;
    // A trailing blank is refused, so the address is not trimmed before it is checked.
    QTest::newRow("blank after the ip") << "127.0.0.1 "
                                        << "5001" << badIp << ipCaption;
    // One above the highest port number.
    QTest::newRow("port 65536") << "127.0.0.1"
                                << "65536" << badPort << portCaption;
    QTest::newRow("empty port") << "127.0.0.1"
                                << "" << badPort << portCaption;
    // Both edges are accepted: the all-zero address and port 65535.
    QTest::newRow("zeros, top port") << "0.0.0.0"
                                     << "65535" << QString() << QString();
    // Leading zeros in octets are accepted; the closed port keeps the save from finding a scale,
    // so this row goes through the silent-save branch.
    QTest::newRow("leading zeros") << "127.000.000.001" << ClosedPort() << QString() << QString();
}

void TestScalesPage::panelChecksIpAndPort()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Start();
    AddEthernet(ip, port);
    // On a refusal exactly one error is shown, the panel stays open, nothing is written, and
    // Cancel hides the panel and unlocks "Добавить" again.
    if (!message.isEmpty()) {
        const Dialogs::MessageRecord shown = OnlyMessage();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.caption, caption);
        QCOMPARE(shown.icon, Dialogs::Icon::Error);
        QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
        QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("0"));
        Click("ButtonPanelAddScalesCancel");
        QVERIFY(!Find<QWidget>("PanelAddScales")->isVisible());
        QVERIFY(Find<QPushButton>("ButtonScalesAdd")->isEnabled());
        return;
    }
    // A scale that does not answer is saved silently.
    QVERIFY(TakeMessages().isEmpty());
    QVERIFY(!Find<QWidget>("PanelAddScales")->isVisible());
    QCOMPARE(Scalar("select Connection from Scales"), ip + ":" + port);
    // A scale that did not answer gets number 0, and the default name is built from it; compare
    // "Весы-4321" for an answering one.
    QCOMPARE(Scalar("select Name from Scales"), QStringLiteral("Весы-0"));
    QCOMPARE(Scalar("select Number from Scales"), QStringLiteral("0"));
    QCOMPARE(Scalar("select State from Scales"), QStringLiteral("Не в сети"));
    QCOMPARE(Scalar("select Used from Scales"), QStringLiteral("1"));
    // The first row in an empty list gets ID 1; a new scale is ticked (Used = 1).
    QCOMPARE(Scalar("select ID from Scales"), QStringLiteral("1"));
    QCOMPARE(Find<QTableView>("GridScales")->model()->rowCount(), 1);
    QVERIFY(Find<QTableView>("GridScales")->isEnabled());
    QVERIFY(Find<QPushButton>("ButtonScalesDelete")->isEnabled());
    QVERIFY(Find<QPushButton>("ButtonScalesCheck")->isEnabled());
    QVERIFY(Find<QPushButton>("ButtonSaveToScales")->isEnabled());
}

void TestScalesPage::keyboardFilterOfIpAndPort()
{
    Start();
    Click("ButtonScalesAdd");
    Find<QLineEdit>("EditScalesIp")->clear();
    // Only digits and dots pass the filter: from "1a9,2.-1 6" the letter, comma, minus and blank
    // are dropped, leaving "192.16".
    QTest::keyClicks(Find<QLineEdit>("EditScalesIp"), "1a9,2.-1 6");
    QCOMPARE(Find<QLineEdit>("EditScalesIp")->text(), QStringLiteral("192.16"));
    // Deleting still works through the filter.
    QTest::keyClick(Find<QLineEdit>("EditScalesIp"), Qt::Key_Backspace);
    QCOMPARE(Find<QLineEdit>("EditScalesIp")->text(), QStringLiteral("192.1"));
    Find<QLineEdit>("EditScalesPort")->clear();
    // The port takes digits only and at most five: "5.0x01234" keeps 5, 0, 0, 1, 2 and refuses 3
    // and 4 once five digits are in.
    QTest::keyClicks(Find<QLineEdit>("EditScalesPort"), "5.0x01234");
    QCOMPARE(Find<QLineEdit>("EditScalesPort")->text(), QStringLiteral("50012"));
}

void TestScalesPage::panelDraggedByItsCaptionStaysOverTheList()
{
    Start();
    Click("ButtonScalesAdd");
    QWidget *panel = Find<QWidget>("PanelAddScales");
    QLabel *caption = Find<QLabel>("PanelAddScalesCaption");
    const QRect list = Find<QTableView>("GridScales")->geometry();
    const QPoint start = panel->pos();

    // Press at (5,5) in the caption and move by (-20, +10); the panel follows by the same offset.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(caption, QPoint(5 - 20, 5 + 10));
    QCOMPARE(panel->pos(), start + QPoint(-20, 10));
    // A drag far past the bottom right is clamped so the panel's right and bottom edges meet the
    // list's.
    QTest::mouseMove(caption, QPoint(3000, 3000));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(3000, 3000));
    QCOMPARE(panel->geometry().right(), list.right());
    QCOMPARE(panel->geometry().bottom(), list.bottom());

    // A drag far past the top left is clamped at the origin.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(caption, QPoint(-3000, -3000));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(-3000, -3000));
    QCOMPARE(panel->pos(), QPoint(0, 0));
}

void TestScalesPage::duplicateConnectionIsRefused()
{
    Start();
    const QString port = ClosedPort();
    // A closed port, so the first add saves silently without a scale answering.
    AddEthernet("127.0.0.1", port);
    QVERIFY(TakeMessages().isEmpty());
    // Same address and port again: refused with a message naming both, and the panel stays open
    // for a correction.
    AddEthernet("127.0.0.1", port);
    const Dialogs::MessageRecord shown = OnlyMessage();
    QCOMPARE(
        shown.text,
        QStringLiteral("Весы с IP-адресом 127.0.0.1 и портом %1 уже есть в списке!").arg(port));
    QCOMPARE(shown.caption, QStringLiteral("Ошибка указания параметров подключения"));
    QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
    Find<QLineEdit>("EditScalesIp")->setText("127.000.0.1");
    Click("ButtonPanelAddScalesOk");
    QVERIFY(TakeMessages().isEmpty());
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("2"));
}

void TestScalesPage::answeringScaleIsSavedWithItsNumber()
{
    SimProcess scale;
    // The simulator answers with number 4321, which the saved row's name and number take on.
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--number", "4321"}), qPrintable(scale.Error()));
    Start();
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    AddEthernet(endpoint[0], endpoint[1]);
    QVERIFY(TakeMessages().isEmpty());
    QCOMPARE(Scalar("select Name from Scales"), QStringLiteral("Весы-4321"));
    QCOMPARE(Scalar("select Number from Scales"), QStringLiteral("4321"));
    QCOMPARE(Scalar("select State from Scales"), QStringLiteral("В сети"));
    QVERIFY(scale.Stop());
}

void TestScalesPage::editGivesNewIdAndKeepsUsed()
{
    Start();
    AddEthernet("127.0.0.1", ClosedPort(), "Первые");
    AddEthernet("127.0.0.2", ClosedPort(), "Вторые");
    QAbstractItemModel *model = Find<QTableView>("GridScales")->model();
    // Unticking the first row is written to the project at once, without any save button.
    QVERIFY(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(Scalar("select Used from Scales where Name = 'Первые'"), QStringLiteral("0"));

    // Double-clicking a cell in column 1 opens the panel in edit mode for that row.
    const QRect cell = Find<QTableView>("GridScales")->visualRect(model->index(0, 1));
    // A real double click: the first click presses the row, the second doubles it.
    QTest::mouseClick(Find<QTableView>("GridScales")->viewport(), Qt::LeftButton, {},
                      cell.center());
    QTest::mouseDClick(Find<QTableView>("GridScales")->viewport(), Qt::LeftButton, {},
                       cell.center());
    QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
    QCOMPARE(Find<QLabel>("PanelAddScalesCaption")->text(),
             QStringLiteral("   Редактировать весы"));
    QCOMPARE(Find<QLineEdit>("EditScalesIp")->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(Find<QLineEdit>("EditScalesName")->text(), QStringLiteral("Первые"));
    // While the row is being edited, "Добавить" is locked.
    QVERIFY(!Find<QPushButton>("ButtonScalesAdd")->isEnabled());
    Find<QLineEdit>("EditScalesName")->setText("Изменённые");
    // Saving an edit replaces the row with a new ID: 3 after rows 1 and 2. It keeps the row's Used
    // value of 0, and the count stays at 2.
    Click("ButtonPanelAddScalesOk");
    QVERIFY(TakeMessages().isEmpty());
    QCOMPARE(Scalar("select ID from Scales where Name = 'Изменённые'"), QStringLiteral("3"));
    QCOMPARE(Scalar("select Used from Scales where Name = 'Изменённые'"), QStringLiteral("0"));
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("2"));
}

void TestScalesPage::missingComPortOpensWithEthernet()
{
    PutProject(QStringLiteral("DevaDaruDudozev"), kEdition);
    // A row on COM31, a name this test maps to no device.
    QCOMPARE(QueryProject(Db(), "insert into Scales (ID, Name, Number, Connection, State, Used) "
                                "values (1, 'Старые', 7, 'COM31', 'В сети', 1)"),
             QStringLiteral("<none>"));
    Start(QString()); // keeps the prepared file
    QCOMPARE(Find<QTableView>("GridScales")->model()->rowCount(), 1);
    // Text typed in advance into the IP field, to see whether opening the edit panel overwrites
    // it.
    Find<QLineEdit>("EditScalesIp")->setText("10.0.0.1");
    // A single click on the cell in column 6 opens the edit panel.
    const QRect edit = Find<QTableView>("GridScales")
                           ->visualRect(Find<QTableView>("GridScales")->model()->index(0, 6));
    QTest::mouseClick(Find<QTableView>("GridScales")->viewport(), Qt::LeftButton, {},
                      edit.center());
    QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
    // The COM name is not among the offered connections, so the panel opens with Ethernet; the IP
    // field keeps the earlier text and the name is filled from the row.
    QCOMPARE(Find<QComboBox>("ComboScalesConnection")->currentText(),
             QStringLiteral("Ethernet..."));
    QCOMPARE(Find<QLineEdit>("EditScalesIp")->text(), QStringLiteral("10.0.0.1"));
    QCOMPARE(Find<QLineEdit>("EditScalesName")->text(), QStringLiteral("Старые"));
    // Cancel writes nothing, so the row keeps COM31.
    Click("ButtonPanelAddScalesCancel");
    QCOMPARE(Scalar("select Connection from Scales"), QStringLiteral("COM31"));
}

void TestScalesPage::serialScaleByMappedComName()
{
    SimProcess scale;
    // The simulator listens on a pseudo-terminal; its device path is mapped to COM5 before the
    // window opens, so the connection list can contain COM5.
    QVERIFY2(scale.Start({"--serial", "pty", "--number", "77"}), qPrintable(scale.Error()));
    SetSerialPort("COM5", scale.SerialDevice());
    Start();
    Click("ButtonScalesAdd");
    const int entry = Find<QComboBox>("ComboScalesConnection")->findText("COM5");
    // findText gives -1 when the text is missing; above 0 also means COM5 is not the list's first
    // entry.
    QVERIFY(entry > 0);
    Find<QComboBox>("ComboScalesConnection")->setCurrentIndex(entry);
    // For a serial connection the IP field is hidden.
    QVERIFY(!Find<QLineEdit>("EditScalesIp")->isVisible());
    Click("ButtonPanelAddScalesOk");
    QVERIFY(TakeMessages().isEmpty());
    QCOMPARE(Scalar("select Connection from Scales"), QStringLiteral("COM5"));
    QCOMPARE(Scalar("select Number from Scales"), QStringLiteral("77"));
    QCOMPARE(Scalar("select State from Scales"), QStringLiteral("В сети"));

    // A second scale on COM5 is refused with a message naming the port.
    Click("ButtonScalesAdd");
    Find<QComboBox>("ComboScalesConnection")
        ->setCurrentIndex(Find<QComboBox>("ComboScalesConnection")->findText("COM5"));
    Click("ButtonPanelAddScalesOk");
    const Dialogs::MessageRecord shown = OnlyMessage();
    QCOMPARE(shown.text, QStringLiteral("Весы, подключенные к COM5 уже есть в списке!"));
    QCOMPARE(shown.caption, QStringLiteral("Ошибка указания параметров подключения"));
    Click("ButtonPanelAddScalesCancel");
    QVERIFY(scale.Stop());
}

void TestScalesPage::checkKeepsNumberOfSilentScale()
{
    SimProcess first;
    SimProcess second;
    QVERIFY2(first.Start({"--tcp", "127.0.0.1:0", "--number", "55"}), qPrintable(first.Error()));
    QVERIFY2(second.Start({"--tcp", "127.0.0.1:0", "--number", "66"}), qPrintable(second.Error()));
    Start();
    // Added in this order, first gets ID 1 and second ID 2, which the queries below select by.
    for (SimProcess *scale : {&first, &second}) {
        const QStringList endpoint = scale->TcpEndpoint().split(':');
        AddEthernet(endpoint[0], endpoint[1]);
    }
    // Stopping the first simulator before the check makes it silent: its state goes offline but
    // the number 55 read earlier stays.
    QVERIFY(first.Stop());
    Click("ButtonScalesCheck");
    QCOMPARE(Scalar("select State || '/' || Number from Scales where ID = 1"),
             QStringLiteral("Не в сети/55"));
    QCOMPARE(Scalar("select State || '/' || Number from Scales where ID = 2"),
             QStringLiteral("В сети/66"));
    QVERIFY(Find<QPushButton>("ButtonScalesCheck")->isEnabled());
    // The check's status text is cleared once it ends.
    QVERIFY(Find<QLabel>("StatusBarPanel1")->text().isEmpty());
    QVERIFY(second.Stop());
}

void TestScalesPage::findMergesNothingAndChecks()
{
    Start();
    AddEthernet("127.0.0.1", ClosedPort());
    // The row is marked online by hand, so the search must find the port silent and write it back
    // offline; the count stays 1, so nothing is merged in.
    QVERIFY(QueryProject(Db(), "update Scales set State = 'В сети'") == QStringLiteral("<none>"));
    Click("ButtonScalesFind");
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("1"));
    QCOMPARE(Scalar("select State from Scales"), QStringLiteral("Не в сети"));
    QVERIFY(Find<QPushButton>("ButtonScalesFind")->isEnabled());
}

void TestScalesPage::deleteAsksAndRemoves()
{
    Start();
    AddEthernet("127.0.0.1", ClosedPort(), "Первые");
    AddEthernet("127.0.0.2", ClosedPort(), "Вторые");
    AddEthernet("127.0.0.3", ClosedPort(), "Третьи");
    const QString firstConnection = Scalar("select Connection from Scales where ID = 1");

    // The queued No answers the confirmation; with no selection the current first row is asked
    // about, by name and connection, and nothing is deleted.
    Dialogs::QueueAnswer(Dialogs::Answer::No);
    Click("ButtonScalesDelete");
    Dialogs::MessageRecord shown = OnlyMessage();
    QCOMPARE(shown.text,
             QStringLiteral("Удалить весы?\n\nНазвание: Первые\nСоединение: ") + firstConnection);
    QCOMPARE(shown.caption, QStringLiteral("Удаление весов из списка"));
    QCOMPARE(shown.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("3"));

    // Rows 1 and 2 selected together; the question then counts them ("2") instead of naming one.
    Find<QTableView>("GridScales")->selectRow(1);
    Find<QTableView>("GridScales")
        ->selectionModel()
        ->select(Find<QTableView>("GridScales")->model()->index(2, 0),
                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
    Click("ButtonScalesDelete");
    QCOMPARE(OnlyMessage().text, QStringLiteral("Удалить выбранные 2 весов?"));
    // Yes removes the two selected rows and leaves only the first.
    QCOMPARE(Scalar("select group_concat(Name) from Scales"), QStringLiteral("Первые"));

    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
    Click("ButtonScalesDelete");
    TakeMessages();
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("0"));
    // With an empty list, delete and upload are locked.
    QVERIFY(!Find<QPushButton>("ButtonScalesDelete")->isEnabled());
    QVERIFY(!Find<QPushButton>("ButtonSaveToScales")->isEnabled());
}

void TestScalesPage::copyFollowsTheListsConnections_data()
{
    QTest::addColumn<QString>("action"); // "name", "port", "address" or "delete"
    QTest::addColumn<bool>("kept");
    QTest::newRow("name changed") << "name" << true;
    QTest::newRow("nothing changed") << "" << true;
    QTest::newRow("port changed") << "port" << false;
    QTest::newRow("address changed") << "address" << false;
    QTest::newRow("deleted") << "delete" << false;
}

// The copy of the last upload describes the device at its connection: it
// stays while the row names that connection and goes with it.
void TestScalesPage::copyFollowsTheListsConnections()
{
    QFETCH(QString, action);
    QFETCH(bool, kept);
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    // The copy kept by the upload is tied to this connection, built from the simulator's endpoint.
    AddEthernet(endpoint[0], endpoint[1], "Касса");
    Click("ButtonSaveToScales");
    QCOMPARE(OnlyMessage().text, QStringLiteral("Выгрузка данных произведена успешно"));
    const QDir root(DataFolder(kEdition) + QStringLiteral("SentToScales"));
    // Exactly one entry after one upload to one scale; kept to compare with later.
    const QStringList copies = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(copies.size(), 1);

    QTableView *grid = Find<QTableView>("GridScales");
    if (action == QLatin1String("delete")) {
        Dialogs::QueueAnswer(Dialogs::Answer::Yes);
        Click("ButtonScalesDelete");
        TakeMessages();
        QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("0"));
    } else {
        const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        // A click first and then a double click on the same cell, as in the edit test above, opens
        // the edit panel.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
        if (action == QLatin1String("name"))
            Find<QLineEdit>("EditScalesName")->setText("Весы в зале");
        else if (action == QLatin1String("port"))
            Find<QLineEdit>("EditScalesPort")->setText(ClosedPort());
        else if (action == QLatin1String("address"))
            Find<QLineEdit>("EditScalesIp")->setText("127.0.0.2");
        // The empty action saves the row unchanged.
        Click("ButtonPanelAddScalesOk");
        QVERIFY(TakeMessages().isEmpty());
        QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("1"));
        // The copy is kept exactly when the saved connection still equals the simulator's
        // endpoint: a name change keeps it, a new port or address does not.
        QCOMPARE(Scalar("select Connection from Scales") == scale.TcpEndpoint(), kept);
    }
    // Nothing else is left behind in the folder either.
    QCOMPARE(root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             kept ? copies : QStringList());
    QVERIFY(scale.Stop());
}

void TestScalesPage::uploadButtonServesScalesAndStamps()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    AddEthernet(endpoint[0], endpoint[1]);
    // One upload to the one scale through the button.
    Click("ButtonSaveToScales");
    const Dialogs::MessageRecord shown = OnlyMessage();
    QCOMPARE(shown.text, QStringLiteral("Выгрузка данных произведена успешно"));
    QCOMPARE(shown.caption, QStringLiteral("Процесс завершен"));
    QCOMPARE(shown.icon, Dialogs::Icon::None);
    QVERIFY(!Scalar("select LastDate from Scales").isEmpty());
    QVERIFY(Scalar("select LastDate from Scales") != QStringLiteral("<none>"));
    // The simulator logged four commands and kept file 1.
    QCOMPARE(scale.Commands().size(), 4);
    QVERIFY(!scale.StoredFile(1).isEmpty());
    // One scale's run ends at 13 × 100 = 1300, the bar's maximum, and the bar is hidden once the
    // run is over.
    QCOMPARE(Find<QProgressBar>("ProgressBar")->maximum(), 13 * 100);
    QCOMPARE(Find<QProgressBar>("ProgressBar")->value(), 13 * 100);
    QVERIFY(!Find<QProgressBar>("ProgressBar")->isVisible());
    // The pages and both export buttons are unlocked after the run.
    QVERIFY(Find<QWidget>("Pages")->isEnabled());
    QVERIFY(Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    QVERIFY(Find<QPushButton>("ButtonSaveToScales")->isEnabled());
    QVERIFY(scale.Stop());
}

void TestScalesPage::uploadToUnreachableScaleReports()
{
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    const QString port = ClosedPort();
    AddEthernet("127.0.0.1", port, "Касса");
    Click("ButtonSaveToScales");
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text,
             QStringLiteral("Ошибка подключения к весам \"Касса (127.0.0.1:%1)\"").arg(port));
    QCOMPARE(shown[0].caption, QStringLiteral("Ошибка выгрузки данных"));
    QCOMPARE(shown[0].icon, Dialogs::Icon::Error);
    QCOMPARE(shown[1].text,
             QStringLiteral("Ошибка передачи данных в весы. Проверьте, что весы включены и "
                            "находятся в сети. Выгрузите данные в весы еще раз"));
    // A failed upload leaves LastDate null, which coalesce turns into an empty string.
    QCOMPARE(Scalar("select coalesce(LastDate, '') from Scales"), QString());
    QVERIFY(Find<QPushButton>("ButtonScalesAdd")->isEnabled());
}

void TestScalesPage::windowStaysOpenWhileUploading()
{
    SimProcess scale;
    // The reply delay is there so that the upload is still running when the 300 ms timer fires.
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--delay", "100"}), qPrintable(scale.Error()));
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    AddEthernet(endpoint[0], endpoint[1]);
    // Starts as true, so a timer that never fired also fails the check below.
    bool closedDuringRun = true;
    // Closing during the run must be refused: the window is still visible right after close.
    QTimer::singleShot(300, Form(), [this, &closedDuringRun] {
        Form()->close();
        closedDuringRun = !Form()->isVisible();
    });
    Click("ButtonSaveToScales");
    QVERIFY(!closedDuringRun);
    QCOMPARE(OnlyMessage().text, QStringLiteral("Выгрузка данных произведена успешно"));
    QVERIFY(scale.Stop());
}

void TestScalesPage::busyJobRefusesOpenAndSparesReplacedProject_data()
{
    // The job that holds the window while the project is replaced: the list check, or the check
    // started by saving the add panel.
    QTest::addColumn<bool>("check");
    QTest::newRow("check") << true;
    QTest::newRow("add panel save") << false;
}

void TestScalesPage::busyJobRefusesOpenAndSparesReplacedProject()
{
    QFETCH(bool, check);
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--number", "55", "--delay", "300"}),
             qPrintable(scale.Error()));
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    PutProject(QStringLiteral("DevaDaruDudozev"), kEdition);
    // For the check case the old project already lists the simulator with number 0; the add case
    // adds it through the panel instead.
    if (check)
        QCOMPARE(
            QueryProject(Db(), QStringLiteral(
                                   "insert into Scales (ID, Name, Number, Connection, State, Used) "
                                   "values (1, 'Наши', 0, '%1', 'Не в сети', 1)")
                                   .arg(scale.TcpEndpoint())),
            QStringLiteral("<none>"));
    // Another project whose row has the same ID.
    QTemporaryDir other;
    // A second project in a temporary folder whose only scale also has ID 1, so writes aimed at
    // the old row by ID would land on it.
    const QString otherDb = other.filePath(QStringLiteral("Другой.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DevaDaruDudozev"), otherDb));
    QCOMPARE(QueryProject(
                 otherDb,
                 QStringLiteral("insert into Scales (ID, Name, Number, Connection, State, Used) "
                                "values (1, 'Чужие', 7, '127.0.0.1:%1', 'Не в сети', 1)")
                     .arg(ClosedPort())),
             QStringLiteral("<none>"));
    // Opens the prepared file as it is.
    Start(QString());

    // Each field starts opposite to the expected value, so a callback that never ran, or ran only
    // in part, fails the checks after the job.
    struct
    {
        bool ran = false;
        bool openEnabled = true;
        bool flashEnabled = true;
        bool busyBarShown = false;
        bool closeRefused = false;
        int fileDialogs = -1;
        int loaded = -1;
    } during;
    // Runs once the job holds the window: the user presses "Открыть" and closes the
    // window; then the project is replaced anyway.
    QTimer::singleShot(0, Form(), [&] {
        during.ran = true;
        during.openEnabled = Find<QWidget>("ButtonOpen")->isEnabled();
        during.flashEnabled = Find<QWidget>("ButtonSaveToFlash")->isEnabled();
        during.busyBarShown = Find<QWidget>("BusyBar")->isVisible();
        // The queued file name would answer a file dialog; the count of zero below shows "Открыть"
        // opened none while the job ran.
        Dialogs::QueueFileName(otherDb);
        Form()->ButtonOpenClick();
        during.fileDialogs = int(Dialogs::FileDialogs().size());
        Form()->close();
        during.closeRefused = Form()->isVisible();
        // The project is released, its file swapped for the other project's, and the window told
        // to load it, all while the job still holds the window.
        Form()->ReleaseProject();
        QFile::remove(Db());
        QFile::copy(otherDb, Db());
        Form()->LoadProjectIntoWindow([&during](int loaded) { during.loaded = loaded; });
    });
    if (check)
        Click("ButtonScalesCheck");
    else
        AddEthernet(endpoint[0], endpoint[1]);

    // Waits for the queued load to finish, after which the callback has written its result to
    // during.loaded.
    FinishLoad();
    QVERIFY(during.ran);
    QVERIFY(!during.openEnabled);
    QVERIFY(!during.flashEnabled);
    QVERIFY(during.busyBarShown);
    QCOMPARE(during.fileDialogs, 0);
    QVERIFY(during.closeRefused);
    QCOMPARE(during.loaded, 0);
    // The scale answered (55) for the old project; the new one's rows are as they were.
    QCOMPARE(Scalar("select group_concat(Name || '/' || Number || '/' || State) from Scales"),
             QStringLiteral("Чужие/7/Не в сети"));
    // Once both job and load are over, "Открыть", the pages and the busy bar are back to normal.
    QVERIFY(Find<QWidget>("ButtonOpen")->isEnabled());
    QVERIFY(Find<QWidget>("Pages")->isEnabled());
    QVERIFY(!Find<QWidget>("BusyBar")->isVisible());
    QVERIFY(scale.Stop());
}

void TestScalesPage::flashButtonWritesEveryRemovableMedium()
{
    QTemporaryDir media;
    // A fake sysfs tree: disk sdb with partition sdb1, and disk sdc used whole; each disk's
    // removable file holds 1.
    const QString sys = media.filePath("sys/block");
    const QString stickA = media.filePath("media/A");
    const QString stickB = media.filePath("media/B");
    for (const QString &path : {sys + "/sdb/sdb1", sys + "/sdc", stickA, stickB})
        QVERIFY(QDir().mkpath(path));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The dev files give each device its major:minor pair, the same pair each mountinfo line
    // carries in its third field, which ties sdb1 to stick A and sdc to stick B.
    QVERIFY(write(sys + "/sdb/removable", "1\n") && write(sys + "/sdb/dev", "8:16\n")
            && write(sys + "/sdb/sdb1/dev", "8:17\n"));
    QVERIFY(write(sys + "/sdc/removable", "1\n") && write(sys + "/sdc/dev", "8:32\n"));
    QVERIFY(
        write(media.filePath("mountinfo"),
              QStringLiteral(
                  "40 22 8:17 / %1 rw - vfat /dev/sdb1 rw\n50 22 8:32 / %2 rw - vfat /dev/sdc rw\n")
                  .arg(stickA, stickB)
                  .toUtf8()));
    // A stale file already on stick B, to be replaced by the export.
    QVERIFY(write(stickB + "/scales.prj", "old"));
    // Points the export at the fake mount table and sysfs tree instead of the system ones.
    FlashExport::SetMediaSource(media.filePath("mountinfo"), sys);

    Start(QStringLiteral("DemoDevaDaruDudozev"));
    Click("ButtonSaveToFlash");
    const Dialogs::MessageRecord shown = OnlyMessage();
    QCOMPARE(shown.text,
             QStringLiteral("Запись на USB-Flash произведена успешно. Отключите USB-Flash от "
                            "компьютера и вставьте в разъем весов."));
    QCOMPARE(shown.caption, QStringLiteral("Запись на USB-Flash"));
    for (const QString &stick : {stickA, stickB}) {
        // Both sticks get the same eleven files, the partition's mount as well as the whole
        // disk's.
        QCOMPARE(QDir(stick).entryList(QDir::Files).size(), 11);
        QFile marker(stick + "/scales.prj");
        QVERIFY(marker.open(QIODevice::ReadOnly));
        // The marker file is replaced with these exact four bytes; the stale "old" content is
        // gone.
        QCOMPARE(marker.readAll(), QByteArray("\x01\x00\x00\x00", 4));
        QFile goods(stick + "/01PC0000000000.dat");
        QVERIFY(goods.open(QIODevice::ReadOnly));
        // The goods file on each stick matches byte for byte the one the export leaves in the data
        // folder.
        QFile kept(DataFolder(kEdition) + "01PC0000000000.dat");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(goods.readAll(), kept.readAll());
    }
    QVERIFY(Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    // Sets the system sources back, since the setting outlives this test.
    FlashExport::SetMediaSource(QStringLiteral("/proc/self/mountinfo"),
                                QStringLiteral("/sys/block"));
}

void TestScalesPage::textsTheLanguageCannotShowAskFirst_data()
{
    QTest::addColumn<bool>("flash"); // the USB export, else the upload
    QTest::addColumn<bool>("goOn");
    QTest::newRow("upload, no") << false << false;
    QTest::newRow("upload, yes") << false << true;
    QTest::newRow("flash, no") << true << false;
    QTest::newRow("flash, yes") << true << true;
}

void TestScalesPage::textsTheLanguageCannotShowAskFirst()
{
    QFETCH(bool, flash);
    QFETCH(bool, goOn);
    QTemporaryDir media;
    const QString stick = media.filePath("media/A");
    // One removable disk sdb mounted whole on stick A.
    QVERIFY(QDir().mkpath(media.filePath("sys/block/sdb")) && QDir().mkpath(stick));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(
        write(media.filePath("sys/block/sdb/removable"), "1\n")
        && write(media.filePath("sys/block/sdb/dev"), "8:16\n")
        && write(media.filePath("mountinfo"),
                 QStringLiteral("40 22 8:16 / %1 rw - vfat /dev/sdb rw\n").arg(stick).toUtf8()));
    FlashExport::SetMediaSource(media.filePath("mountinfo"), media.filePath("sys/block"));
    // The guard sets the system sources back even when a check returns early.
    const auto restore = qScopeGuard([] {
        FlashExport::SetMediaSource(QStringLiteral("/proc/self/mountinfo"),
                                    QStringLiteral("/sys/block"));
    });
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));

    // English scales and the demonstration project's Russian goods.
    QSettings(DataFolder(kEdition, true) + QStringLiteral("Vagora.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("Settings/LCID"), QStringLiteral("409"));
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    // The good with PLU 2 is given plain ASCII texts, so it is the one good the question does not
    // count.
    QVERIFY(
        QSqlQuery(Form()->ProjectDatabase())
            .exec(QStringLiteral("update Goods set Name = 'Tea', Ingredients = '', Code = "
                                 "'', BasicUnit = 'kg', CertificationCode = '' where PLU = 2")));
    QString error;
    // Reloads the window's goods from the database so it sees the changed row.
    QVERIFY2(Form()->Goods().Load(Form()->ProjectDatabase(), &error), qPrintable(error));
    const int goods = Scalar(QStringLiteral("select count(*) from Goods")).toInt();
    // More than four goods, so that apart from PLU 2 there are at least three to be named.
    QVERIFY(goods > 4);
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    AddEthernet(endpoint[0], endpoint[1]);
    TakeMessages();

    // The queued answer goes to the question asked before anything is built or sent.
    Dialogs::QueueAnswer(goOn ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    Click(flash ? "ButtonSaveToFlash" : "ButtonSaveToScales");
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QVERIFY(!shown.isEmpty());
    // The question comes first, with Yes/No buttons; its caption names the chosen export.
    const Dialogs::MessageRecord &question = shown.first();
    QCOMPARE(question.caption,
             flash ? QStringLiteral("Запись на USB-Flash") : QStringLiteral("Выгрузить в весы"));
    QCOMPARE(question.icon, Dialogs::Icon::Question);
    QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
    QVERIFY2(question.text.contains(QStringLiteral("(English, LCID 409)")),
             qPrintable(question.text));
    // Every good but the one made English; the first three by PLU are named.
    QVERIFY2(
        question.text.contains(QStringLiteral("Товаров с такими символами: %1.\n").arg(goods - 1)),
        qPrintable(question.text));
    QSqlQuery lowest(Form()->ProjectDatabase());
    QVERIFY(lowest.exec(
        QStringLiteral("select PLU, Name from Goods where PLU <> 2 order by PLU limit 3")));
    QString named;
    while (lowest.next()) {
        QString name = lowest.value(1).toString().simplified();
        // Names are collapsed to single spaces; a name over 40 characters is cut to 39, trimmed
        // and ended with "…", e.g. a 45-character name is shown as its first 39 characters plus
        // the ellipsis.
        if (name.size() > 40)
            name = name.left(39).trimmed() + QChar(0x2026);
        // Each named good takes one "PLU n: name" line in PLU order, and the question must hold
        // the three lines in this order.
        named += QStringLiteral("PLU %1: %2\n").arg(lowest.value(0).toLongLong()).arg(name);
    }
    QVERIFY2(question.text.contains(named), qPrintable(question.text + " / " + named));

    const bool stickWritten = QFileInfo::exists(stick + "/01PC0000000000.dat");
    const bool scaleServed = !scale.StoredFile(1).isEmpty();
    // No stops after the question; Yes adds the success message, and only the chosen target gets
    // data.
    QCOMPARE(shown.size(), goOn ? 2 : 1);
    QCOMPARE(stickWritten, flash && goOn);
    QCOMPARE(scaleServed, !flash && goOn);
    QVERIFY(Find<QWidget>("Pages")->isEnabled());
    QVERIFY(Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    QVERIFY(scale.Stop());
}

void TestScalesPage::uploadProgressMovesWithinFilesAndStaysLive()
{
    // 3,000 goods make a goods file of some hundred blocks; the scale answers slowly.
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--delay", "3"}), qPrintable(scale.Error()));
    StartWithGoodsAndScale(scale, 3000, QStringLiteral("Касса"));
    if (QTest::currentTestFailed())
        return;

    struct Sample
    {
        int value;
        bool barLive;
        bool animationLive;
        bool listLocked;
        bool pagesLocked;
        QString status;
    };
    QList<Sample> samples;
    auto *bar = Find<QProgressBar>("ProgressBar");
    auto *animation = Find<QWidget>("AnimationScales");
    // Samples the page's state at each value the bar takes during the run.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 0)
            return; // set before the run starts
        // barLive and animationLive need the widget both enabled and visible; listLocked needs the
        // list, upload and add all locked; pagesLocked needs the tab bar and the goods page
        // locked.
        samples.append({value, bar->isEnabled() && bar->isVisible(),
                        animation->isEnabled() && animation->isVisible(),
                        !Find<QWidget>("GridScales")->isEnabled()
                            && !Find<QWidget>("ButtonSaveToScales")->isEnabled()
                            && !Find<QWidget>("ButtonScalesAdd")->isEnabled(),
                        !Find<QTabWidget>("Pages")->tabBar()->isEnabled()
                            && !Form()->SheetGoods()->isEnabled(),
                        Find<QLabel>("StatusBarPanel1")->text()});
    });
    Click("ButtonSaveToScales");
    QCOMPARE(OnlyMessage().text, QStringLiteral("Выгрузка данных произведена успешно"));

    // Over 100 samples means the bar moved within files and not only once per file.
    QVERIFY(samples.size() > 100);
    const QString status = QStringLiteral("Выгрузка в весы Касса (%1): ").arg(scale.TcpEndpoint());
    int withinGoods = 0;
    for (const Sample &sample : std::as_const(samples)) {
        QVERIFY(sample.barLive);
        QVERIFY(sample.animationLive);
        QVERIFY(sample.listLocked);
        QVERIFY(sample.pagesLocked);
        QVERIFY2(sample.status.startsWith(status), qPrintable(sample.status));
        if (sample.value > 100 && sample.value < 200) // within the goods file, the second part
            ++withinGoods;
    }
    // Over 50 of the samples fall between 100 and 200, so the goods file moved the bar many times.
    QVERIFY2(withinGoods > 50, qPrintable(QString::number(withinGoods)));
    QCOMPARE(samples.last().value, 13 * 100);
    // The last sample is the end of the run, 1300, with the status showing "100%".
    QCOMPARE(samples.last().status, status + QStringLiteral("100%"));
    // After the run the status is cleared and everything the run locked is unlocked again.
    QCOMPARE(Find<QLabel>("StatusBarPanel1")->text(), QString());
    QVERIFY(Find<QTabWidget>("Pages")->tabBar()->isEnabled());
    QVERIFY(Form()->SheetGoods()->isEnabled());
    QVERIFY(Find<QWidget>("GridScales")->isEnabled());
    QVERIFY(scale.Stop());
}

void TestScalesPage::timerSetDuringUploadFiresBeforeItEnds()
{
    // A goods file of some dozen blocks, each reply a little late: the run
    // outlasts the window's next turn of its event loop by many blocks.
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--delay", "2"}), qPrintable(scale.Error()));
    // 400 new goods, fewer than the 3000 above, but still enough to take many blocks.
    StartWithGoodsAndScale(scale, 400);
    if (QTest::currentTestFailed())
        return;

    auto *bar = Find<QProgressBar>("ProgressBar");
    const int end = 13 * 100; // the last step of one scale
    bool timerSet = false;
    int firedAt = -1;
    bool lockedWhenFired = false;
    int messagesWhenFired = -1;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        if (timerSet || value <= 100 || value >= 200)
            return; // not yet within the goods file
        timerSet = true;
        // Zero interval: due at the event loop's next turn, no waiting on the clock.
        QTimer::singleShot(0, this, [&] {
            // Records where the bar stood when the timer fired, whether the pages were still
            // locked, and how many messages had been shown by then.
            firedAt = bar->value();
            lockedWhenFired = !Find<QTabWidget>("Pages")->tabBar()->isEnabled();
            messagesWhenFired = int(TakeMessages().size());
        });
    });
    Click("ButtonSaveToScales");
    QCOMPARE(OnlyMessage().text, QStringLiteral("Выгрузка данных произведена успешно"));

    QVERIFY(timerSet);
    // Fired above 100 and below 1300: inside the goods file and before the run's last step, so the
    // window's event loop turned while the upload was still going.
    QVERIFY2(firedAt > 100 && firedAt < end, qPrintable(QString::number(firedAt)));
    QVERIFY(lockedWhenFired);
    // No message yet when the timer fired; the success message is shown only after the run.
    QCOMPARE(messagesWhenFired, 0);
    QVERIFY(scale.Stop());
}

void TestScalesPage::searchedGoodsAskFirst_data()
{
    QTest::addColumn<bool>("flash");
    QTest::addColumn<bool>("yes");
    QTest::newRow("upload, Нет") << false << false;
    QTest::newRow("upload, Да") << false << true;
    QTest::newRow("USB, Нет") << true << false;
    QTest::newRow("USB, Да") << true << true;
}

void TestScalesPage::searchedGoodsAskFirst()
{
    // The list sends what it shows: with a search that is part of the
    // catalogue, which would replace the scale's whole catalogue.
    QFETCH(bool, flash);
    QFETCH(bool, yes);
    QTemporaryDir media;
    const QString sys = media.filePath("sys/block");
    const QString stick = media.filePath("media/A");
    for (const QString &path : {sys + "/sdb", stick})
        QVERIFY(QDir().mkpath(path));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(sys + "/sdb/removable", "1\n") && write(sys + "/sdb/dev", "8:16\n"));
    QVERIFY(write(media.filePath("mountinfo"),
                  QStringLiteral("40 22 8:16 / %1 rw - vfat /dev/sdb rw\n").arg(stick).toUtf8()));
    // Points the export at a fake mount table with one removable disk on stick A.
    FlashExport::SetMediaSource(media.filePath("mountinfo"), sys);
    const auto restore = qScopeGuard([] {
        FlashExport::SetMediaSource(QStringLiteral("/proc/self/mountinfo"),
                                    QStringLiteral("/sys/block"));
    });
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    Start(QStringLiteral("DemoDevaDaruDudozev"));
    const QStringList endpoint = scale.TcpEndpoint().split(':');
    AddEthernet(endpoint[0], endpoint[1]);
    TakeMessages();
    // Frames counted now, so a later count can show that No sent nothing more.
    const qsizetype framesBefore = scale.ReceivedFrames().size(); // the add asked its number

    Form()->Pages()->setCurrentWidget(Form()->SheetGoods());
    // The search narrows the goods grid; the check needs a strict subset, at least one good and
    // fewer than all.
    Find<QLineEdit>("EditSearch")->setText(QStringLiteral("Сыр"));
    const int shown = Find<QTableView>("GridGoods")->model()->rowCount();
    const int total = Scalar("select count(*) from Goods").toInt();
    QVERIFY(shown > 0 && shown < total);
    // Back to the scales page, where the export buttons are.
    Form()->Pages()->setCurrentWidget(Form()->SheetScales());

    Dialogs::QueueAnswer(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    Click(flash ? "ButtonSaveToFlash" : "ButtonSaveToScales");
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QVERIFY(!messages.isEmpty());
    const Dialogs::MessageRecord &question = messages.first();
    // The question gives the shown count against the total, e.g. "5 из 40", and names the target:
    // "USB-Flash" or "весы".
    QVERIFY2(question.text.contains(QStringLiteral("%1 из %2").arg(shown).arg(total)),
             qPrintable(question.text));
    QVERIFY2(question.text.contains(flash ? QStringLiteral("USB-Flash") : QStringLiteral("весы")),
             qPrintable(question.text));
    QCOMPARE(question.icon, Dialogs::Icon::Question);
    QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
    const QString dataFile = DataFolder(kEdition) + QStringLiteral("01PC0000000000.dat");
    // No: only the question is shown; no frame beyond the add's reaches the scale, the stick stays
    // empty, no data file is built and LastDate stays empty.
    if (!yes) {
        // Nothing built, written or sent.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(scale.ReceivedFrames().size(), framesBefore);
        QVERIFY(QDir(stick).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(dataFile));
        QCOMPARE(Scalar("select LastDate from Scales"), QString());
    } else if (flash) {
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.at(1).text.startsWith(
            QStringLiteral("Запись на USB-Flash произведена успешно.")));
        // Yes to the USB export: the success message follows and the stick gets its eleven files.
        QCOMPARE(QDir(stick).entryList(QDir::Files).size(), 11);
    } else {
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1).text, QStringLiteral("Выгрузка данных произведена успешно"));
        // Yes to the upload: the success message follows and the scale keeps file 1.
        QVERIFY(!scale.StoredFile(1).isEmpty());
    }
    // The search stays as the user left it.
    QCOMPARE(Find<QLineEdit>("EditSearch")->text(), QStringLiteral("Сыр"));
    QVERIFY(scale.Stop());
}

// Creates the application object and runs each private slot as a test function, data-driven ones
// once per row.
QTEST_MAIN(TestScalesPage)
#include "TestScalesPage.moc"

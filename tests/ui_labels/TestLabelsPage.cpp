// The labels page driven through its real widgets: what a template button
// fills in and stores, the advertising limits and edits, the prefix box, the
// size panel with its locks and the goods it moves, "Не печатать" across a
// reload, the test good, the zoom window and the missing font sheets.
#include "ManualClock.h"
#include "WindowTestBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

namespace {

// kPlain is started with switch -0 and any other folder with -1 (see Start).
const QString kPlain = QStringLiteral("Vagora");
const QString kDesign = QStringLiteral("LumoraDesign");

// True only if every pixel is pure white once converted to RGB32; an image without pixels also
// counts as white.
bool White(const QImage &image)
{
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

QImage Picture(const QLabel *image)
{
    return image->pixmap().toImage();
}

// The stored advertising row of a main button at a height, for example button 5 at 40 mm.
QString AdvertisingRow(int button, int height)
{
    return QStringLiteral("select Value from MainTemplates where Button = %1 and FormatHeight = %2 "
                          "and IsAdvertizing = 1")
        .arg(button)
        .arg(height);
}

// The name goes between the quotes as it is, so it must not contain a quote.
QString Setting(const char *name)
{
    return QStringLiteral("select Value from Settings where Name = '%1'").arg(QLatin1String(name));
}

} // namespace

class TestLabelsPage : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init()
    {
        InitAccount();
        m_clock = std::make_unique<ManualClock>();
    }
    void cleanup()
    {
        CleanupWindow();
        m_clock.reset();
    }

    void templateButton_data();
    void templateButton();
    void advertisingLimitPerScale_data();
    void advertisingLimitPerScale();
    void advertisingEdit_data();
    void advertisingEdit();
    void moreLinesThanBoxesStayEditable();
    void advertisingRefusesSeparator_data();
    void advertisingRefusesSeparator();
    void barcodeLettersExplained_data();
    void barcodeLettersExplained();
    void prefixBox();
    void prefixAndAdvertisingIgnoredInDesign();
    void cyclingLeavesTemplatesUnchanged();
    void sizePanelLocksWindow();
    void sizeChangeDuringSearchMovesEveryGood();
    void designSizeChange_data();
    void designSizeChange();
    void noPrintTotalSurvivesReload_data();
    void noPrintTotalSurvivesReload();
    void goodsPageButtonWritesCurrentGood();
    void goodsPanelFeedsPreviews();
    void sampleGoodsRedrawsAndIsStored();
    void zoomWindow();
    void missingFontSheetsShownOnce();

private:
    // The setup statements run on the project before the window starts, so the window loads the
    // changed rows; the test ends up on the labels page.
    TMainForm *Start(const QString &image, const QString &folder, const QStringList &setup = {})
    {
        PutProject(image, folder);
        m_project = DataFolder(folder) + QStringLiteral("Data.mdb");
        for (const QString &statement : setup)
            QueryProject(m_project, statement);
        TMainForm *form =
            StartWindow({folder == kPlain ? QStringLiteral("-0") : QStringLiteral("-1")});
        form->Pages()->setCurrentWidget(form->SheetLabels());
        return form;
    }
    TMainForm *StartPlain(const QStringList &setup = {})
    {
        return Start(QStringLiteral("Base"), kPlain, setup);
    }
    QString Query(const QString &sql) const { return QueryProject(m_project, sql); }
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the page
    // reacts to activated.
    void ChooseSize(const QString &text)
    {
        auto *combo = Find<QComboBox>("ComboLabelSize");
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }
    void Press(const QString &name)
    {
        QTest::mouseClick(Find<QPushButton>(name.toLatin1().constData()), Qt::LeftButton);
    }
    QLineEdit *Advertising(int line) const
    {
        return Find<QLineEdit>(("EditMainAdvertizing" + QByteArray::number(line)).constData());
    }
    // One string holding ID, height, value, prefix and Scale of every row of both tables; ifnull
    // makes NULL and empty text look the same here.
    QString DumpTemplates() const
    {
        QString all;
        for (const char *table : {"MainTemplates", "TotalTemplates"})
            all += Query(
                QStringLiteral(
                    "select group_concat(ID || ':' || FormatHeight || ':' || ifnull(Value, '') "
                    "|| ':' || ifnull(BarcodePrefix, '') || ':' || Scale, ';') "
                    "from (select * from %1 order by ID)")
                    .arg(QLatin1String(table)));
        return all;
    }

    std::unique_ptr<ManualClock> m_clock;
    QString m_project;
};

void TestLabelsPage::templateButton_data()
{
    // The size is chosen first; limit is the maxLength each of the three boxes must have.
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines"); // the advertising boxes that are enabled
    QTest::addColumn<int>("limit");
    const QString one = QStringLiteral("реклама - 1 строка");
    const QString two = QStringLiteral("реклама - 2 строка");
    const QString three = QStringLiteral("реклама - 3 строка");
    // Scale 1 gives a limit of 54 and Scale 5 gives 36, the same as in advertisingLimitPerScale.
    QTest::newRow("Э-40/5: three lines, Scale 1")
        << "40x58" << 5 << "Э-40/5" << QStringList{one, two, three} << 54;
    QTest::newRow("Э-60/5: two lines, Scale 5")
        << "60x58" << 5 << "Э-60/5" << QStringList{one, two} << 36;
    QTest::newRow("Э-30/1: no advertising row") << "30x58" << 1 << "Э-30/1" << QStringList() << 54;
    // Button 0 stands for ButtonMainLabelOff, whose name is shown as "-".
    QTest::newRow("-: no template") << "40x58" << 0 << "-" << QStringList() << 54;
}

void TestLabelsPage::templateButton()
{
    QFETCH(QString, size);
    QFETCH(int, button);
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QFETCH(int, limit);
    StartPlain();
    ChooseSize(size);
    // Another template first, so that every box is filled anew by the button.
    Press(QStringLiteral("ButtonMainLabel4"));
    Press(button == 0 ? QStringLiteral("ButtonMainLabelOff")
                      : QStringLiteral("ButtonMainLabel%1").arg(button));

    QCOMPARE(Find<QLabel>("LabelTemplatesSettingsMainName")->text(), name);
    QCOMPARE(Find<QLabel>("LabelTemplatesSettingsMainNamePlus")->text(),
             QLatin1Char('"') + name + QLatin1Char('"'));
    QCOMPARE(Find<QLabel>("LabelTemplatesSettingsMainName2")->text(), name);
    // MainLabelButton stores the pressed button, 0 for Off; MainLabelSize stores the first two
    // characters of the size, for example "40x58" gives "40".
    QCOMPARE(Query(Setting("MainLabelButton")), QString::number(button));
    QCOMPARE(Query(Setting("MainLabelSize")), size.left(2));
    QCOMPARE(Find<QComboBox>("ComboMainBarcode")->currentText(),
             button == 0 ? QString() : QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1"));
    QCOMPARE(Find<QLineEdit>("EditMainBarcodePrefix")->text(), QStringLiteral("0"));
    // Boxes beyond the template's line count are disabled and empty, yet all three carry the same
    // limit.
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(Advertising(i)->isEnabled(), i <= lines.size());
        QCOMPARE(Advertising(i)->text(), i <= lines.size() ? lines.at(i - 1) : QString());
        QCOMPARE(Advertising(i)->maxLength(), limit);
    }
    const QImage preview = Picture(Find<QLabel>("ImageMainLabel"));
    // The preview is 216 pixels wide and 4 pixels per millimetre high: 40x58 gives 160 and 60x58
    // gives 240.
    QCOMPARE(preview.size(), QSize(216, 4 * size.left(2).toInt()));
    QCOMPARE(White(preview), button == 0);
}

void TestLabelsPage::advertisingLimitPerScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("limit");
    // Limit by Scale: NULL and 0 to 3 give 54, 4 to 5 give 36, 6 to 8 give 27, 9 to 10 give 18,
    // and 11 or a negative value give 54 again.
    QTest::newRow("NULL counts as 1") << "NULL" << 54;
    QTest::newRow("0") << "0" << 54;
    QTest::newRow("3") << "3" << 54;
    QTest::newRow("4") << "4" << 36;
    QTest::newRow("5") << "5" << 36;
    QTest::newRow("6") << "6" << 27;
    QTest::newRow("8") << "8" << 27;
    QTest::newRow("9") << "9" << 18;
    QTest::newRow("10") << "10" << 18;
    QTest::newRow("11") << "11" << 54;
    QTest::newRow("negative") << "-1" << 54;
}

void TestLabelsPage::advertisingLimitPerScale()
{
    QFETCH(QString, scale);
    QFETCH(int, limit);
    // Scale is NOT NULL in the schema; the row is rebuilt without the constraint.
    StartPlain({QStringLiteral("CREATE TABLE T AS SELECT * FROM MainTemplates"),
                QStringLiteral("DROP TABLE MainTemplates"),
                QStringLiteral("ALTER TABLE T RENAME TO MainTemplates"),
                QStringLiteral(
                    "UPDATE MainTemplates SET Scale = %1 WHERE Button = 4 AND FormatHeight = 40 "
                    "AND IsAdvertizing = 1")
                    .arg(scale)});
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel4"));
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(Advertising(i)->isEnabled());
        QCOMPARE(Advertising(i)->maxLength(), limit);
    }
    // Typing stops at the limit.
    QLineEdit *first = Advertising(1);
    first->setFocus();
    first->clear();
    // 60 characters are typed and the box keeps only the limit, for example 54 for Scale 3.
    TypeText(first, QString(60, QLatin1Char('x')));
    QCOMPARE(first->text().size(), limit);
}

void TestLabelsPage::advertisingEdit_data()
{
    QTest::addColumn<QString>("stored"); // the advertising row of main button 5 at 40 mm
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("box"); // typed at the end of that box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // stored after the edit
    const QString a54(54, QLatin1Char('a'));
    const QString b54(54, QLatin1Char('b'));
    const QString c53(53, QLatin1Char('c'));
    const QString d120(120, QLatin1Char('d'));
    const QString e20(20, QLatin1Char('e'));
    // Typing in box 1 of "раз|два" changes only that line: "разХ|два".
    QTest::newRow("two lines: the second unchanged") << "раз|два" << 5 << 1 << "Х"
                                                     << "разХ|два";
    // Lines of 54, 54 and 53 characters plus one typed letter make 164 characters with separators,
    // and all of them are stored.
    QTest::newRow("three full lines are stored whole")
        << a54 + "|" + b54 + "|" + c53 << 1 << 3 << "c" << a54 + "|" + b54 + "|" + c53 + "c";
    // Stored lines longer than the limit are shown and written back whole.
    QTest::newRow("a longer text is cut to 255") << d120 + "|" + d120 + "|" + e20 << 1 << 3 << "e"
                                                 << (d120 + "|" + d120 + "|" + e20 + "e").left(255);
    // "раз|" has an empty second line, and the separator is kept after the edit.
    QTest::newRow("an empty last line stays a line") << "раз|" << 1 << 1 << "!"
                                                     << "раз!|";
}

void TestLabelsPage::advertisingEdit()
{
    QFETCH(QString, stored);
    QFETCH(int, scale);
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    StartPlain(
        {QStringLiteral("UPDATE MainTemplates SET Value = '%1', Scale = %2 WHERE Button = 5 AND "
                        "FormatHeight = 40 AND IsAdvertizing = 1")
             .arg(stored)
             .arg(scale)});
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel5"));
    // Showing the template wrote nothing back.
    QCOMPARE(Query(AdvertisingRow(5, 40)), stored);
    QLineEdit *edited = Advertising(box);
    edited->setFocus();
    edited->end(false);
    TypeText(edited, typed);
    QCOMPARE(Query(AdvertisingRow(5, 40)), expected);
}

void TestLabelsPage::moreLinesThanBoxesStayEditable()
{
    // Five stored lines against three boxes: the boxes show the first three and the rest must come
    // back unchanged.
    StartPlain({QStringLiteral("UPDATE MainTemplates SET Value = 'раз|два|три|четыре|пять' WHERE "
                               "Button = 5 AND FormatHeight = 40 AND IsAdvertizing = 1")});
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel5"));
    const QStringList shown{QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три")};
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(Advertising(i)->isEnabled());
        QCOMPARE(Advertising(i)->text(), shown.at(i - 1));
    }
    QLineEdit *third = Advertising(3);
    third->setFocus();
    third->end(false);
    TypeText(third, QStringLiteral("!"));
    // The lines beyond the boxes are written back unchanged.
    QCOMPARE(Query(AdvertisingRow(5, 40)), QStringLiteral("раз|два|три!|четыре|пять"));
}

void TestLabelsPage::advertisingRefusesSeparator_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // stored after the edit
    // A typed or pasted '|' is dropped and the rest is kept: "a|b|" gives "ab", "|x||y" gives
    // "xy", and "||" adds nothing.
    QTest::newRow("typed") << false << "a|b|"
                           << "разab|два";
    QTest::newRow("pasted") << true << "|x||y"
                            << "разxy|два";
    QTest::newRow("only separators pasted") << true << "||"
                                            << "раз|два";
}

void TestLabelsPage::advertisingRefusesSeparator()
{
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    StartPlain({QStringLiteral("UPDATE MainTemplates SET Value = 'раз|два' WHERE Button = 5 AND "
                               "FormatHeight = 40 AND IsAdvertizing = 1")});
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel5"));
    QLineEdit *first = Advertising(1);
    first->setFocus();
    first->end(false);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(first, input);
    }
    // The first box shows the part of the stored value before the first separator.
    QCOMPARE(first->text(), expected.section(QLatin1Char('|'), 0, 0));
    QCOMPARE(Advertising(2)->text(), QStringLiteral("два"));
    // Box 3 stays disabled because this row holds two lines.
    QVERIFY(!Advertising(3)->isEnabled());
    QCOMPARE(Query(AdvertisingRow(5, 40)), expected);
}

void TestLabelsPage::barcodeLettersExplained_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("shown");
    // The letter legend is visible only in the plain edition; its text is the same in both.
    QTest::newRow("plain") << "Base" << kPlain << true;
    QTest::newRow("design") << "BasePlus" << kDesign << false;
}

void TestLabelsPage::barcodeLettersExplained()
{
    QFETCH(QString, image);
    QFETCH(QString, folder);
    QFETCH(bool, shown);
    TMainForm *form = Start(image, folder);
    auto *letters = Find<QLabel>("LabelBarcodeLetters");
    QVERIFY(letters);
    // isVisibleTo is used because the window is never shown in this test.
    QCOMPARE(letters->isVisibleTo(form->SheetLabels()), shown);
    QCOMPARE(letters->text(),
             QStringLiteral("где: P2..P1 - префикс штрихкода, T6..T1 - номер PLU товара, W6..W1 - "
                            "масса нетто товара в граммах, Z6..Z1 - цена товара в копейках, C6..C1 "
                            "- стоимость товара в копейках, K1 - контрольный разряд штрихкода"));
}

void TestLabelsPage::prefixBox()
{
    StartPlain();
    ChooseSize(QStringLiteral("30x58"));
    Press(QStringLiteral("ButtonMainLabel2"));
    const QString row =
        QStringLiteral("select BarcodePrefix from MainTemplates where Button = 2 and "
                       "FormatHeight = 30 and ValueCode = 121");
    auto *prefix = Find<QLineEdit>("EditMainBarcodePrefix");
    // Filled from the template: nothing stored yet.
    QCOMPARE(Query(row), QString());
    // The setting already holds "20" before any edit, while the template row still stores nothing.
    QCOMPARE(Query(Setting("MainLabelPrefix")), QStringLiteral("20"));

    prefix->setFocus();
    prefix->selectAll();
    // Only digits are taken: "7a-" leaves "7", and each keystroke is stored at once in the row and
    // in the setting.
    TypeText(prefix, QStringLiteral("7a-"));
    QCOMPARE(prefix->text(), QStringLiteral("7"));
    QCOMPARE(Query(row), QStringLiteral("7"));
    QCOMPARE(Query(Setting("MainLabelPrefix")), QStringLiteral("7"));
    // The box holds two digits: typing "45" after "7" stops at "74".
    TypeText(prefix, QStringLiteral("45"));
    QCOMPARE(prefix->text(), QStringLiteral("74"));
    QCOMPARE(Query(row), QStringLiteral("74"));

    // Pasted text with a letter is refused whole.
    prefix->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1x"));
    prefix->paste();
    // "1x" is refused in full, so the selected "74" stays; "31" replaces it.
    QCOMPARE(prefix->text(), QStringLiteral("74"));
    QApplication::clipboard()->setText(QStringLiteral("31"));
    prefix->selectAll();
    prefix->paste();
    QCOMPARE(Query(row), QStringLiteral("31"));

    // An emptied box stores "00" and the prefix 0.
    prefix->end(false);
    QTest::keyClick(prefix, Qt::Key_Backspace);
    QTest::keyClick(prefix, Qt::Key_Backspace);
    QCOMPARE(prefix->text(), QString());
    QCOMPARE(Query(row), QStringLiteral("0"));
    QCOMPARE(Query(Setting("MainLabelPrefix")), QStringLiteral("00"));
}

void TestLabelsPage::prefixAndAdvertisingIgnoredInDesign()
{
    Start(QStringLiteral("BasePlus"), kDesign);
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel5"));
    // In the design edition typing in the prefix box and in an advertising box must change neither
    // the template rows nor the prefix setting.
    const QString before = DumpTemplates();
    const QString prefixSetting = Query(Setting("MainLabelPrefix"));
    auto *prefix = Find<QLineEdit>("EditMainBarcodePrefix");
    prefix->selectAll();
    TypeText(prefix, QStringLiteral("9"));
    Advertising(1)->end(false);
    TypeText(Advertising(1), QStringLiteral("x"));
    QCOMPARE(DumpTemplates(), before);
    QCOMPARE(Query(Setting("MainLabelPrefix")), prefixSetting);
}

// Showing templates writes nothing back: only the user's edits do.
void TestLabelsPage::cyclingLeavesTemplatesUnchanged()
{
    StartPlain();
    const QString before = DumpTemplates();
    // Three sizes with eight presses each, Off buttons included, must leave every template row as
    // it was.
    for (const char *size : {"30x58", "60x58", "40x58"}) {
        ChooseSize(QString::fromLatin1(size));
        for (const char *button :
             {"ButtonMainLabel1", "ButtonMainLabel5", "ButtonMainLabelOff", "ButtonMainLabel3",
              "ButtonTotalLabel2", "ButtonTotalLabel5", "ButtonTotalLabelOff", "ButtonTotalLabel4"})
            Press(QString::fromLatin1(button));
    }
    QCOMPARE(DumpTemplates(), before);
}

void TestLabelsPage::sizePanelLocksWindow()
{
    m_keepSizePanel = true;
    TMainForm *form = StartPlain();
    // A project without goods starts with the size panel over the template settings.
    auto *panel = Find<QWidget>("PanelNewSize");
    QVERIFY(!panel->isHidden());
    QCOMPARE(form->Pages()->currentWidget(), form->SheetLabels());
    QTabWidget *pages = form->Pages();
    // While the size panel is open, every other tab, the USB button, the toolbar and the labels
    // panel stay disabled.
    for (QWidget *sheet :
         {form->SheetGoods(), form->SheetKeys(), form->SheetSettings(), form->SheetScales()})
        QVERIFY(!pages->isTabEnabled(pages->indexOf(sheet)));
    QVERIFY(!Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    QVERIFY(!Find<QWidget>("ToolbarMain")->isEnabled());
    QVERIFY(!Find<QWidget>("PanelLabels")->isEnabled());

    ChooseSize(QStringLiteral("60x58"));
    QCOMPARE(Find<QLabel>("LabelSize")->text(), QStringLiteral("60x58"));
    // 60 mm gives 4 × 60 = 240 pixels of preview height.
    QCOMPARE(Picture(Find<QLabel>("ImageMainLabel")).height(), 240);
    QTest::mouseClick(Find<QPushButton>("ButtonStartWorking"), Qt::LeftButton);
    QVERIFY(panel->isHidden());
    for (QWidget *sheet :
         {form->SheetGoods(), form->SheetKeys(), form->SheetSettings(), form->SheetScales()})
        QVERIFY(pages->isTabEnabled(pages->indexOf(sheet)));
    QVERIFY(Find<QWidget>("ButtonSaveToFlash")->isEnabled());
    QVERIFY(Find<QWidget>("ToolbarMain")->isEnabled());
    QVERIFY(Find<QWidget>("PanelLabels")->isEnabled());
    // With no goods the grid stays off.
    QVERIFY(!Find<QWidget>("GridGoods")->isEnabled());
}

// "Продолжить" moves every good of the table, also those a search hides.
void TestLabelsPage::sizeChangeDuringSearchMovesEveryGood()
{
    // In DemoBase, goods with an even ID are moved to formats 15 and 32, and good 3 loses its
    // total label (-1).
    TMainForm *form = Start(
        QStringLiteral("DemoBase"), kPlain,
        {QStringLiteral("UPDATE Goods SET MainLabelFormatNumber = 15, TotalLabelFormatNumber = 32 "
                        "WHERE ID % 2 = 0"),
         QStringLiteral("UPDATE Goods SET TotalLabelFormatNumber = -1 WHERE ID = 3")});
    // One "ID:main/total" entry per good with the buttons of its templates, '-' where there is
    // none; for example "3:3/-".
    const QString buttons =
        QStringLiteral("select group_concat(g.ID || ':' || ifnull(m.Button, '-') || '/' || "
                       "ifnull(t.Button, '-'), ' ') "
                       "from Goods g left join MainTemplates m on m.FormatNumber = "
                       "g.MainLabelFormatNumber and m.ValueCode = 0 "
                       "left join TotalTemplates t on t.FormatNumber = g.TotalLabelFormatNumber "
                       "and t.ValueCode = 0");
    const QString before = Query(buttons);
    QVERIFY(Query(QStringLiteral("select count(*) from Goods")).toInt() >= 5);

    form->Pages()->setCurrentWidget(form->SheetGoods());
    // A search that matches nothing hides every good in the grid before the size is changed.
    QTest::keyClicks(Find<QLineEdit>("EditSearch"), QStringLiteral("zzz-nothing"));
    form->Pages()->setCurrentWidget(form->SheetLabels());
    Press(QStringLiteral("ButtonLabelSize"));
    ChooseSize(QStringLiteral("30x58"));
    Press(QStringLiteral("ButtonStartWorking"));

    // Same buttons, all at 30 mm; a good without a total label keeps none.
    QCOMPARE(Query(buttons), before);
    QVERIFY(before.contains(QStringLiteral("3:3/-")));
    // After the change, no good is left on a main or total template of any height but 30.
    QCOMPARE(Query(QStringLiteral(
                 "select count(*) from Goods g join MainTemplates m on m.FormatNumber = "
                 "g.MainLabelFormatNumber and m.ValueCode = 0 where m.FormatHeight <> 30")),
             QStringLiteral("0"));
    QCOMPARE(Query(QStringLiteral(
                 "select count(*) from Goods g join TotalTemplates t on t.FormatNumber = "
                 "g.TotalLabelFormatNumber and t.ValueCode = 0 where t.FormatHeight <> 30")),
             QStringLiteral("0"));
    QCOMPARE(Query(QStringLiteral("select TotalLabelFormatNumber from Goods where ID = 3")),
             QStringLiteral("-1"));
}

void TestLabelsPage::designSizeChange_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("oneSet");
    // The demo holds the editor's one set of templates; the empty project the
    // fifteen stored ones, three sizes of each button.
    QTest::newRow("one set follows the size") << "DemoBasePlus" << true;
    QTest::newRow("templates of three sizes keep theirs") << "BasePlus" << false;
}

void TestLabelsPage::designSizeChange()
{
    QFETCH(QString, image);
    QFETCH(bool, oneSet);
    Start(image, kDesign);
    // Distinct heights of a table, sorted and joined by commas, for example "30,40,60".
    const QString heights =
        QStringLiteral("select group_concat(FormatHeight) from (select distinct FormatHeight "
                       "from %1 order by FormatHeight)");
    const QString goods = QStringLiteral(
        "select group_concat(MainLabelFormatNumber || '/' || TotalLabelFormatNumber) "
        "from Goods");
    const QString mainBefore = Query(heights.arg(QStringLiteral("MainTemplates")));
    const QString goodsBefore = Query(goods);
    ChooseSize(QStringLiteral("30x58"));
    ChooseSize(QStringLiteral("60x58"));
    // With one set, both tables now hold only 60 mm templates; otherwise both hold the heights
    // MainTemplates had before.
    for (const char *table : {"MainTemplates", "TotalTemplates"})
        QCOMPARE(Query(heights.arg(QLatin1String(table))),
                 oneSet ? QStringLiteral("60") : mainBefore);
    // Changing the size in the design edition leaves the goods' format numbers alone.
    QCOMPARE(Query(goods), goodsBefore);
    // The pressed template is the 60 mm one either way.
    QCOMPARE(Picture(Find<QLabel>("ImageMainLabel")).height(), 240);
    QVERIFY(!White(Picture(Find<QLabel>("ImageMainLabel"))));
}

void TestLabelsPage::noPrintTotalSurvivesReload_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("box"); // the one the edition shows
    QTest::newRow("Plain") << "Base" << kPlain << "CheckNoPrintTotal";
    QTest::newRow("Design") << "BasePlus" << kDesign << "CheckNoPrintTotalPlus";
}

void TestLabelsPage::noPrintTotalSurvivesReload()
{
    QFETCH(QString, image);
    QFETCH(QString, folder);
    QFETCH(QString, box);
    TMainForm *form = Start(image, folder);
    auto *check = Find<QCheckBox>(box.toLatin1().constData());
    QVERIFY(check->isVisibleTo(form));
    // Button 2 is pressed first so that the stored choice of 2 can be checked through the reload.
    Press(QStringLiteral("ButtonTotalLabel2"));
    QTest::mouseClick(check, Qt::LeftButton);
    // Ticking the box stores 1 in both NoPrintTotal and Lock4 and hides the total label panel.
    QCOMPARE(Query(Setting("NoPrintTotal")), QStringLiteral("1"));
    QCOMPARE(Query(Setting("Lock4")), QStringLiteral("1"));
    QVERIFY(Find<QWidget>("PanelTotalLabel")->isHidden());
    // The total buttons do nothing; the pressed one stays.
    Find<QPushButton>("ButtonTotalLabel4")->click();
    QVERIFY(Find<QPushButton>("ButtonTotalLabel2")->isChecked());
    QVERIFY(!Find<QPushButton>("ButtonTotalLabel4")->isChecked());
    QCOMPARE(Query(Setting("TotalLabelButton")), QStringLiteral("2"));

    // After a reload the ticked box, the hidden panel, the disabled settings panel and the pressed
    // button 2 all come back.
    QCOMPARE(Reload(), 0);
    QVERIFY(check->isChecked());
    QVERIFY(Find<QWidget>("PanelTotalLabel")->isHidden());
    QVERIFY(!Find<QWidget>("PanelTemplatesSettingsTotal")->isEnabled());
    QVERIFY(Find<QPushButton>("ButtonTotalLabel2")->isChecked());

    // Unticking stores 0 in both settings and the total buttons work again: pressing 4 stores "4".
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(Query(Setting("NoPrintTotal")), QStringLiteral("0"));
    QCOMPARE(Query(Setting("Lock4")), QStringLiteral("0"));
    QVERIFY(!Find<QWidget>("PanelTotalLabel")->isHidden());
    Press(QStringLiteral("ButtonTotalLabel4"));
    QCOMPARE(Query(Setting("TotalLabelButton")), QStringLiteral("4"));
}

// On the goods page a button writes the current good's choice at once; "-" writes -1.
void TestLabelsPage::goodsPageButtonWritesCurrentGood()
{
    TMainForm *form = Start(QStringLiteral("DemoBase"), kPlain);
    form->show();
    form->Pages()->setCurrentWidget(form->SheetGoods());
    // On the goods page the block title changes and the size button is hidden.
    QCOMPARE(Find<QLabel>("LabelMainBlockTitle")->text(),
             QStringLiteral("   Выберите основную этикетку"));
    QVERIFY(Find<QWidget>("ButtonLabelSize")->isHidden());
    // The good with the lowest ID is the one the buttons write to in this test.
    const QString id = Query(QStringLiteral("select min(ID) from Goods"));
    const QString choice =
        QStringLiteral("select MainLabelFormatNumber || '/' || TotalLabelFormatNumber from Goods "
                       "where ID = %1")
            .arg(id);
    // The height is the first two characters of the chosen size, for example "40x58" gives 40.
    const int height = Find<QComboBox>("ComboLabelSize")->currentText().left(2).toInt();
    Press(QStringLiteral("ButtonMainLabel2"));
    const QString number =
        Query(QStringLiteral("select FormatNumber from MainTemplates where Button = 2 and "
                             "FormatHeight = %1 and ValueCode = 0")
                  .arg(height));
    // The main part of "main/total" must be the FormatNumber of button 2 at that height.
    QCOMPARE(Query(choice).section(QLatin1Char('/'), 0, 0), number);
    Press(QStringLiteral("ButtonMainLabelOff"));
    QCOMPARE(Query(choice).section(QLatin1Char('/'), 0, 0), QStringLiteral("-1"));
    QCOMPARE(Find<QLabel>("LabelTemplatesSettingsMainName")->text(), QStringLiteral("-"));
    QCOMPARE(Find<QComboBox>("ComboMainBarcode")->currentIndex(), -1);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!Advertising(i)->isEnabled() && Advertising(i)->text().isEmpty());
    QVERIFY(White(Picture(Find<QLabel>("ImageMainLabel"))));

    // Back on the labels page the buttons write no good.
    form->Pages()->setCurrentWidget(form->SheetLabels());
    QCOMPARE(Find<QLabel>("LabelMainBlockTitle")->text(),
             QStringLiteral("   Шаблоны основных этикеток"));
    QVERIFY(!Find<QWidget>("ButtonLabelSize")->isHidden());
    const QString stored = Query(choice);
    Press(QStringLiteral("ButtonMainLabel3"));
    QCOMPARE(Query(choice), stored);
}

// While the goods panel is shown the previews follow its boxes after the
// refresh pause, and the label buttons write no good.
void TestLabelsPage::goodsPanelFeedsPreviews()
{
    TMainForm *form = Start(QStringLiteral("DemoBase"), kPlain);
    form->show();
    form->Pages()->setCurrentWidget(form->SheetGoods());
    // The clock moves on 1000 after switching to the goods page, before the panel is opened.
    m_clock->Advance(1000);
    const QString choice = QStringLiteral("select group_concat(MainLabelFormatNumber || '/' || "
                                          "TotalLabelFormatNumber) from Goods");
    const QString stored = Query(choice);
    Press(QStringLiteral("ButtonGoodsAdd"));
    QVERIFY(!Find<QWidget>("PanelAddGoods")->isHidden());
    const QImage before = Picture(Find<QLabel>("ImageMainLabel"));
    // The preview waits 500 after typing: at 499 it is unchanged, at 500 it is redrawn.
    TypeText(Find<QLineEdit>("PanelAddGoodsEditPrice"), QStringLiteral("12"));
    m_clock->Advance(499);
    QCOMPARE(Picture(Find<QLabel>("ImageMainLabel")), before);
    m_clock->Advance(1);
    QVERIFY(Picture(Find<QLabel>("ImageMainLabel")) != before);
    // With the panel open, presses on the label buttons leave the goods' stored choices unchanged.
    Press(QStringLiteral("ButtonMainLabel1"));
    Press(QStringLiteral("ButtonTotalLabelOff"));
    QCOMPARE(Query(choice), stored);
}

void TestLabelsPage::sampleGoodsRedrawsAndIsStored()
{
    StartPlain();
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel5"));
    const QImage placeholders = Picture(Find<QLabel>("ImageMainLabel"));
    // Ticking stores 1 and redraws the preview; unticking stores 0 and gives back exactly the
    // picture with placeholders.
    QTest::mouseClick(Find<QCheckBox>("CheckSampleGoods"), Qt::LeftButton);
    QCOMPARE(Query(Setting("EnableSampleGoods")), QStringLiteral("1"));
    const QImage sample = Picture(Find<QLabel>("ImageMainLabel"));
    QVERIFY(sample != placeholders);
    QTest::mouseClick(Find<QCheckBox>("CheckSampleGoods"), Qt::LeftButton);
    QCOMPARE(Query(Setting("EnableSampleGoods")), QStringLiteral("0"));
    QCOMPARE(Picture(Find<QLabel>("ImageMainLabel")), placeholders);
}

void TestLabelsPage::zoomWindow()
{
    TMainForm *form = StartPlain();
    form->show();
    ChooseSize(QStringLiteral("30x58"));
    Press(QStringLiteral("ButtonMainLabel1"));
    Press(QStringLiteral("ButtonMainLabelZoom"));
    auto *zoom = Find<QDialog>("ZoomForm");
    QVERIFY(zoom && zoom->isVisible());
    // The title holds the template name and the size.
    QCOMPARE(zoom->windowTitle(), QStringLiteral("Основная этикетка \"Э-30/1\" (30x58)"));
    const QImage full = Find<QLabel>("ImageZoom")->pixmap().toImage();
    // The zoom picture is twice the preview: 216 × 2 = 432 wide and 30 mm × 4 × 2 = 240 high.
    QCOMPARE(full.size(), QSize(432, 240));
    QVERIFY(!White(full));
    // The picture in a panel with a 10-pixel border.
    QCOMPARE(Find<QWidget>("PanelImageZoom")->size(), QSize(452, 260));
    zoom->hide();

    Press(QStringLiteral("ButtonTotalLabelOff"));
    Press(QStringLiteral("ButtonTotalLabelZoom"));
    // With no total template the title has no name and the picture is all white.
    QCOMPARE(zoom->windowTitle(), QStringLiteral("Итоговая этикетка (30x58)"));
    QVERIFY(White(Find<QLabel>("ImageZoom")->pixmap().toImage()));
    zoom->hide();

    // A click on either picture hands the focus to the main label panel.
    QTest::mouseClick(Find<QLabel>("ImageTotalLabel"), Qt::LeftButton);
    QCOMPARE(form->focusWidget(), Find<QWidget>("PanelMainLabel"));
}

// A language without font sheets: white previews and one message for the run.
void TestLabelsPage::missingFontSheetsShownOnce()
{
    // The language is written to Vagora.ini before the window starts, so it is read at start-up.
    QSettings ini(DataFolder(kPlain, true) + QStringLiteral("Vagora.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Settings/LCID"), QStringLiteral("407"));
    ini.sync();
    StartPlain();
    // Exactly one error, captioned "Ошибка", whose text contains 407.
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.first().icon, Dialogs::Icon::Error);
    QVERIFY2(messages.first().text.contains(QStringLiteral("407")),
             qPrintable(messages.first().text));
    ChooseSize(QStringLiteral("40x58"));
    Press(QStringLiteral("ButtonMainLabel5"));
    Press(QStringLiteral("ButtonMainLabelZoom"));
    // Both the preview and the zoom picture stay white.
    QVERIFY(White(Picture(Find<QLabel>("ImageMainLabel"))));
    QVERIFY(White(Find<QLabel>("ImageZoom")->pixmap().toImage()));
    // A reload in the same run shows no new message; the problem is still written to Log.txt.
    QCOMPARE(Reload(), 0);
    QCOMPARE(TakeMessages().size(), 0);
    QVERIFY(QFile(DataFolder(kPlain) + QStringLiteral("Log.txt")).size() > 0);
}

QTEST_MAIN(TestLabelsPage)
#include "TestLabelsPage.moc"

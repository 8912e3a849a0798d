// The keys page and the settings page driven through the real main window,
// over a demonstration project (goods 1 to 7 on keys 1 to 7) copied into a
// temporary data folder.
#include "WindowTestBase.h"

#include "app/AppPaths.h"
#include "app/ScaleLanguage.h"
#include "goods/GoodsStore.h"
#include "project/ProjectImages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include <functional>

namespace {

// Tests the keys page and the settings page of the main window by sending it real key presses,
// mouse clicks and events, then checking the widgets and the project's SQLite tables. init gives
// each test a fresh project copy and registers the test's own connection under the name held here.
// OpenWindow closes that connection before the window starts, and Db reopens it on demand. Find,
// Frame, Plu and Names locate widgets by object name under the keys sheet. KeyGoods and Setting
// read Keypad and Settings rows back, with sentinel texts for a missing row or a NULL. cleanup
// fails any test that leaves a message unread.
const char *const Check = "check";

// Calls back at every paint event of the watched widget.
class PaintWatcher : public QObject
{
public:
    // Takes the callback by value and moves it in, so a lambda that captures locals by reference
    // can be passed straight from the test's stack.
    explicit PaintWatcher(std::function<void()> painted) : m_painted(std::move(painted)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Every other event type is ignored, so only paints reach the callback.
        if (event->type() == QEvent::Paint)
            m_painted();
        // Returning false lets the paint go on to the widget, so watching never changes what is
        // drawn.
        return false;
    }

private:
    std::function<void()> m_painted;
};

} // namespace

// Every test runs against the full window that WindowTestBase starts, on the demonstration
// project, and reads the results back through its own database connection.
class TestTerminalPages : public WindowTestBase
{
    Q_OBJECT

private slots:
    void keysFollowGoodsWrites_data();
    void keysFollowGoodsWrites();
    // QtTest runs init before every test function and cleanup after it, so each test starts from
    // its own copy of the demonstration project.
    void init();
    void cleanup();

    void typedPluSelectsNameAndIsStored();
    void typedKeysOtherThanDigitsAreDropped();
    void typedZeroIsStoredWithoutName();
    void sharedNameGivesFirstGood();
    void keyIsWrittenOnce_data();
    void keyIsWrittenOnce();
    void typedPluNameIsPaintedBeforeTheWrite();
    void pointerOverNamesLeavesChoiceToOpenList();
    void nameListDropsDownWithoutMeasuring();
    void typedLettersChooseFirstNameBeginningWithThem_data();
    void typedLettersChooseFirstNameBeginningWithThem();
    void largeKeyboardNumbering();
    void switchingKeyboardsKeepsBothAssignments();
    void unknownQuantityShowsEightKeys();
    void rebuildClearsKeysOfDeletedGoods();
    void rebuildKeepsKeysOfUnlistedGoods();
    void refusedWriteIsReportedOnce();

    void tradeDisplayShowsFreePrice();
    void industrialDisplayKeepsFreePrice();
    void nullOptionShowsOff();
    void loadAfterOtherProjectRewritesChangedChoice();
    void optionWithoutRowIsNotWritten();
    void settingsTexts();
    void scaleLanguageShownAndChosen_data();
    void scaleLanguageShownAndChosen();

private:
    // Path of the project database inside the temporary data folder, which is the file the check
    // connection is pointed at.
    QString ProjectPath() const;
    // The test's own connection to the project; the window's start-up
    // replaces the file (compaction), so it is opened afresh after that.
    QSqlDatabase Db();
    // Runs SQL on the project through a connection of the test's own.
    void Exec(const QString &sql);
    // Returns the first column of the first row, or the text "<no row>" when the query fails or
    // finds nothing, so a missing row shows up in a failed comparison instead of as an empty
    // value.
    QVariant Query(const QString &sql);
    // Reads Keypad.GoodsID for a key; -1 is what the window stores for "no good". A missing row
    // reads as "<no row>", which toInt turns into 0, the same as a stored 0.
    int KeyGoods(int key);
    // Reads one column of a Settings row, "Value" by default, and returns "<NULL>" for a database
    // NULL so that it can be told apart from an empty text.
    QString Setting(const QString &name, const char *column = "Value");
    void OpenWindow();
    void ShowPage(QWidget *page);
    QWidget *Frame(int key);
    QLineEdit *Plu(int key);
    QComboBox *Names(int key);
    template <typename T> T *Find(QWidget *in, const char *name);
    void ChooseName(QComboBox *names, int row);
    void Reload();
};

// Account setup comes first, then the demonstration image is unpacked into the data folder, and
// the connection is only registered here, not opened, so nothing holds the file before the window
// starts.
void TestTerminalPages::init()
{
    InitAccount();
    PutProject(DemoProjectImageName(2), QStringLiteral("LumoraDesignIntegration"));
    // The Qt SQLite driver opens the file even though it is named Data.mdb.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(Check))
        .setDatabaseName(ProjectPath());
}

void TestTerminalPages::cleanup()
{
    // Messages are taken before the window is torn down, so any message raised during teardown is
    // not counted against the test.
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // The window and the connection are removed before the verification, because a failing QVERIFY
    // returns at once and would otherwise leave them for the next test.
    CleanupWindow();
    QSqlDatabase::database(QString::fromLatin1(Check), false).close();
    QSqlDatabase::removeDatabase(QString::fromLatin1(Check));
    // Any message the test did not take with TakeMessages counts as an unexpected dialog, and the
    // first one's text is reported.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
}

QString TestTerminalPages::ProjectPath() const
{
    return DataFolder(QStringLiteral("LumoraDesignIntegration")) + QStringLiteral("Data.mdb");
}

QSqlDatabase TestTerminalPages::Db()
{
    // The second argument defaults to true, so each call reopens the connection that OpenWindow
    // closed.
    return QSqlDatabase::database(QString::fromLatin1(Check)); // opens it when closed
}

void TestTerminalPages::Exec(const QString &sql)
{
    QSqlQuery q(Db());
    // The failure text carries the driver's error followed by the SQL, for example "no such table:
    // X: select ...".
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

QVariant TestTerminalPages::Query(const QString &sql)
{
    QSqlQuery q(Db());
    // Fails and empty results both give the same sentinel; callers compare against it or against
    // real values.
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

int TestTerminalPages::KeyGoods(int key)
{
    return Query(QStringLiteral("select GoodsID from Keypad where Key = %1").arg(key)).toInt();
}

QString TestTerminalPages::Setting(const QString &name, const char *column)
{
    const QVariant value = Query(QStringLiteral("select %1 from Settings where Name = '%2'")
                                     .arg(QString::fromLatin1(column), name));
    // A NULL Changed column is expected after a write that leaves it alone; "<NULL>" is what those
    // checks compare against.
    return value.isNull() ? QStringLiteral("<NULL>") : value.toString();
}

void TestTerminalPages::OpenWindow()
{
    // The window's start-up replaces the project file, so the test's connection must not be open
    // on the old file while that happens.
    QSqlDatabase::database(QString::fromLatin1(Check), false).close();
    StartWindow();
    m_form->show();
    // Waits until the window is really on screen, so widget visibility and painting checks that
    // follow make sense.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestTerminalPages::ShowPage(QWidget *page)
{
    // Switching tabs only schedules the show, so the check below polls until the page reports
    // itself visible.
    m_form->Pages()->setCurrentWidget(page);
    QTRY_VERIFY(page->isVisible());
}

template <typename T> T *TestTerminalPages::Find(QWidget *in, const char *name)
{
    // A null parent, as given by a failed Frame lookup, gives null instead of crashing in
    // findChild.
    T *widget = in ? in->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

QWidget *TestTerminalPages::Frame(int key)
{
    // Key frames are named KeyFrame1, KeyFrame2 and so on, for example KeyFrame35 for key 35.
    // findChild returns the first match under the keys sheet.
    return Find<QWidget>(m_form->SheetKeys(), qPrintable(QStringLiteral("KeyFrame%1").arg(key)));
}

QLineEdit *TestTerminalPages::Plu(int key)
{
    return Find<QLineEdit>(Frame(key), "EditPLU");
}

QComboBox *TestTerminalPages::Names(int key)
{
    return Find<QComboBox>(Frame(key), "ComboName");
}

// Picks a name the way the user does: open the list, click the entry.
void TestTerminalPages::ChooseName(QComboBox *names, int row)
{
    // The list is opened as a user would open it, so the window's own popup handling runs, not
    // just setCurrentIndex.
    names->showPopup();
    QAbstractItemView *list = names->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex entry = list->model()->index(row, 0);
    // Entries far down a long list are outside the viewport until scrolled to, and their
    // visualRect would not be clickable.
    list->scrollTo(entry);
    const QPoint at = list->visualRect(entry).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // Waits until the click has closed the popup, the point at which the choice has been handled.
    QTRY_VERIFY(!list->isVisible());
}

void TestTerminalPages::Reload()
{
    // The base class's Reload result must be 0 for the test to go on.
    QCOMPARE(WindowTestBase::Reload(), 0);
}

void TestTerminalPages::typedPluSelectsNameAndIsStored()
{
    const QString name5 =
        Query(QStringLiteral("select VisibleName from Goods where PLU = 5")).toString();
    // Guards the fixture: without a name for PLU 5 the later name comparison would pass vacuously
    // against an empty text.
    QVERIFY(!name5.isEmpty());
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QCOMPARE(Plu(3)->text(), QStringLiteral("3"));
    QCOMPARE(Names(3)->currentText(),
             Query(QStringLiteral("select VisibleName from Goods where PLU = 3")).toString());
    // Key 8 has no good in the demonstration project (goods sit on keys 1 to 7), so it starts with
    // an empty box and no name chosen.
    QCOMPARE(Plu(8)->text(), QString());
    QCOMPARE(Names(8)->currentIndex(), -1);

    Plu(8)->setFocus();
    // One typed digit is enough: the name and the stored Keypad row are checked at once, with no
    // wait.
    QTest::keyClicks(Plu(8), QStringLiteral("5"));
    QCOMPARE(Names(8)->currentText(), name5);
    QCOMPARE(KeyGoods(8), 5);

    // Deleting the digits stores "no good".
    QTest::keyClick(Plu(8), Qt::Key_Backspace);
    QCOMPARE(Plu(8)->text(), QString());
    QCOMPARE(Names(8)->currentIndex(), -1);
    QCOMPARE(KeyGoods(8), -1);

    // A PLU that names no good is stored as typed, with no name shown.
    QTest::keyClicks(Plu(8), QStringLiteral("999"));
    QCOMPARE(Names(8)->currentIndex(), -1);
    // 999 names no good, yet the typed number is what lands in Keypad.GoodsID.
    QCOMPARE(KeyGoods(8), 999);
}

void TestTerminalPages::keyIsWrittenOnce_data()
{
    // Each row picks one of the two ways of choosing good 5 for key 8, and both must give exactly
    // one update.
    QTest::addColumn<bool>("byName"); // else by a typed PLU
    QTest::newRow("PLU typed") << false;
    QTest::newRow("name picked") << true;
}

// One choice, one update of the key's row: each is a transaction of its own
// that waits for the disk.
void TestTerminalPages::keyIsWrittenOnce()
{
    QFETCH(bool, byName);
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    // The counting table and trigger are created after OpenWindow because start-up replaces the
    // file and would drop them. Exec reopens the test's connection on the new file.
    Exec(QStringLiteral("create table KeyWrites (Key integer, GoodsID integer)"));
    // Every UPDATE of Keypad appends "key:goods" to KeyWrites, so a second write of the same
    // choice would show up as an extra entry.
    Exec(QStringLiteral("create trigger count_key_writes after update on Keypad begin "
                        "insert into KeyWrites values (new.Key, new.GoodsID); end"));
    if (byName) {
        // Entry 4 is good 5 because the list holds the seven demonstration goods in table order.
        ChooseName(Names(8), 4); // good 5
    } else {
        Plu(8)->setFocus();
        QTest::keyClicks(Plu(8), QStringLiteral("5"));
    }
    QCOMPARE(KeyGoods(8), 5);
    // group_concat joins all logged writes with commas. One write gives "8:5", and two would give
    // "8:5,8:5".
    QCOMPARE(Query(QStringLiteral("select group_concat(Key || ':' || GoodsID) from KeyWrites")),
             QVariant(QStringLiteral("8:5")));
}

// The write of the key waits for the disk; the name the digit found is on
// screen before it starts.
void TestTerminalPages::typedPluNameIsPaintedBeforeTheWrite()
{
    const QString name5 =
        Query(QStringLiteral("select VisibleName from Goods where PLU = 5")).toString();
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    // Key 1, at the top of the list: on screen, so painting it paints.
    QComboBox *names = Names(1);
    // Painting only reaches the watcher when part of the combo is on screen, so the test waits for
    // a visible region first.
    QTRY_VERIFY(!names->visibleRegion().isEmpty());
    const int before = KeyGoods(1);
    // The key must hold something other than 5, or reading it at the first paint could not tell a
    // finished write from an unstarted one.
    QVERIFY(before != 5);
    // -2 means "not yet painted with the new name". It cannot be confused with a stored -1 or a
    // stored good.
    int storedAtFirstPaint = -2;
    PaintWatcher watcher([&] {
        // Only the first paint that shows good 5's name records the stored value, and later paints
        // leave it unchanged.
        if (storedAtFirstPaint == -2 && names->currentText() == name5)
            storedAtFirstPaint = KeyGoods(1);
    });
    names->installEventFilter(&watcher);
    Plu(1)->setFocus();
    // Selecting all makes the typed "5" replace the existing digits instead of being appended to
    // them.
    Plu(1)->selectAll();
    QTest::keyClicks(Plu(1), QStringLiteral("5"));
    // The filter is removed before the watcher goes out of scope, so no later paint calls a
    // callback whose captures are gone.
    names->removeEventFilter(&watcher);
    // The Keypad row still held the old good when the new name was first drawn, which shows the
    // name was painted before the write.
    QCOMPARE(storedAtFirstPaint, before);
    QCOMPARE(KeyGoods(1), 5);
}

void TestTerminalPages::typedKeysOtherThanDigitsAreDropped()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QLineEdit *box = Plu(8);
    box->setFocus();
    // Letters, the dash, the blank and the comma are all rejected, so "1a-2 ,3" leaves only "123".
    QTest::keyClicks(box, QStringLiteral("1a-2 ,3"));
    QCOMPARE(box->text(), QStringLiteral("123"));
    QTest::keyClicks(box, QStringLiteral("4567"));
    // Of "4567" only the 4, 5 and 6 fit, so the box reads "123456" and the 7 is dropped.
    QCOMPARE(box->text(), QStringLiteral("123456")); // six characters at most
    QCOMPARE(KeyGoods(8), 123456);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete); // editing keys still work
    // Home then Delete removes the leading 1, and the shortened number is stored again at once.
    QCOMPARE(box->text(), QStringLiteral("23456"));
    QCOMPARE(KeyGoods(8), 23456);
}

void TestTerminalPages::typedZeroIsStoredWithoutName()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QLineEdit *box = Plu(2);
    // Selecting all makes "0" replace the 2 that key 2 starts with.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0"));
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(Names(2)->currentIndex(), -1);
    // Zero is stored as 0, unlike an empty box, which stores -1. No good has PLU 0, so no name is
    // chosen.
    QCOMPARE(KeyGoods(2), 0);
}

void TestTerminalPages::sharedNameGivesFirstGood()
{
    // Good 20 carries the name of good 2 and stands after it in the table.
    Exec(QStringLiteral("insert into Goods (ID, Code, PLU, VisibleName, Name, Price) "
                        "select 20, '20', 20, VisibleName, Name, Price from Goods where PLU = 2"));
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QComboBox *names = Names(8);
    // Eight entries: the seven demonstration goods plus good 20, which comes last.
    QCOMPARE(names->count(), 8);
    QCOMPARE(names->itemText(7), names->itemText(1));
    // Entry 7 carries the same text as entry 1, and the choice resolves by that name to the first
    // good that has it, which is good 2.
    ChooseName(names, 7); // the entry of good 20
    QCOMPARE(Plu(8)->text(), QStringLiteral("2"));
    QCOMPARE(KeyGoods(8), 2);
    // The combo then moves to entry 1, the one the chosen name resolves to.
    QCOMPARE(names->currentIndex(), 1);

    // A later choice on the same key works as usual: entry 4 is good 5.
    ChooseName(names, 4);
    QCOMPARE(Plu(8)->text(), QStringLiteral("5"));
    QCOMPARE(KeyGoods(8), 5);
}

// A popup-style list (the usual look of a read-only combo box) counts and
// measures every name before it shows: seconds with a large catalogue.
void TestTerminalPages::nameListDropsDownWithoutMeasuring()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QComboBox *names = Names(3);
    QStyleOptionComboBox option;
    option.initFrom(names);
    option.editable = false;
    // This is a precondition of the test: unless the application style would pop up a read-only
    // combo, the next check proves nothing.
    QVERIFY2(QApplication::style()->styleHint(QStyle::SH_ComboBox_Popup, &option, nullptr) != 0,
             "the window's own style pops read-only lists up; this check needs it to");
    // A style hint of 0 from the combo's own style means it drops down as a plain list instead of
    // popping up.
    QCOMPARE(names->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, names), 0);
    QVERIFY(names->count() > 1);
    names->showPopup();
    // The list is checked straight after showPopup, without polling, so opening must not wait on
    // any measuring pass.
    QVERIFY(names->view()->isVisible());
    names->hidePopup();
}

void TestTerminalPages::typedLettersChooseFirstNameBeginningWithThem_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("pointerEntered");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("plu");
    // Demonstration names in table order: Колбаса, Сыр, Филе, Сёмга, Окорок, Конфеты, Печенье.
    QTest::newRow("closed, one letter, either case") << false << false << QStringLiteral("с") << 2;
    QTest::newRow("closed, letters narrow the match")
        << false << false << QStringLiteral("Сё") << 4;
    // "кон" passes over "Колбаса", which shares only "ко", and chooses "Конфеты" (PLU 6).
    QTest::newRow("closed, three letters") << false << false << QStringLiteral("кон") << 6;
    QTest::newRow("closed after the pointer was there")
        << false << true << QStringLiteral("п") << 7;
    QTest::newRow("open list, then Enter") << true << true << QStringLiteral("фи") << 3;
    // No demonstration name begins with "я", so nothing is chosen, the PLU box stays empty and -1
    // is stored.
    QTest::newRow("no name begins so") << false << false << QStringLiteral("я") << -1;
}

// The list is choice only: letters typed on it choose the first name that
// begins with them (the catalogue's names, not a narrowed list).
void TestTerminalPages::typedLettersChooseFirstNameBeginningWithThem()
{
    QFETCH(bool, open);
    QFETCH(bool, pointerEntered);
    QFETCH(QString, typed);
    QFETCH(int, plu);
    // All letters of one test fall within one search, however slow the machine.
    const int interval = QApplication::keyboardInputInterval();
    // The combo's letter search restarts once the keyboard input interval passes between keys. Ten
    // minutes keeps all letters of a row in one search.
    QApplication::setKeyboardInputInterval(600000);
    const auto restore =
        qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QComboBox *names = Names(8);
    // Key 8 starts with no name, so whatever is chosen here comes from the typed letters.
    QCOMPARE(names->currentIndex(), -1);
    if (pointerEntered) {
        // A synthetic enter event marks the pointer as having been over the names, the state that
        // pointerOverNamesLeavesChoiceToOpenList shows changes how Down behaves.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(names, &enter);
    }
    names->setFocus();
    if (open) {
        names->showPopup();
        QTRY_VERIFY(names->view()->isVisible());
    }
    // With the list open the letters go to its view, the widget that has the keyboard then.
    // Otherwise they go to the closed combo.
    QWidget *target = open ? static_cast<QWidget *>(names->view()) : names;
    for (QChar letter : typed) {
        // Key events that carry the text: QTest's clicks know ASCII only.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(target, &release);
    }
    if (open) {
        // With the list open the letters only move the highlight, so Return commits the entry and
        // closes the list.
        QTest::keyClick(names->view(), Qt::Key_Return);
        QTRY_VERIFY(!names->view()->isVisible());
    }

    // For a match the box shows the chosen good's PLU, and with no match it stays empty.
    QCOMPARE(Plu(8)->text(), plu > 0 ? QString::number(plu) : QString());
    QCOMPARE(KeyGoods(8), plu);
    // The name on the combo is compared with the database name of the expected PLU, not with the
    // typed letters.
    if (plu > 0)
        QCOMPARE(names->currentText(),
                 Query(QStringLiteral("select VisibleName from Goods where PLU = %1").arg(plu))
                     .toString());
    else
        QCOMPARE(names->currentIndex(), -1);
}

void TestTerminalPages::pointerOverNamesLeavesChoiceToOpenList()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QComboBox *names = Names(3);
    // Focus starts on key 3's PLU box, so the move checked next is caused by the enter event
    // alone.
    Plu(3)->setFocus();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The pointer entering the combo is simulated with a sent enter event at (5, 5).
    QApplication::sendEvent(names, &enter);
    // The focus goes to the row's number, so a wheel turn cannot change the name.
    QCOMPARE(m_form->focusWidget(), Find<QWidget>(Frame(3), "LabelPanel2"));

    // Down then opens the list instead of stepping to the next name.
    names->setFocus();
    // The pointer has been over this combo, so Down opens the list.
    QTest::keyClick(names, Qt::Key_Down);
    QTRY_VERIFY(names->view()->isVisible());
    // Entry 2 is good 3, still the current one: opening the list did not step to good 4.
    QCOMPARE(names->currentIndex(), 2);
    names->hidePopup();
    // Closing the list without a choice leaves key 3's good as it was.
    QCOMPARE(KeyGoods(3), 3);

    // Without the pointer having been there, Down steps as usual.
    QComboBox *other = Names(5);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Down);
    QVERIFY(!other->view()->isVisible());
    // Key 5's combo, which the pointer never entered, steps from good 5 to good 6, and the box and
    // the Keypad row follow.
    QCOMPARE(Plu(5)->text(), QStringLiteral("6"));
    QCOMPARE(KeyGoods(5), 6);
}

void TestTerminalPages::largeKeyboardNumbering()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    // Clicking the radio button switches the page to the 64-key keyboard, whose frames include key
    // 35.
    QTest::mouseClick(Find<QRadioButton>(m_form->SheetKeys(), "RadioKeys64"), Qt::LeftButton);
    QWidget *frame = Frame(35);
    QVERIFY(frame);
    // Key 35 shows its two digits in two labels, "3" then "5".
    QCOMPARE(Find<QLabel>(frame, "LabelPanel1")->text(), QStringLiteral("3"));
    QCOMPARE(Find<QLabel>(frame, "LabelPanel2")->text(), QStringLiteral("5"));
    QVERIFY(Find<QLabel>(frame, "LabelPanel1")->isVisible());
    // On key 3's frame the first digit label is hidden, so only the single digit shows.
    QVERIFY(!Find<QLabel>(Frame(3), "LabelPanel1")->isVisibleTo(Frame(3)));

    // The typed number is stored under key 35. Key 53, which has the same digits reversed, stays
    // without a good (-1).
    QTest::keyClicks(Plu(35), QStringLiteral("4"));
    QCOMPARE(KeyGoods(35), 4);
    QCOMPARE(KeyGoods(53), -1);
    QCOMPARE(KeyGoods(3), 3); // the 8-key keyboard's key 3 is another key
}

void TestTerminalPages::switchingKeyboardsKeepsBothAssignments()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    auto *box8 = Find<QScrollArea>(m_form->SheetKeys(), "ScrollBox8Keys");
    auto *box64 = Find<QScrollArea>(m_form->SheetKeys(), "ScrollBox64Keys");
    // The 8-key box starts shown and the 64-key box hidden.
    QVERIFY(box8->isVisible());
    QVERIFY(!box64->isVisible());
    QTest::keyClicks(Plu(8), QStringLiteral("6"));

    QTest::mouseClick(Find<QRadioButton>(m_form->SheetKeys(), "RadioKeys64"), Qt::LeftButton);
    QVERIFY(box64->isVisible());
    QVERIFY(!box8->isVisible());
    // Switching writes both settings rows, but only Option64GoodsKeys has its Changed column set
    // to 1, while KeysQuantity's Changed stays NULL.
    QCOMPARE(Setting(QStringLiteral("KeysQuantity")), QStringLiteral("64"));
    QCOMPARE(Setting(QStringLiteral("Option64GoodsKeys")), QStringLiteral("1"));
    QCOMPARE(Setting(QStringLiteral("Option64GoodsKeys"), "Changed"), QStringLiteral("1"));
    QCOMPARE(Setting(QStringLiteral("KeysQuantity"), "Changed"), QStringLiteral("<NULL>"));
    // Key 11 is assigned while the 64-key keyboard is shown.
    QTest::keyClicks(Plu(11), QStringLiteral("7"));

    QTest::mouseClick(Find<QRadioButton>(m_form->SheetKeys(), "RadioKeys8"), Qt::LeftButton);
    QVERIFY(box8->isVisible());
    QVERIFY(!box64->isVisible());
    // Switching back writes 8 and 0, the reverse of the values written by the switch to 64 keys.
    QCOMPARE(Setting(QStringLiteral("KeysQuantity")), QStringLiteral("8"));
    QCOMPARE(Setting(QStringLiteral("Option64GoodsKeys")), QStringLiteral("0"));
    // The key 8 set earlier and the demonstration key 1 are shown again.
    QCOMPARE(Plu(8)->text(), QStringLiteral("6"));
    QCOMPARE(Plu(1)->text(), QStringLiteral("1"));
    QCOMPARE(KeyGoods(8), 6);
    // Neither keyboard's assignment overwrote the other's: both Keypad rows survive the two
    // switches.
    QCOMPARE(KeyGoods(11), 7);

    // A reload shows both keyboards' keys again.
    Reload();
    // Once the window is reloaded from the project, both boxes still show their goods, and the
    // 8-key box is the one shown.
    QCOMPARE(Plu(8)->text(), QStringLiteral("6"));
    QCOMPARE(Plu(11)->text(), QStringLiteral("7"));
    QVERIFY(box8->isVisible());
}

void TestTerminalPages::unknownQuantityShowsEightKeys()
{
    // Set before the window opens, so the first load reads 64.
    Exec(QStringLiteral("update Settings set Value = '64' where Name = 'KeysQuantity'"));
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QVERIFY(Find<QRadioButton>(m_form->SheetKeys(), "RadioKeys64")->isChecked());
    QVERIFY(Find<QScrollArea>(m_form->SheetKeys(), "ScrollBox64Keys")->isVisible());

    // 16 is neither 8 nor 64, so the reload must fall back to the 8-key keyboard.
    Exec(QStringLiteral("update Settings set Value = '16' where Name = 'KeysQuantity'"));
    Reload();
    QVERIFY(Find<QRadioButton>(m_form->SheetKeys(), "RadioKeys8")->isChecked());
    QVERIFY(Find<QScrollArea>(m_form->SheetKeys(), "ScrollBox8Keys")->isVisible());
    QVERIFY(!Find<QScrollArea>(m_form->SheetKeys(), "ScrollBox64Keys")->isVisible());
    // The changed choice is stored as a click on "8 товаров" would store it.
    QCOMPARE(Setting(QStringLiteral("KeysQuantity")), QStringLiteral("8"));
    QCOMPARE(Setting(QStringLiteral("Option64GoodsKeys")), QStringLiteral("0"));
}

void TestTerminalPages::keysFollowGoodsWrites_data()
{
    QTest::addColumn<QString>("action");
    // Entries are listed in the names combo's order.
    QTest::addColumn<QString>("names");  // the name list, "|" between entries
    // Comma separated. An empty field is an empty box, as key 8 in "1,2,3,4,5,6,7,".
    QTest::addColumn<QString>("keys");   // PLU boxes of keys 1 to 8
    // Comma separated, with -1 for a key without a good.
    QTest::addColumn<QString>("stored"); // Keypad.GoodsID of keys 1 to 8
    const QString demo =
        QString::fromUtf8("Колбаса варёная Докторская|Сыр Российский|Филе куриное охлаждённое|"
                          "Сёмга слабосолёная|Окорок копчёно-варёный|Конфеты шоколадные «Белочка»|"
                          "Печенье овсяное");
    // The new good with PLU 50 comes last in the list, and key 8, given 50, keeps it.
    QTest::newRow("save new") << "new" << demo + QString::fromUtf8("|Новинка") << "1,2,3,4,5,6,7,50"
                              << "1,2,3,4,5,6,7,50";
    // Only good 3's name changes, so every box keeps its PLU and key 8, given nothing, stores -1.
    QTest::newRow("save changed name")
        << "rename"
        << QString(demo).replace(QString::fromUtf8("Филе куриное охлаждённое"),
                                 QString::fromUtf8("Филе новое"))
        << "1,2,3,4,5,6,7,"
        << "1,2,3,4,5,6,7,-1";
    // Good 3 is good 30 now: key 3's good is gone.
    QTest::newRow("save changed PLU")
        << "renumber"
        << QString::fromUtf8(
               "Колбаса варёная Докторская|Сыр Российский|"
               "Сёмга слабосолёная|Окорок копчёно-варёный|Конфеты шоколадные «Белочка»|"
               "Печенье овсяное|Филе куриное охлаждённое")
        << "1,2,,4,5,6,7,30"
        << "1,2,-1,4,5,6,7,30";
    // The good with ID 4 (Сёмга) is deleted, so key 4 is cleared to -1 along with the empty key 8.
    QTest::newRow("delete")
        << "delete"
        << QString::fromUtf8("Колбаса варёная Докторская|Сыр Российский|Филе куриное охлаждённое|"
                             "Окорок копчёно-варёный|Конфеты шоколадные «Белочка»|Печенье овсяное")
        << "1,2,3,,5,6,7,"
        << "1,2,3,-1,5,6,7,-1";
    // The goods are replaced by PLUs 1 and 9. Key 1 keeps PLU 1 (now Хлеб), keys 2 to 7 lose
    // theirs, and key 8 is given 9.
    QTest::newRow("import") << "import" << QString::fromUtf8("Хлеб|Сыр плавленый") << "1,,,,,,,9"
                            << "1,-1,-1,-1,-1,-1,-1,9";
}

// After each write the key rows (their name list, the PLU boxes, the names
// the boxes select, the stored keys) follow the goods, served from memory.
// Key 8 is given a PLU only the write makes (or none).
void TestTerminalPages::keysFollowGoodsWrites()
{
    QFETCH(QString, action);
    QFETCH(QString, names);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    // The store works on the window's own database connection and its goods in memory, the ones
    // the keys page reads.
    GoodsStore store(m_form->ProjectDatabase(), m_form->Goods(), QLatin1Char(','));
    GoodsSaveRequest request;
    // Every save in this test carries the same price text.
    request.boxes.price = QStringLiteral("1,00");
    QString error;
    if (action == QLatin1String("new")) {
        request.boxes.plu = QStringLiteral("50");
        request.boxes.nameLines = {QString::fromUtf8("Новинка")};
        // A save is enough here: the test only needs it not to be refused.
        QVERIFY(!store.Save(request).refused);
    } else if (action == QLatin1String("rename") || action == QLatin1String("renumber")) {
        // Editing good 3: the edited ID and the PLU it had before the edit tell the store which
        // row to change.
        request.mode = GoodsPanelMode::Edit;
        request.editedId = 3;
        request.pluBeforeEdit = 3;
        const bool rename = action == QLatin1String("rename");
        request.boxes.plu = rename ? QStringLiteral("3") : QStringLiteral("30");
        request.boxes.nameLines = {rename ? QString::fromUtf8("Филе новое")
                                          : QString::fromUtf8("Филе куриное охлаждённое")};
        QVERIFY(!store.Save(request).refused);
    } else if (action == QLatin1String("delete")) {
        // Deletes by ID. The error text is filled on failure and shown by the check.
        QVERIFY2(store.Delete({4}, &error), qPrintable(error));
    } else {
        // The import's write, then the goods read again as the import does.
        QSqlQuery replace(m_form->ProjectDatabase());
        // The window's connection is used so the write happens where an import's write would
        // happen. Delete then insert leaves only these two goods.
        QVERIFY(replace.exec(QStringLiteral("delete from Goods")));
        QVERIFY(replace.exec(QString::fromUtf8(
            "insert into Goods (ID, PLU, Code, VisibleName, Name, Price) values "
            "(1, 1, '1', 'Хлеб', 'Хлеб', '1,00'), (9, 9, '9', 'Сыр плавленый', 'Сыр плавленый', "
            "'2,00')")));
        // Reloads the goods in memory from the table, as the import does after writing.
        QVERIFY2(m_form->Goods().Load(m_form->ProjectDatabase(), &error), qPrintable(error));
    }
    // Key 8 is set to the PLU the write made, as a user would type it.
    if (action == QLatin1String("new") || action == QLatin1String("renumber")
        || action == QLatin1String("import"))
        Plu(8)->setText(keys.section(QLatin1Char(','), 7, 7));
    // The rebuild is what brings the name lists, boxes, chosen names and Keypad rows in line with
    // the goods checked below.
    m_form->BuildQuickCallKeys(); // what the goods page calls after each write

    QStringList listed;
    // Key 1's list stands for all keys' lists, and its entries are joined with "|" to match the
    // data column.
    for (int row = 0; row < Names(1)->count(); ++row)
        listed << Names(1)->itemText(row);
    QCOMPARE(listed.join(QLatin1Char('|')), names);
    QStringList boxes, keypad;
    for (int key = 1; key <= 8; ++key) {
        boxes << Plu(key)->text();
        keypad << QString::number(KeyGoods(key));
        const QString plu = Plu(key)->text();
        // An empty box must leave its name combo with no entry chosen.
        if (plu.isEmpty()) {
            QCOMPARE(Names(key)->currentIndex(), -1);
            continue;
        }
        // The expected name comes from the goods in memory, looked up by the PLU shown in the box.
        const GoodsViewRow *good = m_form->Goods().FindPlu(plu.toLongLong());
        QVERIFY(good);
        QCOMPARE(Names(key)->currentText(), good->visibleName);
    }
    QCOMPARE(boxes.join(QLatin1Char(',')), keys);
    QCOMPARE(keypad.join(QLatin1Char(',')), stored);
}

void TestTerminalPages::rebuildClearsKeysOfDeletedGoods()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    // Key 4 holds good 4 before the delete.
    QCOMPARE(Plu(4)->text(), QStringLiteral("4"));
    // Deleted as the goods page deletes: the table, then the goods in memory.
    const QList<qint64> doomed{m_form->Goods().FindPlu(4)->id};
    Exec(QStringLiteral("delete from Goods where PLU = 4"));
    m_form->Goods().Remove(doomed);
    m_form->BuildQuickCallKeys();
    QCOMPARE(Plu(4)->text(), QString());
    QCOMPARE(Names(4)->currentIndex(), -1);
    // Six names are left out of the seven.
    QCOMPARE(Names(4)->count(), 6);
    QCOMPARE(KeyGoods(4), -1);
    // Key 5, whose good was not deleted, keeps both its stored good and its box.
    QCOMPARE(KeyGoods(5), 5);
    QCOMPARE(Plu(5)->text(), QStringLiteral("5"));
    // The rebuild leaves the 8-key keyboard on screen.
    QVERIFY(Find<QScrollArea>(m_form->SheetKeys(), "ScrollBox8Keys")->isVisible());
}

void TestTerminalPages::rebuildKeepsKeysOfUnlistedGoods()
{
    // A key of a good that exists only further down the table than the list
    // reaches still shows its PLU.
    Exec(QStringLiteral("update Keypad set GoodsID = 77 where Key = 8"));
    Exec(QStringLiteral("insert into Goods (ID, Code, PLU, VisibleName, Name, Price) "
                        "values (77, '77', 77, 'Новый товар', 'Новый товар', '10,00')"));
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    // Key 8 shows good 77's PLU and name from the first start, with no rebuild needed.
    QCOMPARE(Plu(8)->text(), QStringLiteral("77"));
    QCOMPARE(Names(8)->currentText(), QStringLiteral("Новый товар"));
    QCOMPARE(KeyGoods(8), 77);
}

void TestTerminalPages::refusedWriteIsReportedOnce()
{
    OpenWindow();
    ShowPage(m_form->SheetKeys());
    QSqlQuery refuse(m_form->ProjectDatabase());
    QVERIFY(refuse.exec(QStringLiteral("pragma query_only = 1")));

    // One typed digit makes exactly one refused write, and it is reported exactly once.
    QTest::keyClicks(Plu(8), QStringLiteral("5"));
    QList<Dialogs::MessageRecord> messages = TakeMessages();
    // The one message must be an error box with the caption shown, and its text must not be empty.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages[0].icon, Dialogs::Icon::Error);
    QVERIFY(!messages[0].text.isEmpty());

    // A rebuild that would rewrite every key says so once.
    Exec(QStringLiteral("delete from Goods"));
    // Every good shown in memory is removed, so the rebuild empties every key, and each of those
    // keys would need a write.
    m_form->Goods().Remove(m_form->Goods().ShownIds());
    m_form->BuildQuickCallKeys();
    // Many refused writes in one rebuild still give a single message.
    QCOMPARE(TakeMessages().size(), 1);
    // Key 1's row still holds good 1 because the rebuild's writes were refused.
    QCOMPARE(KeyGoods(1), 1);

    QVERIFY(refuse.exec(QStringLiteral("pragma query_only = 0")));
    // With every box already empty, the rebuild has no changes, and so no writes and no messages.
    m_form->BuildQuickCallKeys(); // boxes are empty now: nothing left to write
    QCOMPARE(TakeMessages().size(), 0);
}

void TestTerminalPages::tradeDisplayShowsFreePrice()
{
    OpenWindow();
    QWidget *page = m_form->SheetSettings();
    ShowPage(page);
    QWidget *freePrice = Find<QWidget>(page, "PanelOptionFreePrice");
    // The demonstration project starts with the industrial display, which hides the free price
    // panel.
    QVERIFY(Find<QRadioButton>(page, "RadioPromIndication")->isChecked());
    QVERIFY(!freePrice->isVisible());

    QTest::mouseClick(Find<QRadioButton>(page, "RadioTradeIndication"), Qt::LeftButton);
    QVERIFY(freePrice->isVisible());
    // Choosing the trade display writes 11 and marks the row Changed. Free price is left alone, so
    // its Changed stays NULL.
    QCOMPARE(Setting(QStringLiteral("SettingsOperation")), QStringLiteral("11"));
    QCOMPARE(Setting(QStringLiteral("SettingsOperation"), "Changed"), QStringLiteral("1"));
    QCOMPARE(Setting(QStringLiteral("OptionFreePrice"), "Changed"), QStringLiteral("<NULL>"));

    // The other pairs write their own rows.
    const struct
    {
        const char *button;
        const char *setting;
        const char *value;
    } clicks[] = {{"RadioOptionPackingOn", "OptionPacking", "1"},
                  {"RadioOptionAutoResetOn", "OptionAutoResetGoods", "1"},
                  {"RadioOptionFreePriceOn", "OptionFreePrice", "1"},
                  {"RadioOptionPackingOff", "OptionPacking", "0"}};
    // Each On/Off pair writes 1 or 0 to its own row and sets Changed there. The last entry shows
    // that Off writes 0 after On wrote 1.
    for (const auto &click : clicks) {
        QTest::mouseClick(Find<QRadioButton>(page, click.button), Qt::LeftButton);
        QCOMPARE(Setting(QString::fromLatin1(click.setting)), QString::fromLatin1(click.value));
        QCOMPARE(Setting(QString::fromLatin1(click.setting), "Changed"), QStringLiteral("1"));
    }
}

void TestTerminalPages::industrialDisplayKeepsFreePrice()
{
    // With both rows set before the window opens, the first load shows the trade display with free
    // price on.
    Exec(QStringLiteral("update Settings set Value = '11' where Name = 'SettingsOperation'"));
    Exec(QStringLiteral("update Settings set Value = '1' where Name = 'OptionFreePrice'"));
    OpenWindow();
    QWidget *page = m_form->SheetSettings();
    ShowPage(page);
    QVERIFY(Find<QRadioButton>(page, "RadioTradeIndication")->isChecked());
    QVERIFY(Find<QRadioButton>(page, "RadioOptionFreePriceOn")->isChecked());
    QVERIFY(Find<QWidget>(page, "PanelOptionFreePrice")->isVisible());

    QTest::mouseClick(Find<QRadioButton>(page, "RadioPromIndication"), Qt::LeftButton);
    QVERIFY(!Find<QWidget>(page, "PanelOptionFreePrice")->isVisible());
    // The industrial display writes 10 and hides the panel, but OptionFreePrice keeps its 1.
    QCOMPARE(Setting(QStringLiteral("SettingsOperation")), QStringLiteral("10"));
    QCOMPARE(Setting(QStringLiteral("OptionFreePrice")), QStringLiteral("1"));
}

void TestTerminalPages::nullOptionShowsOff()
{
    Exec(QStringLiteral("update Settings set Value = '1' where Name = 'OptionPacking'"));
    OpenWindow();
    QWidget *page = m_form->SheetSettings();
    // The page is not shown first: isChecked does not depend on the page being visible.
    QVERIFY(Find<QRadioButton>(page, "RadioOptionPackingOn")->isChecked());

    // Clearing both Value and Changed makes the changed Changed column below come from the
    // window's own write.
    Exec(QStringLiteral(
        "update Settings set Value = NULL, Changed = NULL where Name = 'OptionPacking'"));
    Reload();
    QVERIFY(Find<QRadioButton>(page, "RadioOptionPackingOff")->isChecked());
    // The choice moved, so it is stored as the click would store it.
    QCOMPARE(Setting(QStringLiteral("OptionPacking")), QStringLiteral("0"));
    QCOMPARE(Setting(QStringLiteral("OptionPacking"), "Changed"), QStringLiteral("1"));
}

void TestTerminalPages::loadAfterOtherProjectRewritesChangedChoice()
{
    OpenWindow();
    QWidget *page = m_form->SheetSettings();
    QVERIFY(Find<QRadioButton>(page, "RadioPromIndication")->isChecked());
    // The demonstration project starts with the industrial display and a NULL Changed, so nothing
    // has been written for this row yet.
    QCOMPARE(Setting(QStringLiteral("SettingsOperation"), "Changed"), QStringLiteral("<NULL>"));

    // The value changes under the open window, and the reload then moves the choice from
    // industrial to trade.
    Exec(QStringLiteral("update Settings set Value = '11' where Name = 'SettingsOperation'"));
    Reload();
    ShowPage(page);
    QVERIFY(Find<QRadioButton>(page, "RadioTradeIndication")->isChecked());
    QVERIFY(Find<QWidget>(page, "PanelOptionFreePrice")->isVisible());
    QCOMPARE(Setting(QStringLiteral("SettingsOperation")), QStringLiteral("11"));
    // Because the choice moved, the reload rewrites the row with Changed set to 1, as a click
    // would.
    QCOMPARE(Setting(QStringLiteral("SettingsOperation"), "Changed"), QStringLiteral("1"));

    // "12" counts as the trade display; the choice does not move, nothing is rewritten.
    Exec(QStringLiteral(
        "update Settings set Value = '12', Changed = 0 where Name = 'SettingsOperation'"));
    Reload();
    QVERIFY(Find<QRadioButton>(page, "RadioTradeIndication")->isChecked());
    QCOMPARE(Setting(QStringLiteral("SettingsOperation")), QStringLiteral("12"));
    // Both the 12 and the 0 survive the reload, which shows nothing was written.
    QCOMPARE(Setting(QStringLiteral("SettingsOperation"), "Changed"), QStringLiteral("0"));
}

void TestTerminalPages::optionWithoutRowIsNotWritten()
{
    // The row is removed before the window opens, so the load finds no SettingsOperation row.
    Exec(QStringLiteral("delete from Settings where Name = 'SettingsOperation'"));
    OpenWindow();
    QWidget *page = m_form->SheetSettings();
    ShowPage(page);
    const QVariant rows = Query(QStringLiteral("select count(*) from Settings"));
    // The click is handled, but without the row the page neither inserts one nor shows the free
    // price panel.
    QTest::mouseClick(Find<QRadioButton>(page, "RadioTradeIndication"), Qt::LeftButton);
    QVERIFY(!Find<QWidget>(page, "PanelOptionFreePrice")->isVisible());
    // The row count is compared as QVariants, so both the count and its type must match.
    QCOMPARE(Query(QStringLiteral("select count(*) from Settings")), rows);
}

// The texts the user reads, blanks included (the packing text has two after
// "печатается", the captions start with three).
void TestTerminalPages::settingsTexts()
{
    OpenWindow();
    QWidget *page = m_form->SheetSettings();
    QStringList texts;
    // The texts of every label on the page are gathered, and each expected text must equal one of
    // them exactly.
    for (const QLabel *label : page->findChildren<QLabel *>())
        texts << label->text();
    // Each expected text is checked separately, and QVERIFY2 names the one that is missing.
    for (const char *text :
         {"Настройка режима работы терминала", "   Тип индикации", "   Опция \"Фасовка\"",
          "   Опция \"Автосброс товара\"", "   Опция \"Продажа по свободной цене\"",
          "При включенной опции \"Фасовка\" этикетка печатается  автоматически сразу после "
          "взвешивания. "
          "При отключенной опции печать этикетки осуществляется нажатием на весах кнопки "
          "\"Регистрация\".",
          "При включенной опции \"Автосброс товара\", после печати этикетки выбранный на весах "
          "товар "
          "сбрасывается.",
          "Опция позволяет оператору (продавцу) установить/изменить цену товара после его вызова. "
          "Установка цены осуществляется кнопками цифровой клавиатуры."})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    // Radio and push button texts are not labels, so they are checked one by one.
    QCOMPARE(Find<QRadioButton>(page, "RadioPromIndication")->text(),
             QStringLiteral("Промышленная"));
    QCOMPARE(Find<QRadioButton>(page, "RadioTradeIndication")->text(), QStringLiteral("Торговая"));
    QCOMPARE(Find<QRadioButton>(page, "RadioOptionAutoResetOn")->text(),
             QStringLiteral("Включена"));
    QCOMPARE(Find<QPushButton>(page, "ButtonHelpSettings")->text(), QStringLiteral("Справка"));
    // The 64-key radio button is on the keys sheet, and its caption is checked here with the rest
    // of the user's texts.
    QCOMPARE(Find<QRadioButton>(m_form->SheetKeys(), "RadioKeys64")->text(),
             QStringLiteral("64 товара"));
}

void TestTerminalPages::scaleLanguageShownAndChosen_data()
{
    // The ini value is written before the window starts, so the first load shows it.
    QTest::addColumn<QString>("stored"); // "LCID" of "Vagora.ini" at start
    QTest::addColumn<QString>("shown");
    // 11 entries normally. A stored value with no table of its own adds a twelfth entry that shows
    // it.
    QTest::addColumn<int>("offered"); // entries of the box at start
    QTest::addColumn<QString>("picked");
    // Written back to the ini file, and read as a hexadecimal number when compared with
    // ActiveLCID, as in "43F" read as 0x43F, which is 1087.
    QTest::addColumn<QString>("written");
    // The field names of the previews are Cyrillic: drawn in Russian, blank in
    // the Latin and Latvian code pages.
    QTest::newRow("Russian to English") << "419"
                                        << "Русский" << 11 << "English"
                                        << "409";
    QTest::newRow("Latvian to Russian") << "426"
                                        << "Latviešu" << 11 << "Русский"
                                        << "419";
    // A language without a table of its own is shown as it is until replaced
    // (it has no font folder either: the drawing error is shown once).
    QTest::newRow("German to Kazakh") << "407"
                                      << "407 (как Русский)" << 12 << "Қазақ"
                                      << "43F";
}

void TestTerminalPages::scaleLanguageShownAndChosen()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, offered);
    QFETCH(QString, picked);
    QFETCH(QString, written);
    const QString iniPath =
        DataFolder(QStringLiteral("LumoraDesignIntegration")) + QStringLiteral("Vagora.ini");
    // The temporary QSettings writes the file when it is destroyed at the end of this statement,
    // before the window reads it.
    QSettings(iniPath, QSettings::IniFormat).setValue(QStringLiteral("Settings/LCID"), stored);
    OpenWindow();
    ShowPage(m_form->SheetLabels());
    auto *preview = Find<QLabel>(m_form->SheetLabels(), "ImageMainLabel");
    QVERIFY(preview);
    // The first picture of the preview is kept, to compare with the picture drawn after each
    // change of language.
    const QImage before = preview->pixmap().toImage();
    // Only the German row has no table or font folder of its own. The drawing error it causes is
    // taken here, so cleanup does not count it.
    const bool supported = stored != QLatin1String("407");
    if (!supported)
        QCOMPARE(TakeMessages().size(), 1);

    ShowPage(m_form->SheetSettings());
    auto *combo = Find<QComboBox>(m_form->SheetSettings(), "ComboScaleLanguage");
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(combo->count(), offered);
    // setCurrentIndex alone does not emit activated, the signal a user's choice sends, so the
    // lambda emits it itself.
    const auto pick = [combo](const QString &text) {
        combo->setCurrentIndex(combo->findText(text));
        // findText returns -1 for a text that is not offered, and this check catches it.
        QVERIFY(combo->currentIndex() >= 0);
        emit combo->activated(combo->currentIndex());
    };
    pick(picked);

    // In effect at once, and for the next start.
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("Settings/LCID")),
             QVariant(written));
    // The written text is read as hexadecimal, so "409" must equal 0x409, which is 1033.
    QCOMPARE(ActiveLCID(), written.toUInt(nullptr, 16));
    // The language folder in the window's paths ends in /Languages/<written value>/.
    QVERIFY2(m_form->Paths().languageFolder.endsWith(QStringLiteral("/Languages/") + written + "/"),
             qPrintable(m_form->Paths().languageFolder));
    // Once the choice is made, the extra entry for the unlisted value is gone.
    QCOMPARE(combo->count(), 11);
    ShowPage(m_form->SheetLabels());
    const QImage after = preview->pixmap().toImage();
    // The German row stops here, because its first preview was drawn with an error and cannot be
    // compared.
    if (!supported)
        return;
    QCOMPARE(after.size(), before.size());
    // A changed picture of the same size shows that the preview was redrawn in the chosen
    // language.
    QVERIFY2(after != before, "the preview was not drawn in the new language");

    // Back again: the same picture as at the start.
    ShowPage(m_form->SheetSettings());
    // Picking the first language again must restore the ini value, and then an identical picture.
    pick(shown);
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("Settings/LCID")),
             QVariant(stored));
    ShowPage(m_form->SheetLabels());
    QCOMPARE(preview->pixmap().toImage(), before);
}

QTEST_MAIN(TestTerminalPages)
#include "TestTerminalPages.moc"

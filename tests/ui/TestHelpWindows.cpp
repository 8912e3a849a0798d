/*
 * Drives the help window and the slide presentation through the main window's buttons. A help
 * request writes the page for the current sheet, with any companion files, under the edition's
 * help folder, then shows it in THelpForm. These tests check which files exist, which page and
 * anchor is shown, how links are split between the browser and DesktopOpener, and what an
 * unwritable folder reports. The remaining tests walk THowToForm's slides in both its modes with
 * the back, forward and dot controls, and let the startup offer open the presentation under a
 * manual clock. DesktopOpener::Reset runs before each test, so Opened() holds only that test's
 * requests.
 */
#include "ManualClock.h"
#include "WindowTestBase.h"

#include "app/HelpPages.h"
#include "ui/DesktopOpener.h"
#include "ui/HelpWindows.h"
#include "ui/SlideDot.h"
#include "ui/THelpForm.h"
#include "ui/THowToForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>

class TestHelpWindows : public WindowTestBase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstRequestWritesSecondOnlyShows();
    void scalesPageHasNoCompanions();
    void addScalesPanelHelpOpensItsSection();
    void labelsPageHelp();
    void secondRequestKeepsTheShownPage();
    void unwritableFolderIsReportedAndRetried();
    void plainEditionShowsItsPagesInside();
    void navigation_data();
    void navigation();
    void howItWorksWalk();
    void examplesMode();
    void dotClick_data();
    void dotClick();
    void startupOfferOpensThePresentation();

private:
    // The help folder for an edition's folder name. The default is the folder checked when the
    // window starts without an edition argument; tests starting with "-0" use "LumoraDesign".
    QString HelpFolder(const char *edition = "LumoraDesignIntegration") const
    {
        return Home() + QStringLiteral("/data/Tarvik/") + QLatin1String(edition) + QLatin1Char('/');
    }
    // Sends a real mouse press and release, so a hidden or disabled button does not react.
    void Click(const char *button)
    {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    }
    // Waits until the main window is exposed, since later mouse clicks and window geometry depend
    // on it being on screen.
    void Start(const QStringList &arguments = {})
    {
        StartWindow(arguments);
        Form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form()));
    }
    // May be null before the first successful request, which unwritableFolderIsReportedAndRetried
    // allows for.
    THelpForm *HelpForm() { return Find<THelpForm>("HelpForm"); }
    THowToForm *HowTo() { return Find<THowToForm>("HowToForm"); }
    // The local path of the shown URL, without its fragment.
    QString ShownFile() { return HelpForm()->CurrentPage().toLocalFile(); }
};

void TestHelpWindows::init()
{
    InitAccount();
    DesktopOpener::Reset();
}

void TestHelpWindows::cleanup()
{
    CleanupWindow();
}

// The first request writes Keys.htm and its Keys.files companions. Closing and asking again must
// show the same window without rewriting the page, which the unchanged modification time proves.
void TestHelpWindows::firstRequestWritesSecondOnlyShows()
{
    Start();
    Form()->Pages()->setCurrentWidget(Form()->SheetKeys());
    Click("ButtonHelpKeys");
    const QString page = HelpFolder() + QStringLiteral("Keys.htm");
    QVERIFY(QFileInfo::exists(page));
    for (const char *file : {"filelist.xml", "image001.gif", "image002.gif"})
        QVERIFY2(
            QFileInfo::exists(HelpFolder() + QStringLiteral("Keys.files/") + QLatin1String(file)),
            file);
    QVERIFY(HelpForm()->isVisible());
    QCOMPARE(ShownFile(), page);
    QCOMPARE(HelpForm()->windowTitle(), QStringLiteral("Справка"));
    QCOMPARE(HelpForm()->size(), QSize(784, 461));
    QVERIFY(!Find<QTextBrowser>("Browser")->toPlainText().isEmpty());

    const QDateTime written = QFileInfo(page).lastModified();
    HelpForm()->close(); // closing only hides it
    QVERIFY(!HelpForm()->isVisible());
    Click("ButtonHelpKeys");
    QVERIFY(HelpForm()->isVisible());
    QCOMPARE(QFileInfo(page).lastModified(), written);
    QVERIFY(TakeMessages().isEmpty());
}

// Scales.htm is written without any Scales.files folder.
void TestHelpWindows::scalesPageHasNoCompanions()
{
    Start();
    Form()->Pages()->setCurrentWidget(Form()->SheetScales());
    Click("ButtonHelpScales");
    QVERIFY(QFileInfo::exists(HelpFolder() + QStringLiteral("Scales.htm")));
    QVERIFY(!QFileInfo::exists(HelpFolder() + QStringLiteral("Scales.files")));
    QCOMPARE(ShownFile(), HelpFolder() + QStringLiteral("Scales.htm"));
}

// The help button on the open add-scales panel shows Scales.htm at the "add" anchor.
void TestHelpWindows::addScalesPanelHelpOpensItsSection()
{
    Start();
    Form()->Pages()->setCurrentWidget(Form()->SheetScales());
    Click("ButtonScalesAdd");
    QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
    Click("ButtonHelpAddScales");
    QVERIFY(TakeMessages().isEmpty());
    QVERIFY(HelpForm()->isVisible());
    QCOMPARE(ShownFile(), HelpFolder() + QStringLiteral("Scales.htm"));
    QCOMPARE(HelpForm()->CurrentPage().fragment(), QStringLiteral("add"));
    // The anchor exists and the page was scrolled down to it.
    QTextBrowser *browser = Find<QTextBrowser>("Browser");
    QApplication::processEvents();
    // Scrolling back to 0 and calling scrollToAnchor again must land on the same value. That
    // proves the window was scrolled to this anchor and not to some other position.
    const int scrolled = browser->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    browser->verticalScrollBar()->setValue(0);
    browser->scrollToAnchor(QStringLiteral("add"));
    QCOMPARE(browser->verticalScrollBar()->value(), scrolled);
    // The panel stays open behind the help window.
    QVERIFY(Find<QWidget>("PanelAddScales")->isVisible());
}

void TestHelpWindows::labelsPageHelp()
{
    Start();
    Click("ButtonHelpLabels");
    QCOMPARE(ShownFile(), HelpFolder() + QStringLiteral("Labels.htm"));
    QVERIFY(QFileInfo::exists(HelpFolder() + QStringLiteral("Labels.files/image002.gif")));
}

// With the help window open and minimized, another request raises it and keeps the Keys page. The
// settings sheet's Options.htm is not even written.
void TestHelpWindows::secondRequestKeepsTheShownPage()
{
    Start();
    Form()->Pages()->setCurrentWidget(Form()->SheetKeys());
    Click("ButtonHelpKeys");
    HelpForm()->showMinimized();
    Form()->Pages()->setCurrentWidget(Form()->SheetSettings());
    Click("ButtonHelpSettings");
    QVERIFY(!HelpForm()->isMinimized());
    QCOMPARE(ShownFile(), HelpFolder() + QStringLiteral("Keys.htm"));
    QVERIFY(!QFileInfo::exists(HelpFolder() + QStringLiteral("Options.htm")));
}

void TestHelpWindows::unwritableFolderIsReportedAndRetried()
{
    // The plain edition's help folder is not its data folder: a file stands
    // where the folder should be, so nothing can be written there.
    Start({QStringLiteral("-0")});
    const QString folder = HelpFolder("LumoraDesign");
    // The folder path without its trailing slash, so a plain file takes the folder's name and the
    // folder cannot be made.
    QFile blocker(folder.chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Click("ButtonHelpAbout");
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QCOMPARE(shown.size(), 1);
    // One error names the Manual page, and the help window is either not yet made or stays hidden.
    QCOMPARE(shown.at(0).text, QStringLiteral("Невозможно открыть файл справки Manual"));
    QCOMPARE(shown.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(shown.at(0).icon, Dialogs::Icon::Error);
    QVERIFY(!HelpForm() || !HelpForm()->isVisible());

    // Once the blocking file is gone, the same request succeeds, so a failed write is not
    // remembered.
    QVERIFY(QFile::remove(blocker.fileName()));
    Click("ButtonHelpAbout");
    QVERIFY(TakeMessages().isEmpty());
    QVERIFY(HelpForm()->isVisible());
    QCOMPARE(ShownFile(), folder + QStringLiteral("Manual.htm"));
}

// The plain edition has no help folder of its own until one is made, and its
// pages are still the program's own: they show inside the help window.
void TestHelpWindows::plainEditionShowsItsPagesInside()
{
    Start({QStringLiteral("-0")});
    QVERIFY(!QFileInfo::exists(HelpFolder("LumoraDesign")));
    Click("ButtonHelpAbout");
    QVERIFY(TakeMessages().isEmpty());
    QVERIFY(HelpForm()->isVisible());
    QCOMPARE(ShownFile(), HelpFolder("LumoraDesign") + QStringLiteral("Manual.htm"));
    // A page of the program's own opens inside the window, so nothing reaches the desktop opener.
    QVERIFY(DesktopOpener::Opened().isEmpty());
}

void TestHelpWindows::navigation_data()
{
    // Each row gives the link, whether the help window follows it itself, and the page shown
    // afterwards.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("another help page") << "Goods.htm" << true << "Goods.htm";
    QTest::newRow("web address") << "https://www.sqlite.org/" << false << "Manual.htm";
    QTest::newRow("file elsewhere") << "../../../outside.txt" << false << "Manual.htm";
}

void TestHelpWindows::navigation()
{
    QFETCH(QString, link);
    QFETCH(bool, inside);
    QFETCH(QString, shownAfter);
    Start();
    Click("ButtonHelpAbout");
    QTextBrowser *browser = Find<QTextBrowser>("Browser");
    // Emitting anchorClicked acts as a click on a link in the page.
    emit browser->anchorClicked(QUrl(link));
    QCOMPARE(ShownFile(), HelpFolder() + shownAfter);
    if (inside) {
        QVERIFY(DesktopOpener::Opened().isEmpty());
        // The linked page was written when it was first followed.
        QVERIFY(QFileInfo::exists(HelpFolder() + shownAfter));
    } else {
        // An outside link goes to the desktop opener once, resolved against the Manual.htm URL.
        // From Home()/data/Tarvik/LumoraDesignIntegration/Manual.htm, "../../../outside.txt"
        // climbs three folders to Home()/outside.txt, while the help window keeps Manual.htm.
        QCOMPARE(DesktopOpener::Opened().size(), 1);
        QCOMPARE(
            DesktopOpener::Opened().at(0),
            QUrl::fromLocalFile(HelpFolder() + QStringLiteral("Manual.htm")).resolved(QUrl(link)));
    }
}

// There are eight slides. CurrentIndex runs from 0 to 7, while the dots are named Shape1 to
// Shape8. Seven forward clicks reach the last slide and disable forward; seven back clicks return
// to the first and disable back.
void TestHelpWindows::howItWorksWalk()
{
    Start();
    Click("ButtonHowItWorks");
    THowToForm *howTo = HowTo();
    QVERIFY(howTo->isVisible());
    QCOMPARE(howTo->size(), QSize(800, 597));
    QCOMPARE(Find<QLabel>("LabelCaption")->text(), QStringLiteral("   Как это работает"));
    QCOMPARE(Find<QWidget>("PanelDots")->width(), 145);
    QPushButton *back = Find<QPushButton>("ButtonBack");
    QPushButton *forward = Find<QPushButton>("ButtonForward");
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(howTo->CurrentIndex(), 7);
    QVERIFY(!forward->isEnabled());
    QVERIFY(Find<SlideDot>("Shape8")->IsCurrent());
    QVERIFY(!Find<QLabel>("Image8")->pixmap().isNull());
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(howTo->CurrentIndex(), 0);
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    QVERIFY(Find<SlideDot>("Shape1")->IsCurrent());
    // The current dot is filled with RGB (0, 85, 80) and the others are white.
    QCOMPARE(Find<SlideDot>("Shape1")->FillColour(), QColor(0, 85, 80));
    QCOMPARE(Find<SlideDot>("Shape2")->FillColour(), QColor(Qt::white));
    // The slide fills the picture area.
    QCOMPARE(Find<QLabel>("Image1")->pixmap().size(), Find<QWidget>("PanelSlides")->size());

    Click("ButtonClose");
    QVERIFY(!howTo->isVisible());
}

// Examples mode has six slides. Dots 7 and 8 are hidden, five forward clicks reach index 5, and
// the dot panel is 172 wide instead of 145.
void TestHelpWindows::examplesMode()
{
    Start();
    Click("ButtonExamples");
    THowToForm *howTo = HowTo();
    QVERIFY(howTo->isVisible());
    QCOMPARE(Find<QLabel>("LabelCaption")->text(), QStringLiteral("   Примеры дизайна этикеток"));
    QCOMPARE(Find<QWidget>("PanelDots")->width(), 172);
    QVERIFY(Find<SlideDot>("Shape6")->isVisible());
    QVERIFY(!Find<SlideDot>("Shape7")->isVisible());
    QVERIFY(!Find<SlideDot>("Shape8")->isVisible());
    QPushButton *forward = Find<QPushButton>("ButtonForward");
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(howTo->CurrentIndex(), 5);
    QVERIFY(!forward->isEnabled());
    // Examples keep their own size.
    const QImage example(QStringLiteral(":/help/slides/example6.png"));
    // Slides in this mode keep the size of their resource image instead of filling the picture
    // area as in the walk.
    QCOMPARE(Find<QLabel>("Image6")->pixmap().size(), example.size());
}

void TestHelpWindows::dotClick_data()
{
    QTest::addColumn<bool>("examples");
    QTest::addColumn<int>("dot");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");
    // Each row gives the mode, the one-based dot clicked, and the expected state of back and
    // forward. Dot 4 of eight gives index 3 with both enabled, and the last dot of either mode
    // disables forward.
    QTest::newRow("first") << false << 1 << false << true;
    QTest::newRow("middle") << false << 4 << true << true;
    QTest::newRow("last of eight") << false << 8 << true << false;
    QTest::newRow("last of six") << true << 6 << true << false;
}

void TestHelpWindows::dotClick()
{
    QFETCH(bool, examples);
    QFETCH(int, dot);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardEnabled);
    Start();
    if (examples)
        Click("ButtonExamples");
    else
        Click("ButtonHowItWorks");
    const QByteArray name = "Shape" + QByteArray::number(dot);
    // The click lands at (7, 7) inside the dot. The slide index is the dot number minus one.
    QTest::mouseClick(Find<SlideDot>(name.constData()), Qt::LeftButton, {}, QPoint(7, 7));
    QCOMPARE(HowTo()->CurrentIndex(), dot - 1);
    QVERIFY(Find<SlideDot>(name.constData())->IsCurrent());
    QCOMPARE(Find<QPushButton>("ButtonBack")->isEnabled(), backEnabled);
    QCOMPARE(Find<QPushButton>("ButtonForward")->isEnabled(), forwardEnabled);
}

void TestHelpWindows::startupOfferOpensThePresentation()
{
    // Set before Start so the window makes the presentation offer at startup; the queued Yes
    // answers it.
    m_offerPresentation = true;
    ManualClock clock;
    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
    Start();
    // Advancing the manual clock by 1000 brings the offer up. Its question is the one message, and
    // Yes opens the presentation on its first slide.
    clock.Advance(1000);
    QCOMPARE(TakeMessages().size(), 1);
    QVERIFY(HowTo()->isVisible());
    QCOMPARE(HowTo()->CurrentIndex(), 0);
}

QTEST_MAIN(TestHelpWindows)
#include "TestHelpWindows.moc"

/*
 * Checks that the help pages and the window agree about controls. Mentions and UnmarkedButtonRows
 * read a page's HTML with regular expressions, and marksAreReadable tries them on small
 * hand-written pages first. namedControlsExist runs once per edition. It puts that edition's
 * demonstration project in place and starts the window. For every help page it opens the sheet and
 * panel the page describes, looks up each marked object name under the form, and compares the
 * control's visibility and caption with the page's text and edition mark through Shows and
 * Caption. ClosePanels runs after each page so the next page starts with no panel open.
 */
#include "WindowTestBase.h"

#include "app/HelpPages.h"
#include "project/ProjectImages.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocumentFragment>

// Every control a help page names is marked with the object name of the
// control it means (data-control="ButtonGoodsAdd"), and, when only some
// editions show it, with data-edition="plain" or "design". These tests start
// the window of each edition and check every mark against the real controls.
namespace {

// One marked element of a help page, as Mentions reads it.
struct ControlMention
{
    QString objectName;
    QString text;    // as the page writes it
    QString edition; // empty, "plain" or "design"
};

// Renders an HTML fragment to text and collapses runs of whitespace, so "<b>Редактировать</b>"
// becomes "Редактировать" and a line break inside a cell becomes one space. Mention texts and
// unmarked cells both pass through it, so they compare with Caption's form of the window's text.
QString PlainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

QList<ControlMention> Mentions(const QString &html)
{
    // Captures the tag name, the attributes before and after data-control, the object name, and
    // the inner HTML up to the first closing tag of the same name through the \1 backreference.
    // DotMatchesEverything lets the inner part span lines.
    static const QRegularExpression element(
        QStringLiteral(R"re(<(\w+)\b([^>]*)\bdata-control="([^"]*)"([^>]*)>(.*?)</\1>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    // data-edition may come before or after data-control, so it is searched in both attribute
    // captures joined together.
    static const QRegularExpression edition(QStringLiteral(R"re(\bdata-edition="([^"]*)")re"));
    QList<ControlMention> mentions;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString attributes = match.captured(2) + match.captured(4);
        // When the element has no data-edition, the failed match captures an empty string, which
        // ShownIn treats as every edition.
        mentions.append({match.captured(3), PlainText(match.captured(5)),
                         edition.match(attributes).captured(1)});
    }
    return mentions;
}

// First cells of the rows of every "Кнопка" table that carry no mark.
QStringList UnmarkedButtonRows(const QString &html)
{
    // Lazy, so each match runs from one <table to the nearest </table>.
    static const QRegularExpression table(QStringLiteral("<table\\b.*?</table>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // A row counts only when <td follows <tr> directly, so a header row starting with <th> is
    // never reported. Group 1 holds the cell's attributes and group 2 its content.
    static const QRegularExpression firstCell(QStringLiteral("<tr>\\s*<td\\b([^>]*)>(.*?)</td>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList unmarked;
    for (auto tables = table.globalMatch(html); tables.hasNext();) {
        const QString text = tables.next().captured(0);
        // Only tables whose header has exactly the cell <th>Кнопка</th> must mark every row. Other
        // tables, such as a "Поле" table, are left alone.
        if (!text.contains(QStringLiteral("<th>Кнопка</th>")))
            continue;
        for (auto rows = firstCell.globalMatch(text); rows.hasNext();) {
            const QRegularExpressionMatch row = rows.next();
            if (!row.captured(1).contains(QStringLiteral("data-control=")))
                unmarked.append(PlainText(row.captured(2)));
        }
    }
    return unmarked;
}

// Brings a window caption to the form the pages use: "&Добавить\nтовар:" becomes "Добавить товар".
// The mnemonic ampersand goes, the line break becomes a space, whitespace collapses and one
// trailing colon is dropped.
QString Caption(QString text)
{
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// An unmarked mention holds in every edition. "plain" holds only in edition 0, and "design" in
// editions 1 and 2. Any other mark value also counts as every edition.
bool ShownIn(const QString &edition, int editionNumber)
{
    if (edition == QLatin1String("plain"))
        return editionNumber == 0;
    if (edition == QLatin1String("design"))
        return editionNumber != 0;
    return true;
}

} // namespace

class TestHelpControls : public WindowTestBase
{
    Q_OBJECT
private slots:
    void init() { InitAccount(); }
    void cleanup() { CleanupWindow(); }

    void marksAreReadable_data();
    void marksAreReadable();
    void namedControlsExist_data();
    void namedControlsExist();

private:
    // Shows the page the help page describes, with its panel open.
    void ShowPageOf(const QString &pageName);
    void ClosePanels();
    // The caption the window shows for a control, and whether it shows it;
    // a caption of its own is only compared for buttons, labels, actions and
    // page tabs.
    bool Shows(QObject *control, QString *caption, bool *hasCaption) const;
};

void TestHelpControls::marksAreReadable_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("mentions");
    QTest::addColumn<QStringList>("unmarked");
    // Each row gives a page, how many marks Mentions must find in it, and which first cells
    // UnmarkedButtonRows must report.
    QTest::newRow("marked cell") << QStringLiteral(
        "<table><tr><th>Кнопка</th></tr><tr><td data-control=\"ButtonA\">Добавить</td></tr>"
        "</table>") << 1 << QStringList();
    // Only the row's first cell is reported; the "x" in its second cell is not a button name.
    QTest::newRow("unmarked cell")
        << QStringLiteral("<table><tr><th>Кнопка</th></tr><tr><td>Изменить</td><td>x</td></tr>"
                          "</table>")
        << 0 << QStringList{QStringLiteral("Изменить")};
    QTest::newRow("other tables are free")
        << QStringLiteral("<table><tr><th>Поле</th></tr><tr><td>PLU</td></tr></table>") << 0
        << QStringList();
    QTest::newRow("span in prose with edition")
        << QStringLiteral("<p>кнопка <span data-edition=\"design\" data-control=\"B\">"
                          "<b>Редактировать</b></span></p>")
        << 1 << QStringList();
}

// The page parser itself: a fault here would let every page pass.
void TestHelpControls::marksAreReadable()
{
    QFETCH(QString, html);
    QFETCH(int, mentions);
    QFETCH(QStringList, unmarked);
    const QList<ControlMention> found = Mentions(html);
    QCOMPARE(found.size(), mentions);
    QCOMPARE(UnmarkedButtonRows(html), unmarked);
    // Only the span row has its fields checked. Its text comes from the nested <b>, and its
    // edition from the attribute written before data-control.
    if (QTest::currentDataTag() == QLatin1String("span in prose with edition")) {
        QCOMPARE(found.at(0).objectName, QStringLiteral("B"));
        QCOMPARE(found.at(0).text, QStringLiteral("Редактировать"));
        QCOMPARE(found.at(0).edition, QStringLiteral("design"));
    }
}

// The edition number goes to the window as "-N" and decides which marks must hold. The folder is
// where that edition's demonstration project is put before the window starts.
void TestHelpControls::namedControlsExist_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << 0 << QStringLiteral("Vagora");
    QTest::newRow("design") << 1 << QStringLiteral("LumoraDesign");
    QTest::newRow("design with upload") << 2 << QStringLiteral("LumoraDesignIntegration");
}

void TestHelpControls::namedControlsExist()
{
    QFETCH(int, edition);
    QFETCH(QString, folder);
    PutProject(DemoProjectImageName(edition), folder);
    StartWindow({QStringLiteral("-%1").arg(edition)});
    Form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form()));

    // Counts marks across all pages. If it is zero at the end, the parser found nothing, and the
    // loop would otherwise pass for any window.
    int checked = 0;
    for (const HelpPage &page : HelpPages::All()) {
        const QString html = QString::fromUtf8(HelpPages::StoredPage(page));
        QVERIFY2(!html.isEmpty(), qPrintable(page.pageName));
        // Rows of a "Кнопка" table without a mark fail the test, with a message such as "Goods:
        // Изменить".
        const QStringList unmarked = UnmarkedButtonRows(html);
        QVERIFY2(unmarked.isEmpty(), qPrintable(page.pageName + QStringLiteral(": ")
                                                + unmarked.join(QStringLiteral(", "))));
        // The sheet and panel must be up before the checks, because Shows reads visibility
        // relative to the form.
        ShowPageOf(page.pageName);
        for (const ControlMention &mention : Mentions(html)) {
            const QString where = page.pageName + QStringLiteral(": ") + mention.objectName
                                  + QStringLiteral(" \"") + mention.text + QLatin1Char('"');
            // findChild searches every descendant of the form, so a QAction or a widget inside a
            // panel is found by its object name. A name that is not found fails with the page,
            // name and text.
            QObject *control = Form()->findChild<QObject *>(mention.objectName);
            QVERIFY2(control, qPrintable(where + QStringLiteral(" does not exist")));
            QString caption;
            bool hasCaption = false;
            const bool shown = Shows(control, &caption, &hasCaption);
            // A control without a caption of its own, meaning anything but a button, label, action
            // or tab, matches as soon as it is shown.
            const bool matches = shown && (!hasCaption || caption == mention.text);
            if (ShownIn(mention.edition, edition)) {
                QVERIFY2(shown, qPrintable(where + QStringLiteral(" is not shown")));
                QVERIFY2(matches, qPrintable(where + QStringLiteral(" reads \"") + caption + '"'));
            } else {
                // A mark for other editions only needs the control to be hidden or to read
                // differently; the control itself may still exist.
                QVERIFY2(!matches, qPrintable(where + QStringLiteral(" is shown in edition ")
                                              + QString::number(edition)));
            }
            ++checked;
        }
        // Panels opened for this page are closed before the next page picks its sheet.
        ClosePanels();
    }
    QVERIFY(checked > 0);
}

// The labels sheet is used for any page name not matched below.
void TestHelpControls::ShowPageOf(const QString &pageName)
{
    QWidget *sheet = Form()->SheetLabels();
    if (pageName.startsWith(QLatin1String("Goods")))
        sheet = Form()->SheetGoods();
    else if (pageName == QLatin1String("Keys"))
        sheet = Form()->SheetKeys();
    else if (pageName == QLatin1String("Options"))
        sheet = Form()->SheetSettings();
    else if (pageName == QLatin1String("Scales"))
        sheet = Form()->SheetScales();
    Form()->Pages()->setCurrentWidget(sheet);
    // Lets the tab change take effect before a panel button is clicked.
    QApplication::processEvents();
    // GoodsAdd and GoodsEdit are both checked against the panel that ButtonGoodsAdd opens. Scales
    // needs the add-scales panel as well as its sheet.
    if (pageName == QLatin1String("GoodsAdd") || pageName == QLatin1String("GoodsEdit"))
        Find<QAbstractButton>("ButtonGoodsAdd")->click();
    else if (pageName == QLatin1String("Scales"))
        Find<QAbstractButton>("ButtonScalesAdd")->click();
    QApplication::processEvents();
}

void TestHelpControls::ClosePanels()
{
    // Either panel may be open, closed or absent; a missing or hidden cancel button is skipped.
    for (const char *cancel : {"PanelAddGoodsOkCancelCancel", "ButtonPanelAddScalesCancel"}) {
        auto *button = Form()->findChild<QAbstractButton *>(QString::fromLatin1(cancel));
        if (button && button->isVisibleTo(Form()))
            button->click();
    }
    QApplication::processEvents();
    // Messages raised while this page was checked are taken, so they do not carry over to the next
    // page.
    TakeMessages();
}

// Sets *caption and *hasCaption only for tabs, buttons, labels and actions. The caller starts them
// empty and false.
bool TestHelpControls::Shows(QObject *control, QString *caption, bool *hasCaption) const
{
    QTabWidget *pages = Form()->Pages();
    if (auto *widget = qobject_cast<QWidget *>(control)) {
        // A page of the tab widget is judged by its tab. Its caption comes from the tab text, and
        // it counts as shown when the tab is visible, whatever the page widget's own state.
        const int tab = pages->indexOf(widget);
        if (tab >= 0) {
            *hasCaption = true;
            *caption = Caption(pages->tabText(tab));
            return pages->isTabVisible(tab);
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            *hasCaption = true;
            *caption = Caption(button->text());
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            *hasCaption = true;
            *caption = Caption(label->text());
        }
        // Visibility relative to the form, so a control on another sheet or in a closed panel
        // counts as not shown.
        return widget->isVisibleTo(Form());
    }
    if (auto *action = qobject_cast<QAction *>(control)) {
        *hasCaption = true;
        *caption = Caption(action->text());
        return action->isVisible();
    }
    // An object that is neither a widget nor an action never counts as shown.
    return false;
}

QTEST_MAIN(TestHelpControls)
#include "TestHelpControls.moc"

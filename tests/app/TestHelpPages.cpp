/*
 * Checks the help pages stored inside the program. The tests cover which folder each edition maps
 * to and whether every stored page's links and pictures resolve to stored pages or companions.
 * They check that pictures and slides are not repeated under conflicting captions. They test that
 * WritePage puts a page and its companion files on disk and replaces an outdated copy. They also
 * test that IsInsideFolder accepts only targets within the help folder. Companions are numbered
 * from 1 to kMaxCompanions, and pictures are numbered from 2, with image001.gif as number 2.
 */
#include "app/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

class TestHelpPages : public QObject
{
    Q_OBJECT
private slots:
    void folderByEdition_data();
    void folderByEdition();
    void everyPageAndItsLinksAreCarried();
    void onePictureOneCaption();
    void slidesDiffer_data();
    void slidesDiffer();
    void writesPageAndCompanions_data();
    void writesPageAndCompanions();
    void rewritesAPageThatDiffers();
    void insideFolder_data();
    void insideFolder();
};

void TestHelpPages::folderByEdition_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("folder");
    // Editions 0 and 1 share one folder, and only edition 2 gets its own; the folder is the given
    // base with the edition's name and a trailing slash appended.
    QTest::newRow("plain") << 0 << "/m/LumoraDesign/";
    QTest::newRow("design") << 1 << "/m/LumoraDesign/";
    QTest::newRow("integration") << 2 << "/m/LumoraDesignIntegration/";
}

void TestHelpPages::folderByEdition()
{
    QFETCH(int, edition);
    QFETCH(QString, folder);
    // The data column holds an int, so it is cast to Edition here.
    QCOMPARE(HelpPages::Folder(static_cast<Edition>(edition), QStringLiteral("/m/")), folder);
}

// Every relative link and picture of every page names a carried page or a
// companion that is written beside it.
void TestHelpPages::everyPageAndItsLinksAreCarried()
{
    // Exactly eight pages are expected; adding or dropping a page requires changing this count.
    QCOMPARE(HelpPages::All().size(), 8);
    QSet<QString> pageFiles;
    for (const HelpPage &page : HelpPages::All())
        pageFiles.insert(page.pageName + QStringLiteral(".htm"));
    // Captures the quoted value of every href or src attribute, whatever element carries it.
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    for (const HelpPage &page : HelpPages::All()) {
        const QByteArray html = HelpPages::StoredPage(page);
        QVERIFY2(!html.isEmpty(), qPrintable(page.storedName));
        QSet<QString> companions;
        // An empty companion means the page has none under that number, so it is left out of the
        // set.
        for (int n = 1; n <= HelpPages::kMaxCompanions; ++n) {
            if (!HelpPages::StoredCompanion(page, n).isEmpty())
                companions.insert(page.pageName + QStringLiteral(".files/")
                                  + HelpPages::CompanionFileName(n));
        }
        auto it = reference.globalMatch(QString::fromUtf8(html));
        while (it.hasNext()) {
            // Drops any fragment, so "Keys.htm#top" is checked as "Keys.htm" and a bare "#top"
            // becomes empty and is skipped.
            const QString target = it.next().captured(1).section(QLatin1Char('#'), 0, 0);
            // Absolute URLs point outside the stored files and are not checked.
            if (target.isEmpty() || target.contains(QLatin1String("://")))
                continue;
            QVERIFY2(pageFiles.contains(target) || companions.contains(target),
                     qPrintable(page.pageName + QStringLiteral(": ") + target));
        }
    }
}

// A picture carried twice under different captions shows something other
// than at least one of them says.
void TestHelpPages::onePictureOneCaption()
{
    // Matches only img tags where src comes right before alt, with only whitespace between them.
    const QRegularExpression image(QStringLiteral("<img\\s+src=\"([^\"]+)\"\\s+alt=\"([^\"]*)\""));
    // Keyed by picture bytes, so the same picture stored under two file names or on two pages
    // lands on one entry.
    QHash<QByteArray, QString> captionOf; // picture bytes -> "page/file: caption"
    int pictures = 0;
    for (const HelpPage &page : HelpPages::All()) {
        QSet<QString> shown;
        auto it = image.globalMatch(QString::fromUtf8(HelpPages::StoredPage(page)));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QString file = match.captured(1);
            const QString caption = match.captured(2);
            QVERIFY2(!caption.isEmpty(), qPrintable(file));
            // The same file shown twice on one page fails the test.
            QVERIFY2(!shown.contains(file),
                     qPrintable(page.pageName + QStringLiteral(": ") + file));
            shown.insert(file);
            int n = 0;
            // Finds the companion number whose file name the src names; n stays 0 if none matches.
            for (int k = 2; k <= HelpPages::kMaxCompanions; ++k) {
                if (file
                    == page.pageName + QStringLiteral(".files/") + HelpPages::CompanionFileName(k))
                    n = k;
            }
            QVERIFY2(n > 0, qPrintable(page.pageName + QStringLiteral(": ") + file));
            const QByteArray bytes = HelpPages::StoredCompanion(page, n);
            QVERIFY2(!bytes.isEmpty(), qPrintable(file));
            const QString where = file + QStringLiteral(": ") + caption;
            const auto earlier = captionOf.constFind(bytes);
            // Each entry ends with ": caption", so the same picture passes only if it is shown
            // under the same caption every time.
            if (earlier != captionOf.constEnd())
                QVERIFY2(earlier->endsWith(QStringLiteral(": ") + caption),
                         qPrintable(where + QStringLiteral(" is the same picture as ") + *earlier));
            else
                captionOf.insert(bytes, where);
            ++pictures;
        }
    }
    // Fails if the pattern matched nothing, which would otherwise let the checks above pass
    // without testing anything.
    QVERIFY(pictures > 0);
}

void TestHelpPages::slidesDiffer_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("count");
    QTest::newRow("how it works") << QStringLiteral("how") << 8;
    QTest::newRow("label design examples") << QStringLiteral("example") << 6;
}

void TestHelpPages::slidesDiffer()
{
    QFETCH(QString, prefix);
    QFETCH(int, count);
    HelpPages::StoredPage(HelpPages::All().first()); // links the carried files in
    QList<QImage> slides;
    for (int n = 1; n <= count; ++n) {
        // For example, prefix "how" and n 3 load ":/help/slides/how3.png".
        const QImage slide(QStringLiteral(":/help/slides/%1%2.png").arg(prefix).arg(n));
        QVERIFY2(!slide.isNull(), qPrintable(QString::number(n)));
        // Every new slide is compared with all earlier ones by pixels, so any two identical slides
        // fail the test.
        for (int earlier = 0; earlier < slides.size(); ++earlier)
            QVERIFY2(slides.at(earlier) != slide,
                     qPrintable(QStringLiteral("slides %1 and %2 are the same picture")
                                    .arg(earlier + 1)
                                    .arg(n)));
        slides.append(slide);
    }
}

void TestHelpPages::writesPageAndCompanions_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("companions");
    QTest::newRow("keys") << "Keys" << QStringList{"filelist.xml", "image001.gif", "image002.gif"};
    // A page without companions must not leave an empty .files folder behind.
    QTest::newRow("scales") << "Scales" << QStringList{};
    QTest::newRow("manual") << "Manual"
                            << QStringList{"filelist.xml", "image001.gif", "image002.gif",
                                           "image003.gif", "image004.gif"};
    QTest::newRow("add goods") << "GoodsAdd"
                               << QStringList{"filelist.xml", "image001.gif", "image002.gif"};
}

void TestHelpPages::writesPageAndCompanions()
{
    QFETCH(QString, page);
    QFETCH(QStringList, companions);
    QTemporaryDir home;
    // The folder does not exist yet, so WritePage must create it.
    const QString folder = home.path() + QStringLiteral("/missing/");
    const HelpPage help = HelpPages::Find(page);
    QVERIFY(HelpPages::WritePage(folder, help));

    QFile written(folder + page + QStringLiteral(".htm"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), HelpPages::StoredPage(help));
    const QDir files(folder + page + QStringLiteral(".files"));
    if (companions.isEmpty()) {
        QVERIFY(!files.exists());
        return;
    }
    // Sorted by name, so the order matches the expected list.
    QStringList found = files.entryList(QDir::Files, QDir::Name);
    QCOMPARE(found, companions);
    QFile first(files.filePath(QStringLiteral("image001.gif")));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), HelpPages::StoredCompanion(help, 2));
}

// A page left by an older version of the program is brought up to date.
void TestHelpPages::rewritesAPageThatDiffers()
{
    QTemporaryDir home;
    const QString folder = home.path() + QLatin1Char('/');
    const HelpPage keys = HelpPages::Find(QStringLiteral("Keys"));
    QVERIFY(HelpPages::WritePage(folder, keys));
    {
        // The stale content is written in its own scope so the file is closed before WritePage
        // reads or replaces it.
        QFile old(HelpPages::PagePath(folder, keys));
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("<html>old help</html>");
    }
    QVERIFY(HelpPages::WritePage(folder, keys));
    QFile page(HelpPages::PagePath(folder, keys));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), HelpPages::StoredPage(keys));
}

void TestHelpPages::insideFolder_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inside");
    // The help folder ends with a slash, and targets are built by appending to it.
    const QString f = QStringLiteral("/home/u/.local/share/Tarvik/LumoraDesign/");
    QTest::newRow("page") << f + "Keys.htm" << f << true;
    QTest::newRow("page as url") << "file://" + f + "Keys.htm" << f << true;
    QTest::newRow("companion") << f + "Keys.files/image001.gif" << f << true;
    QTest::newRow("web") << "https://www.sqlite.org/" << f << false;
    QTest::newRow("mail") << "mailto:shop@example.org" << f << false;
    QTest::newRow("other folder") << "/home/u/Documents/prices.xlsx" << f << false;
    // Shares the folder's text as a prefix but names a different folder, so it must not count as
    // inside.
    QTest::newRow("folder name prefix")
        << "/home/u/.local/share/Tarvik/LumoraDesignIntegration/Keys.htm" << f << false;
    // Starts with the folder's text but leaves it through "..", so it must not count as inside.
    QTest::newRow("climbs out") << f + "../Ondrel/Driver.ini" << f << false;
    // With an empty folder, nothing is inside.
    QTest::newRow("no folder") << f + "Keys.htm" << QString() << false;
}

void TestHelpPages::insideFolder()
{
    QFETCH(QString, target);
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    QCOMPARE(HelpPages::IsInsideFolder(target, folder), inside);
}

QTEST_GUILESS_MAIN(TestHelpPages)
#include "TestHelpPages.moc"

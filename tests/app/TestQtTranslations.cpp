/*
 * Checks that InstallQtTranslations loads Qt's own catalogues for a locale, so that texts Qt looks
 * up under the "QPlatformTheme" and "QFileDialog" contexts come back in that language. Each data
 * row gives a locale, whether installing is expected to report success, and the texts expected
 * back. For the "C" row nothing is installed, and Qt's untranslated source texts are expected.
 * Cleanup deletes the application's translator children, so each row starts without the
 * translators of the row before it.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>
#include <QTranslator>

// The standard buttons and the file dialog take their texts from Qt's own
// catalogues; these are the sources Qt looks them up by.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void standardTextsFollowTheLocale_data();
    void standardTextsFollowTheLocale();
};

void TestQtTranslations::cleanup()
{
    // Only translators that are children of the application object are found and deleted here; any
    // left installed would still answer the next row's translate() calls.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

void TestQtTranslations::standardTextsFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Russian") << "ru_RU" << true << "Отмена"
                             << "Да"
                             << "Имя файла:";
    QTest::newRow("German") << "de_DE" << true << "Abbrechen"
                            << "Ja"
                            << "Dateiname:";
    QTest::newRow("C keeps Qt's own") << "C" << false << "Cancel"
                                      << "Yes"
                                      << "File &name:";
}

void TestQtTranslations::standardTextsFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, installed);
    QFETCH(QString, cancel);
    QFETCH(QString, yes);
    QFETCH(QString, fileName);
    QCOMPARE(InstallQtTranslations(QLocale(locale)), installed);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    // Mnemonic ampersands are removed before comparing, so "&Yes" matches both the expected "Yes"
    // and a translation that puts the shortcut marker elsewhere.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes").remove(QLatin1Char('&')), yes);
    // The expected text is stripped the same way, so the "C" row's "File &name:" and the stripped
    // source both become "File name:".
    QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:").remove(QLatin1Char('&')),
             fileName.remove(QLatin1Char('&')));
}

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "TestQtTranslations.moc"

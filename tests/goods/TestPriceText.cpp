// Price text rules: the save's normalisation, the key filter and the cut of a
// third decimal, under the separator of the locale the test runs in and under
// both separators given explicitly.
#include "goods/PriceText.h"

#include <QtTest>

class TestPriceText : public QObject
{
    Q_OBJECT

private slots:
    void localeSeparator();
    void normalize_data();
    void normalize();
    void typing_data();
    void typing();
    void cutDecimals_data();
    void cutDecimals();
};

// Reads LC_ALL itself, so the expected separator does not come from the function under test. A
// ru_RU locale expects a comma, any other set locale a point, and an unset LC_ALL fails instead of
// guessing.
void TestPriceText::localeSeparator()
{
    const QByteArray locale = qgetenv("LC_ALL");
    QVERIFY2(!locale.isEmpty(), "the test runs under a set LC_ALL");
    const QChar expected = locale.startsWith("ru_RU") ? QLatin1Char(',') : QLatin1Char('.');
    QCOMPARE(LocaleDecimalSeparator(), expected);
    // The one-argument forms follow the locale.
    QCOMPARE(NormalizePriceText(QStringLiteral("5.5")),
             QStringLiteral("5") + expected + QStringLiteral("50"));
    // With box "5", a typed comma is accepted and comes back as the locale's separator: a comma
    // locale keeps it and a point locale turns it into a point.
    QCOMPARE(AcceptPriceKey(QStringLiteral("5"), QLatin1Char(',')), std::optional<QChar>(expected));
}

// The stored form always has two decimals after the given separator, and a point or comma typed in
// the box becomes that separator. A third decimal is cut, not rounded (5,555 gives 5,55). The
// whole part may have at most six digits once leading zeros are set aside: 0000012 passes and
// keeps its zeros, while 001000000 fails.
void TestPriceText::normalize_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored"); // empty: refused

    const QChar comma(QLatin1Char(',')), point(QLatin1Char('.'));
    QTest::newRow("whole") << comma << "5"
                           << "5,00";
    QTest::newRow("typed point") << comma << "5."
                                 << "5,00";
    QTest::newRow("one decimal") << comma << "5,5"
                                 << "5,50";
    QTest::newRow("empty is zero") << comma << ""
                                   << "0,00";
    QTest::newRow("pasted third decimal") << comma << "5,555"
                                          << "5,55";
    // A leading separator is kept as typed: ",5" stores ",50" with no zero put in front of it.
    QTest::newRow("leading separator") << comma << ",5"
                                       << ",50";
    QTest::newRow("highest") << comma << "999999,99"
                             << "999999,99";
    QTest::newRow("leading zeros") << comma << "0000012"
                                   << "0000012,00";
    QTest::newRow("point locale") << point << "12,5"
                                  << "12.50";
    QTest::newRow("point locale point") << point << "12.5"
                                        << "12.50";
    QTest::newRow("letters") << comma << "abc"
                             << "";
    QTest::newRow("minus") << comma << "-5"
                           << "";
    QTest::newRow("blank") << comma << " 5"
                           << "";
    QTest::newRow("two separators") << comma << "1,2,3"
                                    << "";
    QTest::newRow("too large") << comma << "1000000"
                               << "";
    QTest::newRow("seven digits after zeros") << comma << "001000000"
                                              << "";
    QTest::newRow("letter in decimals") << comma << "5,5a"
                                        << "";
    // The cut leaves 999999,99, which is the highest value and passes; the third decimal never
    // makes it too large.
    QTest::newRow("cut hides third decimal") << comma << "999999,999"
                                             << "999999,99";
}

void TestPriceText::normalize()
{
    QFETCH(QChar, separator);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    const std::optional<QString> result = NormalizePriceText(box, separator);
    // An empty expected text means refusal, so this branch demands nullopt. No accepted input
    // stores empty text, since even an empty box gives "0,00".
    if (stored.isEmpty())
        QCOMPARE(result, std::nullopt);
    else
        QCOMPARE(result, std::optional<QString>(stored));
}

// The filter sees the box as it is before the key. A separator passes only after a digit and only
// once, and either separator key yields the configured one. The whole part stops at six digits,
// and backspace passes on both a full and an empty box. A box already holding the other separator
// refuses further digits.
void TestPriceText::typing_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("put"); // the character put in, empty when dropped

    const QChar comma(QLatin1Char(',')), point(QLatin1Char('.'));
    QTest::newRow("first digit") << comma << "" << QChar('7') << "7";
    QTest::newRow("point becomes comma") << comma << "5" << QChar('.') << ",";
    QTest::newRow("comma becomes point") << point << "5" << QChar(',') << ".";
    QTest::newRow("separator first") << comma << "" << QChar(',') << "";
    QTest::newRow("second separator") << comma << "5,5" << QChar('.') << "";
    QTest::newRow("letter") << comma << "5" << QChar('a') << "";
    QTest::newRow("minus") << comma << "" << QChar('-') << "";
    QTest::newRow("seventh digit") << comma << "123456" << QChar('7') << "";
    QTest::newRow("sixth digit") << comma << "12345" << QChar('6') << "6";
    QTest::newRow("decimals after six digits") << comma << "999999," << QChar('9') << "9";
    // A third decimal on an ordinary value passes the key filter; CutPriceDecimals is what keeps
    // only two.
    QTest::newRow("third decimal passes the filter") << comma << "5,55" << QChar('5') << "5";
    QTest::newRow("beyond the highest") << comma << "999999,99" << QChar('1') << "";
    QTest::newRow("backspace on a full box") << comma << "999999,99" << QChar('\b') << "\b";
    QTest::newRow("backspace on empty") << comma << "" << QChar('\b') << "\b";
    QTest::newRow("box with foreign separator") << comma << "5.5" << QChar('1') << "";
}

void TestPriceText::typing()
{
    QFETCH(QChar, separator);
    QFETCH(QString, box);
    QFETCH(QChar, typed);
    QFETCH(QString, put);
    const std::optional<QChar> result = AcceptPriceKey(box, typed, separator);
    // put holds a single character, so at(0) is the expected key.
    if (put.isEmpty())
        QCOMPARE(result, std::nullopt);
    else
        QCOMPARE(result, std::optional<QChar>(put.at(0)));
}

// CutPriceDecimals takes no separator. The first point or comma marks the decimals, and anything
// more than two characters after it is dropped: "1,2.34" becomes "1,2.3". Text with neither
// character is never shortened.
void TestPriceText::cutDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("two decimals kept") << "5,55"
                                       << "5,55";
    QTest::newRow("third decimal removed") << "5,555"
                                           << "5,55";
    QTest::newRow("point counts too") << "5.555"
                                      << "5.55";
    QTest::newRow("no separator never cut") << "1234567"
                                            << "1234567";
    QTest::newRow("first separator decides") << "1,2.34"
                                             << "1,2.3";
}

void TestPriceText::cutDecimals()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(CutPriceDecimals(text), shown);
}

QTEST_GUILESS_MAIN(TestPriceText)
#include "TestPriceText.moc"

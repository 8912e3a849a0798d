/*
 * Checks TextFieldValue, which turns one template row and the window's value sources into the
 * text, placeholder flag, alignment, wrap flag and draw flag of a text field. Situation builds the
 * sources from a few words naming the page (labels or goods) and what is on it: sample good,
 * current good, panel values or no short names. fieldText_data pairs a value code with such a
 * situation and the expected field. fieldText builds a row for the code and compares each part of
 * the field. When a row expects draw to be false, the other parts are not compared.
 */
#include "labels/LabelFieldText.h"
#include "labels/TemplateRow.h"

#include <QtTest>

namespace {
// The labels page's sample good. Its price 790,00 and the expected weight 2.000 give the expected
// cost 1580,00. Its 15 added to 05/03/24 gives the expected expiry 20/03/24.
const GoodValues kTestGood{QStringLiteral("A126412"),
                           QStringLiteral("26412"),
                           QStringLiteral("Семга|филе весовое"),
                           QStringLiteral("Пищевая ценность"),
                           QStringLiteral("790,00"),
                           QStringLiteral("15"),
                           QStringLiteral("1")};
// PLU, price and shelf life are empty. The rows therefore expect "0" for PLU and price, the short
// name for cost and nothing drawn for expiry. Its last value 2 comes back as the name's alignment
// 2.
const GoodValues kBareGood{QStringLiteral("A7"),     QString(), QStringLiteral("Сыр"),
                           QStringLiteral("Молоко"), QString(), QString(),
                           QStringLiteral("2")};
// The price is written with a point. The cost 2 × 55.5 is expected as 111.00 with the point kept
// in any locale. The 10 gives expiry 15/03/24, and the last value 3 is expected as left alignment
// 0.
const GoodValues kPricedGood{
    QStringLiteral("B8"),   QStringLiteral("8"),  QStringLiteral("Хлеб"), QString(),
    QStringLiteral("55.5"), QStringLiteral("10"), QStringLiteral("3")};

// The value sources of one situation of the window.
LabelValueSources Situation(const QString &name)
{
    LabelValueSources s;
    // A fixed time makes every expected date independent of the clock.
    s.now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    s.locale = QLocale();
    // Short names are keyed by value code and are the placeholder text a field shows when it has
    // no value. 77 is the fixed-text kind, whose placeholder is "Текст".
    s.shortNames = {{1, QStringLiteral("Код товара")},     {2, QStringLiteral("PLU")},
                    {3, QStringLiteral("Наименование")},   {4, QStringLiteral("Состав")},
                    {5, QStringLiteral("Масса нетто")},    {8, QStringLiteral("Цена")},
                    {9, QStringLiteral("Стоимость")},      {10, QStringLiteral("Дата упаковки")},
                    {12, QStringLiteral("Дата годности")}, {77, QStringLiteral("Текст")}};
    s.sampleGood = kTestGood;
    // The first word picks the page. The remaining words are flags that may come in any order.
    const QStringList parts = name.split(QLatin1Char(' '));
    const QString &page = parts.at(0);
    // The labels page returns here, so goods-page flags are ignored. Without "sample" every field
    // shows its short name.
    if (page == QLatin1String("labels")) {
        s.labelsPage = true;
        s.sampleChecked = parts.contains(QLatin1String("sample"));
        // This empties the sample good while "sample" stays checked, so PLU falls back to its
        // short name.
        if (parts.contains(QLatin1String("nosamplerow")))
            s.sampleGood.reset();
        return s;
    }
    // With neither "bare" nor "priced" no current good is set, which is the empty catalogue. If
    // both are given, "priced" wins because it is assigned later.
    if (parts.contains(QLatin1String("bare")))
        s.currentGood = kBareGood;
    if (parts.contains(QLatin1String("priced")))
        s.currentGood = kPricedGood;
    // These values feed PLU 77, price 12.5, 3 days to expiry and the name; the ingredients are
    // left empty. The rows below expect exactly these.
    if (parts.contains(QLatin1String("panel")))
        s.panel = PanelValues{QStringLiteral("77"),
                              QStringLiteral("12.5"),
                              QStringLiteral("3"),
                              QStringLiteral("Хлеб|белый"),
                              QString(),
                              true};
    // "abc" and "x" are not numbers, and price and name are empty. Given with "panel", this one
    // wins because it is assigned later.
    if (parts.contains(QLatin1String("emptypanel")))
        s.panel = PanelValues{
            QStringLiteral("abc"), QString(), QStringLiteral("x"), QString(), QString(), true};
    // With no short names there is nothing to fall back on, and the "no Fields row" case expects
    // nothing drawn.
    if (parts.contains(QLatin1String("nofields")))
        s.shortNames.clear();
    return s;
}
} // namespace

class TestLabelFields : public QObject
{
    Q_OBJECT
private slots:
    void fieldText_data();
    void fieldText();
};

void TestLabelFields::fieldText_data()
{
    // code becomes the row's valueCode. The rows use alignment 0 for left and 1 for centred.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("value"); // "{sep}" is the locale's decimal separator
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("draw");

    // Labels page, "Тестовый товар" cleared: short names, left-aligned.
    QTest::newRow("code, labels") << 1 << "labels"
                                  << "Код товара" << true << 0 << true;
    QTest::newRow("PLU, labels") << 2 << "labels"
                                 << "PLU" << true << 0 << true;
    QTest::newRow("weight, labels") << 5 << "labels"
                                    << "Масса нетто" << true << 0 << true;
    QTest::newRow("cost, labels") << 9 << "labels"
                                  << "Стоимость" << true << 0 << true;
    QTest::newRow("packing, labels") << 10 << "labels"
                                     << "Дата упаковки" << true << 0 << true;
    // Labels page with the test good.
    QTest::newRow("code, test good") << 1 << "labels sample"
                                     << "A126412" << false << 0 << true;
    // On the labels page PLU, numbers and dates are expected with alignment 2, while code and name
    // stay at 0.
    QTest::newRow("PLU, test good") << 2 << "labels sample"
                                    << "26412" << false << 2 << true;
    QTest::newRow("name, test good left") << 3 << "labels sample"
                                          << "Семга|филе весовое" << false << 0 << true;
    QTest::newRow("weight, test good") << 5 << "labels sample"
                                       << "2{sep}000" << false << 2 << true;
    QTest::newRow("price, test good as stored") << 8 << "labels sample"
                                                << "790,00" << false << 2 << true;
    QTest::newRow("cost, test good") << 9 << "labels sample"
                                     << "1580,00" << false << 2 << true;
    QTest::newRow("packing, test good") << 10 << "labels sample"
                                        << "05/03/24" << false << 2 << true;
    QTest::newRow("expiry, test good") << 12 << "labels sample"
                                       << "20/03/24" << false << 2 << true;
    QTest::newRow("PLU, no test good row") << 2 << "labels sample nosamplerow"
                                           << "PLU" << true << 0 << true;
    // Goods page, panel shown.
    QTest::newRow("code ignores the panel") << 1 << "goods bare panel"
                                            << "A7" << false << 0 << true;
    // The panel overrides PLU, price, name and expiry but not the code, which still comes from the
    // current good.
    QTest::newRow("PLU, panel") << 2 << "goods bare panel"
                                << "77" << false << 2 << true;
    // The PLU "abc" parses to 0 and is drawn as a value, not as a placeholder.
    QTest::newRow("PLU, panel not a number") << 2 << "goods bare emptypanel"
                                             << "0" << false << 2 << true;
    QTest::newRow("name, panel centred") << 3 << "goods bare panel"
                                         << "Хлеб|белый" << false << 1 << true;
    // The name's short name keeps the panel's centring 1, whereas other placeholders are expected
    // at 0.
    QTest::newRow("name, empty panel keeps its alignment") << 3 << "goods bare emptypanel"
                                                           << "Наименование" << true << 1 << true;
    QTest::newRow("ingredients, empty panel") << 4 << "goods bare panel"
                                              << "Состав" << true << 0 << true;
    QTest::newRow("weight, panel price") << 5 << "goods bare panel"
                                         << "2{sep}000" << false << 2 << true;
    QTest::newRow("weight, empty panel price") << 5 << "goods bare emptypanel"
                                               << "Масса нетто" << true << 0 << true;
    // 12.5 is shown with two decimals and the locale's separator, and the cost is 2 × 12.5 =
    // 25.00.
    QTest::newRow("price, panel") << 8 << "goods bare panel"
                                  << "12{sep}50" << false << 2 << true;
    QTest::newRow("price, empty panel") << 8 << "goods bare emptypanel"
                                        << "Цена" << true << 0 << true;
    QTest::newRow("cost, panel") << 9 << "goods bare panel"
                                 << "25{sep}00" << false << 2 << true;
    // No good is set here, yet the panel's presence does not change the packing date's
    // placeholder.
    QTest::newRow("packing ignores the panel") << 10 << "goods emptypanel"
                                               << "Дата упаковки" << true << 0 << true;
    // 05/03/24 plus the panel's 3 gives 08/03/24.
    QTest::newRow("expiry, panel") << 12 << "goods bare panel"
                                   << "08/03/24" << false << 2 << true;
    QTest::newRow("expiry, panel not a number") << 12 << "goods bare emptypanel"
                                                << "Дата годности" << true << 0 << true;
    // Goods page, the current good.
    QTest::newRow("PLU, empty column") << 2 << "goods bare"
                                       << "0" << false << 2 << true;
    QTest::newRow("name, alignment 2") << 3 << "goods bare"
                                       << "Сыр" << false << 2 << true;
    QTest::newRow("name, alignment 3 is left") << 3 << "goods priced"
                                               << "Хлеб" << false << 0 << true;
    // An empty ingredients column on a current good draws nothing rather than showing the
    // placeholder.
    QTest::newRow("ingredients, empty column") << 4 << "goods priced"
                                               << "" << false << 0 << false;
    QTest::newRow("price, empty column") << 8 << "goods bare"
                                         << "0" << false << 2 << true;
    QTest::newRow("price, stored") << 8 << "goods priced"
                                   << "55.5" << false << 2 << true;
    // An empty price is drawn as "0", but the cost falls back to its short name.
    QTest::newRow("cost, empty price") << 9 << "goods bare"
                                       << "Стоимость" << true << 0 << true;
    QTest::newRow("cost keeps the stored separator") << 9 << "goods priced"
                                                     << "111.00" << false << 2 << true;
    QTest::newRow("expiry, shelf life empty") << 12 << "goods bare"
                                              << "" << false << 0 << false;
    QTest::newRow("expiry, shelf life 10") << 12 << "goods priced"
                                           << "15/03/24" << false << 2 << true;
    // Goods page, empty catalogue.
    QTest::newRow("name, empty catalogue") << 3 << "goods"
                                           << "Наименование" << true << 0 << true;
    QTest::newRow("price, empty catalogue") << 8 << "goods"
                                            << "Цена" << true << 0 << true;
    // placeholder is listed as true, but only draw is compared because draw is false.
    QTest::newRow("no Fields row") << 8 << "goods nofields"
                                   << "" << true << 0 << false;
    // Fixed text.
    QTest::newRow("text") << 77 << "goods"
                          << "МАССА НЕТТО, КГ" << false << 0 << true;
    // Code 770 becomes kind 77 with no row value, so the short name "Текст" shows.
    QTest::newRow("empty text") << 770 << "goods priced"
                                << "Текст" << true << 0 << true;
    // Kinds that are not text.
    QTest::newRow("frame") << 76 << "labels sample"
                           << "" << false << 0 << false;
    QTest::newRow("packing time") << 11 << "labels sample"
                                  << "" << false << 0 << false;
}

void TestLabelFields::fieldText()
{
    QFETCH(int, code);
    QFETCH(QString, situation);
    QFETCH(QString, value);
    QFETCH(bool, placeholder);
    QFETCH(int, alignment);
    QFETCH(bool, draw);

    TemplateRow row;
    // Only code 77 gets a value; 770 reuses kind 77 to test an empty fixed text.
    row.valueCode = code == 770 ? 77 : code;
    if (code == 77)
        row.value = QStringLiteral("МАССА НЕТТО, КГ");
    const LabelValueSources sources = Situation(situation);
    const FieldText field = TextFieldValue(row, sources);
    QCOMPARE(field.draw, draw);
    if (!draw)
        return;
    // Replacing "{sep}" with the locale's decimal point lets the same rows pass in any locale.
    QCOMPARE(field.text, value.replace(QStringLiteral("{sep}"), sources.locale.decimalPoint()));
    QCOMPARE(field.placeholder, placeholder);
    QCOMPARE(field.alignment, alignment);
    // Only kinds 3 and 4 are expected to wrap.
    QCOMPARE(field.wrap, code == 3 || code == 4);
}

QTEST_GUILESS_MAIN(TestLabelFields)
#include "TestLabelFields.moc"

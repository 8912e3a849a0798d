/*
 * Tests ReadSheet on workbooks made by a Python script in a temporary folder, and on broken files
 * that initTestCase writes beside them. The checks cover which rectangle of the active sheet holds
 * values, the text each cell reads as under the running locale, which formula cells lack a saved
 * result, and which error each broken file gives. initTestCase has to succeed first, because every
 * other test opens files from m_dir by name through Path. CutCellText is checked on its own: a
 * repeated character is fed in pieces and the kept text is compared with the first kCharacters
 * characters.
 */
#include "goods/CutCellText.h"
#include "goods/SheetReader.h"

#include "OfficePython.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

class TestSheetReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usedRange_data();
    void usedRange();
    void cellTexts_data();
    void cellTexts();
    void uncalculated_data();
    void uncalculated();
    void failures_data();
    void failures();
    void cutCellText_data();
    void cutCellText();

private:
    // The folder lives as long as the test object, so files written in initTestCase stay available
    // to every later test.
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    void WriteFile(const QString &name, const QByteArray &bytes) const;
    QTemporaryDir m_dir;
};

namespace {
// Expected numbers are written with a point and given the default locale's decimal point, so
// "318.5" becomes "318,5" under a comma locale.
QString Decimal(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
}
// Expected dates use QLocale's short format for the default locale, so the rows hold whatever that
// locale prints.
QString ShortDate(int y, int m, int d)
{
    return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
}
} // namespace

// QVERIFY and QCOMPARE return from this helper only: a failed write is recorded, and initTestCase
// carries on with its next step.
void TestSheetReader::WriteFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestSheetReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Collects the script's output, which becomes the failure message if the script fails.
    QByteArray output;
    QVERIFY2(RunOfficePython(QStringLiteral("make_sheets.py"), {m_dir.path()}, &output),
             output.constData());

    QFile whole(Path(QStringLiteral("openpyxl.xlsx")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // The first half of a valid .xlsx gives a cut zip for the Damaged row.
    WriteFile(QStringLiteral("truncated.xlsx"), whole.read(whole.size() / 2));
    // Plain text under an .xlsx name, so the name alone cannot settle the format.
    WriteFile(QStringLiteral("notes.xlsx"), "PLU;Name\n1;Milk\n");
    // Eight signature bytes shared by the compound-file rows; garbage.xls follows them with 1024
    // filler bytes that hold no workbook.
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    WriteFile(QStringLiteral("garbage.xls"), compound + QByteArray(1024, '\x5A'));
    // The shape of a password-protected .xlsx: a compound file whose directory
    // names an "EncryptedPackage" stream.
    const QByteArray stream =
        QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    // The 8 signature bytes plus 504 zeros put the name at byte 512. After its 32 bytes, 480 more
    // zeros bring the file to 1024 bytes.
    WriteFile(QStringLiteral("locked.xlsx"),
              compound + QByteArray(504, '\0') + stream + QByteArray(480, '\0'));
    // A folder with a workbook's name, for the Unreadable row.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx")));
}

// firstRow and firstColumn are 1-based (B3 gives row 3, column 2). rows and columns measure the
// used rectangle: B3 to H7 is 5 rows by 7 columns. No row here expects a note.
void TestSheetReader::usedRange_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("noted");
    // Active sheet 2 of 3, data from B3 to H7; a styled empty J12 is no value.
    QTest::newRow("openpyxl") << "openpyxl.xlsx" << 3 << 2 << 5 << 7 << false;
    // .xls: the active sheet 2 of 2, the first being an instructions sheet.
    QTest::newRow("xlwt") << "xlwt.xls" << 3 << 2 << 5 << 7 << false;
    // Its <dimension> claims A1:Z99.
    QTest::newRow("hand-built") << "hand.xlsx" << 1 << 1 << 5 << 5 << false;
}

void TestSheetReader::usedRange()
{
    QFETCH(QString, file);
    QFETCH(int, firstRow);
    QFETCH(int, firstColumn);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, noted);
    // Every checked file must read; on failure the detail is printed.
    const SheetReadResult result = ReadSheet(Path(file));
    QVERIFY2(result.Ok(), qPrintable(result.detail));
    QCOMPARE(result.sheet.firstRow, firstRow);
    QCOMPARE(result.sheet.firstColumn, firstColumn);
    QCOMPARE(result.sheet.rowCount, rows);
    QCOMPARE(result.sheet.columnCount, columns);
    QCOMPARE(!result.sheet.note.isEmpty(), noted);
}

// Row and column are 0-based offsets from the used range's top-left corner, so (0, 1) in the two
// generated files is C3.
void TestSheetReader::cellTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // The same values written by openpyxl and by xlwt read the same.
    for (const char *file : {"openpyxl.xlsx", "xlwt.xls"}) {
        // Starts a row named after the file and the case and returns the QTestData, so the caller
        // can stream row, column and expected text. Both files get identical rows.
        const auto row = [file](const char *what) -> QTestData & {
            return QTest::addRow("%s %s", file, what) << QString::fromLatin1(file);
        };
        row("header") << 0 << 1 << QStringLiteral("Наименование");
        row("fraction") << 1 << 0 << Decimal("318.5");
        // A large whole number is written out in full, with no exponent.
        row("no exponent") << 1 << 1 << QStringLiteral("100000000000000000000");
        // Numbers are shown with 15 significant digits, so 0.3 reads as 0.3.
        row("15 digits") << 1 << 2 << Decimal("0.3");
        row("whole") << 1 << 3 << QStringLiteral("25");
        row("small negative") << 1 << 4 << Decimal("-0.000125");
        row("date") << 2 << 0 << ShortDate(2024, 3, 5);
        row("date and time") << 2 << 1 << ShortDate(2024, 3, 5) + QStringLiteral(" 14:07:09");
        // Boolean cells read as 1 and 0.
        row("true") << 2 << 2 << QStringLiteral("1");
        row("false") << 2 << 3 << QStringLiteral("0");
        // A row inside the range with no values reads as empty text.
        row("empty middle row") << 3 << 0 << QString();
        row("line break kept") << 4 << 0 << QStringLiteral("строка1\nстрока2");
        row("last column") << 4 << 6 << QStringLiteral("last");
    }
    const QString numbers = QStringLiteral("numbers.xlsx");
    QTest::newRow("leading zeros") << numbers << 0 << 0 << QStringLiteral("7");
    QTest::newRow("negative zero") << numbers << 0 << 1 << QStringLiteral("0");
    QTest::newRow("negative whole") << numbers << 0 << 2 << QStringLiteral("-42");
    QTest::newRow("exponent") << numbers << 0 << 3 << QStringLiteral("1000");
    // A value too large for a double is shown as written in the file.
    QTest::newRow("too large, as written") << numbers << 0 << 4 << QStringLiteral("1e400");
    // Rounding to 15 significant digits turns the sixteenth digit into a zero.
    QTest::newRow("16 digits whole") << numbers << 1 << 0 << QStringLiteral("1234567890123460");
    QTest::newRow("rounded to 15 digits") << numbers << 1 << 1 << QStringLiteral("123456789012346");
    QTest::newRow("trailing zero") << numbers << 1 << 2 << Decimal("-2.5");
    // This file counts dates from 1904-01-01; the fraction of the day adds a time, and 02:24:00 is
    // a tenth of a day.
    QTest::newRow("whole date serial") << numbers << 1 << 3 << ShortDate(1904, 1, 13);
    QTest::newRow("fraction date serial")
        << numbers << 1 << 4 << ShortDate(1904, 1, 1) + QStringLiteral(" 02:24:00");
    // A formula with no saved result reads as empty here; uncalculated lists its place instead.
    QTest::newRow("formula without value") << "openpyxl.xlsx" << 2 << 4 << QString();

    const QString hand = QStringLiteral("hand.xlsx");
    // Rows and cells lacking an r attribute are placed by their order.
    QTest::newRow("rows without r") << hand << 0 << 0 << QStringLiteral("PLU");
    QTest::newRow("rich runs, phonetic skipped")
        << hand << 0 << 1 << QStringLiteral("Сыр российский");
    QTest::newRow("cells without r") << hand << 1 << 0 << QStringLiteral("7");
    // A date is recognised both from built-in format 14 and from a custom date code.
    QTest::newRow("1904 date, format 14") << hand << 1 << 1 << ShortDate(1904, 1, 1);
    QTest::newRow("1904 date, custom code") << hand << 1 << 2 << ShortDate(1904, 1, 2);
    QTest::newRow("error cell") << hand << 1 << 3 << QStringLiteral("#DIV/0!");
    QTest::newRow("skipped row") << hand << 2 << 2 << QString();
    QTest::newRow("formula text") << hand << 4 << 2 << QStringLiteral("7x");
    // An escaped character in the cell XML is decoded, here into a carriage return.
    QTest::newRow("escaped character") << hand << 4 << 3 << QStringLiteral("a\rb");
    // A number format the reader does not know leaves the value shown as a number.
    QTest::newRow("unknown format is a number") << hand << 4 << 4 << Decimal("2.5");
}

void TestSheetReader::cellTexts()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);
    const SheetReadResult result = ReadSheet(Path(file));
    QVERIFY2(result.Ok(), qPrintable(result.detail));
    QCOMPARE(result.sheet.At(row, column), expected);
}

// Places are written A1-style. values are compared through At(1, c), so these rows require the
// used range to start at A1.
void TestSheetReader::uncalculated_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("cells");  // formula cells without a saved value
    QTest::addColumn<QStringList>("values"); // row 2 from column A

    QTest::newRow("openpyxl") << "openpyxl.xlsx" << QStringList{"F5"} << QStringList();
    QTest::newRow("formula with its value") << "hand.xlsx" << QStringList() << QStringList();
    // The formula cells A2, C2 and F2 read empty, while B2 and D2 keep their values.
    QTest::newRow("with and without values, shared")
        << "formulas.xlsx" << QStringList{"A2", "C2", "F2", "C3"}
        << QStringList{"", "a", "", "5", "", ""};
    QTest::newRow(".xls written by a script")
        << "xls_formulas.xls" << QStringList{"D2", "E2", "A3", "B3", "C3"} << QStringList{"1"};
    QTest::newRow(".xls with saved results, one to calculate on load")
        << "xls_cached.xls" << QStringList{"E2"} << QStringList{"1", "", "", "5", ""};
    // A text result carried on into a further record reads whole.
    QTest::newRow(".xls text result carried on in a CONTINUE record")
        << "xls_continued.xls" << QStringList{"A3", "B3", "C3"}
        << QStringList{"1", "", "", "Сы0123456789abcdefg"};
}

// A formula saved without its result is marked, not read as an empty cell;
// it belongs to the used range like any cell with content.
void TestSheetReader::uncalculated()
{
    QFETCH(QString, file);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, values);
    const SheetReadResult result = ReadSheet(Path(file));
    QVERIFY2(result.Ok(), qPrintable(result.detail));
    QStringList found;
    // ColumnLetters and the row number as given build names such as "F5", so the places are
    // 1-based.
    for (const SheetCells::Place &place : result.sheet.uncalculated)
        found << ColumnLetters(place.column) + QString::number(place.row);
    QCOMPARE(found, cells);
    for (qsizetype c = 0; c < values.size(); ++c)
        QCOMPARE(result.sheet.At(1, int(c)), values.at(c));
    // C3 is a formula with no value; a row count of 3 shows that it still widens the used range.
    if (file == QLatin1String("formulas.xlsx"))
        QCOMPARE(result.sheet.rowCount, 3);
    // Saved results in row 3 read as usual, and an error result reads as its text.
    if (file == QLatin1String("xls_cached.xls")) {
        QCOMPARE(result.sheet.At(2, 0), QStringLiteral("2"));
        QCOMPARE(result.sheet.At(2, 1), QStringLiteral("1"));
        QCOMPARE(result.sheet.At(2, 2), QStringLiteral("#DIV/0!"));
    }
}

// A missing path or a folder is Unreadable, content that is not a valid workbook is Damaged, and
// the encrypted shape is Encrypted.
void TestSheetReader::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("error");
    const int unreadable = int(SheetReadError::Unreadable);
    const int damaged = int(SheetReadError::Damaged);
    QTest::newRow("missing") << "absent.xlsx" << unreadable;
    QTest::newRow("folder") << "folder.xlsx" << unreadable;
    QTest::newRow("text file") << "notes.xlsx" << damaged;
    QTest::newRow("truncated zip") << "truncated.xlsx" << damaged;
    QTest::newRow("zip without workbook") << "no_workbook.xlsx" << damaged;
    QTest::newRow("cut sheet xml") << "cut_sheet.xlsx" << damaged;
    QTest::newRow("missing shared string") << "bad_string.xlsx" << damaged;
    QTest::newRow("compound file, not a workbook") << "garbage.xls" << damaged;
    QTest::newRow(".xls text result without its text") << "xls_no_string.xls" << damaged;
    QTest::newRow("password protected") << "locked.xlsx" << int(SheetReadError::Encrypted);
}

// Every failure must come with a detail and an empty sheet.
void TestSheetReader::failures()
{
    QFETCH(QString, file);
    QFETCH(int, error);
    const SheetReadResult result = ReadSheet(Path(file));
    QCOMPARE(int(result.error), error);
    QVERIFY(!result.detail.isEmpty());
    QCOMPARE(result.sheet.rowCount, 0);
}

// The piece sizes do not divide the UTF-8 length of the character, so piece edges fall inside
// characters.
void TestSheetReader::cutCellText_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("piece"); // bytes handed over at a time

    const int cut = int(CutCellText::kCharacters);
    QTest::newRow("shorter than the cut") << "a" << 100 << 7;
    QTest::newRow("exactly the cut") << "a" << cut << 1000;
    QTest::newRow("ASCII past the cut") << "a" << cut + 5000 << 1000;
    // A 7-byte piece holds three and a half 2-byte characters, so every other piece ends in the
    // middle of one.
    QTest::newRow("Cyrillic, pieces splitting characters") << "Я" << cut + 3 << 7;
    QTest::newRow("outside the BMP, pieces splitting characters")
        << QString::fromUcs4(U"\U0001F95B") << cut * 2 << 5;
}

// A cell's text arriving in pieces keeps its first characters whole, however
// the pieces split them, and nothing past the cut.
void TestSheetReader::cutCellText()
{
    QFETCH(QString, character);
    QFETCH(int, count);
    QFETCH(int, piece);
    const QByteArray whole = character.repeated(count).toUtf8();
    CutCellText text;
    // Append then Clear first: reused text must start empty, or "stale" would lead the result.
    text.Append("stale");
    text.Clear();
    for (qsizetype at = 0; at < whole.size(); at += piece) {
        const QByteArray part = whole.mid(at, piece);
        text.Append(std::string_view(part.constData(), std::size_t(part.size())));
    }
    // Text() is UTF-8. Decoding a character cut in half would produce a different QString and fail
    // the comparison.
    const QString kept = QString::fromStdString(text.Text());
    // Expects count characters up to kCharacters and exactly kCharacters beyond that, so the cut
    // counts characters, not bytes or UTF-16 units.
    QCOMPARE(kept, character.repeated(std::min(count, int(CutCellText::kCharacters))));
}

QTEST_GUILESS_MAIN(TestSheetReader)
#include "TestSheetReader.moc"

// The CSV reader on bytes: what cells a till's or an accounting system's file
// gives, and where a file that breaks the rules is refused.
#include "goods/CsvReader.h"
#include "goods/CsvText.h"
#include "goods/GoodsImportRules.h"

#include "CsvFixture.h"

#include <QTest>

// Both enums are QTest data columns below and need declared metatypes.
Q_DECLARE_METATYPE(CsvEncoding)
Q_DECLARE_METATYPE(SheetReadError)

namespace {

// "first row,first column rows x columns", then "row:cell|cell..." for
// every row holding a text, rows counted as the file's records.
QStringList Render(const SheetCells &sheet)
{
    QStringList lines{QStringLiteral("%1,%2 %3x%4")
                          .arg(sheet.firstRow)
                          .arg(sheet.firstColumn)
                          .arg(sheet.rowCount)
                          .arg(sheet.columnCount)};
    // row.index is an offset inside the used range; adding firstRow gives the record's number in
    // the file.
    for (const SheetCells::Row &row : sheet.rows)
        lines << QString::number(sheet.firstRow + row.index) + QLatin1Char(':')
                     + QStringList(row.cells.begin(), row.cells.end()).join(QLatin1Char('|'));
    return lines;
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void refusals_data();
    void refusals();
    void limits_data();
    void limits();
    void encodingRoundTrip();
    void goodsOutliveTheSheet();
};

// Each row gives the bytes, the encoding asked for, and the sheet as Render writes it.
void TestCsvReader::cells_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<QStringList>("expected");
    const CsvEncoding detect = CsvEncoding::Detect;

    QTest::newRow("semicolon, CRLF") << QByteArray("PLU;Имя\r\n1;Сыр\r\n") << detect
                                     << QStringList{"1,1 2x2", "1:PLU|Имя", "2:1|Сыр"};
    QTest::newRow("comma, quoted comma")
        << QByteArray("PLU,Имя,Цена\n1,\"Сыр, твёрдый\",\"318,50\"\n") << detect
        << QStringList{"1,1 2x3", "1:PLU|Имя|Цена", "2:1|Сыр, твёрдый|318,50"};
    QTest::newRow("tab") << QByteArray("PLU\tИмя\n7\tМасло; сливочное\n") << detect
                         << QStringList{"1,1 2x2", "1:PLU|Имя", "2:7|Масло; сливочное"};
    // The first line decides: its commas sit inside quotes, its semicolons do not.
    QTest::newRow("delimiter outside quotes only")
        << QByteArray("\"a,b,c\";d\n1,5;2\n") << detect
        << QStringList{"1,1 2x2", "1:a,b,c|d", "2:1,5|2"};
    // The two empty records before the first text push the used range to start at row 3.
    QTest::newRow("first line empty") << QByteArray("\n\nPLU,Имя\n1,Сыр\n") << detect
                                      << QStringList{"3,1 2x2", "3:PLU|Имя", "4:1|Сыр"};
    QTest::newRow("doubled quotes")
        << QByteArray("a;b\n1;\"Сыр \"\"Маасдам\"\"\"\n2;\"\"\"\"\n") << detect
        << QStringList{"1,1 3x2", "1:a|b", "2:1|Сыр \"Маасдам\"", "3:2|\""};
    // A record with line breaks in quotes is one row; the next record is the next row.
    QTest::newRow("line breaks in quotes")
        << QByteArray("a;b;c\r\n1;\"две\r\nстроки\";x\r\n2;\"три\nстроки\nтут\";y\r\n3;z;w")
        << detect
        << QStringList{"1,1 4x3", "1:a|b|c", "2:1|две\r\nстроки|x", "3:2|три\nстроки\nтут|y",
                       "4:3|z|w"};
    // Six records make six rows of the range; the three empty ones are simply not in sheet.rows.
    QTest::newRow("empty lines are empty rows")
        << QByteArray("a;b\n\n1;2\n\n\n3;4") << detect
        << QStringList{"1,1 6x2", "1:a|b", "3:1|2", "6:3|4"};
    // A bare CR ends a record; the trailing one opens no third row.
    QTest::newRow("lone CR line ends")
        << QByteArray("a;b\r1;2\r") << detect << QStringList{"1,1 2x2", "1:a|b", "2:1|2"};
    // Column A is empty in every record, so the range starts at column 2; the second record holds
    // only empty cells and falls outside, leaving one row; the quoted "" is an empty cell.
    QTest::newRow("empty and quoted empty cells")
        << QByteArray(";b;\"\";d\n;;;\n") << detect << QStringList{"1,2 1x3", "1:b||d"};
    QTest::newRow("spaces kept") << QByteArray("a;b\n 1 ; x \n") << detect
                                 << QStringList{"1,1 2x2", "1:a|b", "2: 1 | x "};
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFPLU;Имя\n1;Сыр\n") << detect
                                    << QStringList{"1,1 2x2", "1:PLU|Имя", "2:1|Сыр"};
    // Each cell's text is decoded on its own: a byte-order mark opening a
    // cell is dropped, one inside it kept.
    QTest::newRow("byte-order marks in cells")
        << QByteArray("a;\xEF\xBB\xBF"
                      "b;c\xEF\xBB\xBF"
                      "d\n")
        << detect << QStringList{"1,1 1x3", QStringLiteral("1:a|b|c\uFEFFd")};
    // The bytes are not valid UTF-8, so detection falls to Windows-1251.
    QTest::newRow("Windows-1251 detected")
        << Cp1251(QStringLiteral("PLU;Имя\n1;Сыр «Ё» №5\n")) << detect
        << QStringList{"1,1 2x2", "1:PLU|Имя", "2:1|Сыр «Ё» №5"};
    QTest::newRow("UTF-8 given, BOM skipped")
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\n1;Ёж\n")
        << CsvEncoding::Utf8 << QStringList{"1,1 2x2", "1:a|b", "2:1|Ёж"};
    // Valid UTF-8 that the user says is Windows-1251 is read as that.
    QTest::newRow("Windows-1251 given") << QByteArray("a;b\n1;Сыр\n") << CsvEncoding::Windows1251
                                        << QStringList{"1,1 2x2", "1:a|b", "2:1|РЎС‹СЂ"};
    QTest::newRow("empty file") << QByteArray() << detect << QStringList{"1,1 0x0"};
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << detect << QStringList{"1,1 0x0"};
    // A record of only delimiters holds no text, so the range stays empty.
    QTest::newRow("only line ends")
        << QByteArray("\r\n\r\n;;\r\n") << detect << QStringList{"1,1 0x0"};
    // Far columns widen the range; the first seven of it are read.
    QTest::newRow("wide rows") << QByteArray("1;2;3;4;5;6;7;8;9\n;;a;b;c;d;e;f;g;h;i\n") << detect
                               << QStringList{"1,1 2x11", "1:1|2|3|4|5|6|7", "2:||a|b|c|d|e"};
}

void TestCsvReader::cells()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CsvEncoding, encoding);
    QFETCH(QStringList, expected);
    const SheetReadResult read = ReadCsvBytes(bytes, encoding);
    QVERIFY2(read.Ok(), qPrintable(read.detail));
    QCOMPARE(Render(read.sheet), expected);
}

// Row and column are 1-based and 0 when no cell is named; encodingName is given for BadCharacter
// and empty otherwise.
void TestCsvReader::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<SheetReadError>("error");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("encodingName");
    const CsvEncoding detect = CsvEncoding::Detect;
    const SheetReadError quote = SheetReadError::StrayQuote;
    const SheetReadError bad = SheetReadError::BadCharacter;

    QTest::newRow("quote inside a bare value")
        << QByteArray("a;b\n1;Пицца 30\"\n") << detect << quote << 2 << 2 << QString();
    QTest::newRow("text after the closing quote")
        << QByteArray("a;b;c\n1;x;\"Сыр\" твёрдый\n") << detect << quote << 2 << 3 << QString();
    // A space first makes the value bare, so its quote is stray.
    QTest::newRow("space before the opening quote")
        << QByteArray("a;b\n1; \"x\"\n") << detect << quote << 2 << 2 << QString();
    // The quote never closes, and the fault names the cell where it opened, not the end of the
    // file.
    QTest::newRow("never closed") << QByteArray("a;b\n1;\"Сыр\n2;x\n3;y\n") << detect << quote << 2
                                  << 2 << QString();
    // Rows count records: the quoted line break before it does not add one.
    QTest::newRow("after a record with line breaks")
        << QByteArray("a;b;c\n1;\"x\ny\nz\";w\n2;v;u\"\n") << detect << quote << 3 << 3
        << QString();
    QTest::newRow("bad UTF-8 when UTF-8 is given")
        << QByteArray("a;b\n1;ok\n2;\xD0\n") << CsvEncoding::Utf8 << bad << 3 << 2 << "UTF-8";
    // The mark decides UTF-8; 0xC3 followed by a plain byte is an invalid sequence inside the
    // quoted cell.
    QTest::newRow("bad UTF-8 after a BOM") << QByteArray("\xEF\xBB\xBF"
                                                         "a;b\n1;\"x\xC3\x28\"\n")
                                           << detect << bad << 2 << 2 << "UTF-8";
    // Overlong forms are refused, not decoded.
    QTest::newRow("overlong UTF-8 given")
        << QByteArray("a;b\n1;\xC0\xAF\n") << CsvEncoding::Utf8 << bad << 2 << 2 << "UTF-8";
    // The bytes are not valid UTF-8, so Windows-1251 is detected, and 0x98 then fails in column C.
    QTest::newRow("0x98 has no Windows-1251 character")
        << QByteArray("a;b;c\n1;x;\xA8\x98\n") << detect << bad << 2 << 3 << "Windows-1251";
    // NUL bytes make the file binary: no cell and no encoding are named.
    QTest::newRow("NUL bytes: not text") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) << detect
                                         << SheetReadError::NotText << 0 << 0 << QString();
    // UTF-16 text is refused as binary rather than decoded.
    QTest::newRow("UTF-16: not text") << QByteArray("\xFF\xFE"
                                                    "a\0;\0b\0",
                                                    8)
                                      << detect << SheetReadError::NotText << 0 << 0 << QString();
}

void TestCsvReader::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CsvEncoding, encoding);
    QFETCH(SheetReadError, error);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, encodingName);
    const SheetReadResult read = ReadCsvBytes(bytes, encoding);
    QCOMPARE(read.error, error);
    QCOMPARE(read.faultRow, row);
    QCOMPARE(read.faultColumn, column);
    QCOMPARE(read.textEncoding, encodingName);
}

// place is the row number and column letters that the message gives.
void TestCsvReader::limits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("place"); // row and column as the message names them

    // 1048575 line feeds put "x" on record 1048576, the last row allowed.
    QTest::newRow("last row") << QByteArray(1048575, '\n') + "x" << true << QString();
    QTest::newRow("past the last row") << QByteArray(1048576, '\n') + "x" << false << "1048577 A";
    // Empty records past the limit hold no text and are not refused.
    QTest::newRow("empty records past the last row")
        << QByteArray("x") + QByteArray(1048580, '\n') << true << QString();
    // 16383 delimiters put "x" in column 16384, the last allowed; one more makes column 16385,
    // named XFE.
    QTest::newRow("last column") << QByteArray(16383, ';') + "x" << true << QString();
    QTest::newRow("past the last column") << QByteArray(16384, ';') + "x" << false << "1 XFE";
}

// The same bounds as a workbook's sheet: 1048576 rows, 16384 columns.
void TestCsvReader::limits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, place);
    // Only the bytes are passed, so the encoding is whatever ReadCsvBytes defaults to.
    const SheetReadResult read = ReadCsvBytes(bytes);
    QCOMPARE(read.Ok(), ok);
    if (!ok) {
        QCOMPARE(read.error, SheetReadError::OutsideSheet);
        QCOMPARE(read.placeRow + QLatin1Char(' ') + read.placeColumn, place);
    }
}

// Every character Windows-1251 has goes out as its byte and comes back; one
// it lacks is named by its index, never replaced.
void TestCsvReader::encodingRoundTrip()
{
    QString all;
    // Byte 0 is skipped as well as 0x98, so 254 characters are collected, one per byte.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = char(byte);
        if (byte != 0x98)
            all += CsvText::Decode(&c, 1, CsvEncoding::Windows1251);
    }
    QByteArray bytes;
    qsizetype bad = -1;
    QVERIFY(CsvText::Encode(all, CsvEncoding::Windows1251, &bytes, &bad));
    // One byte per character, with none dropped or replaced.
    QCOMPARE(bytes.size(), 254);
    // -1 means every byte maps to a character.
    QCOMPARE(CsvText::FirstBadByte(bytes.constData(), bytes.size(), CsvEncoding::Windows1251),
             qsizetype(-1));
    QCOMPARE(CsvText::Decode(bytes.constData(), bytes.size(), CsvEncoding::Windows1251), all);

    // Preset so the next check proves a failed Encode leaves the output as it was.
    bytes = "kept";
    QVERIFY(!CsvText::Encode(QStringLiteral("Сыр ™ €ü"), CsvEncoding::Windows1251, &bytes, &bad));
    // Indices in "Сыр ™ €ü": С 0, ы 1, р 2, space 3, ™ 4, space 5, € 6, ü 7.
    QCOMPARE(bad, qsizetype(7)); // "ü"; "™" and "€" are in the code page
    QCOMPARE(bytes, QByteArray("kept"));
    QVERIFY(
        !CsvText::Encode(QStringLiteral("a\U0001F600"), CsvEncoding::Windows1251, &bytes, &bad));
    // The emoji's surrogate pair starts at index 1.
    QCOMPARE(bad, qsizetype(1));
}

// The cells are views of one buffer of the sheet; the goods made of them
// hold texts of their own and stay whole once the sheet is gone.
void TestCsvReader::goodsOutliveTheSheet()
{
    // Good 8 has a quoted name with doubled quotes, '|' in its ingredients, a price padded with
    // spaces, shelf life "x" and empty template cells; the expected texts show the price as 3.50
    // with the '.' passed in and the shelf life as 0.
    const QByteArray bytes("PLU;Имя;Состав;Цена;Срок;Осн;Ит\n"
                           "7;Сыр;молоко;5;12;1;1\n"
                           "8;\"Сыр \"\"Ё\"\"\";соль|вода; 3,5 ;x;;\n");
    // Declared outside the block so the goods live on after the sheet is destroyed.
    std::vector<ImportedGood> goods;
    {
        const SheetReadResult read = ReadCsvBytes(bytes);
        QVERIFY2(read.Ok(), qPrintable(read.detail));
        QString message;
        // A default TemplateChoices and '.' as decimal point; the goods' texts are made here.
        QVERIFY2(
            ConvertSheetToGoods(read.sheet, TemplateChoices(), QLatin1Char('.'), &goods, &message),
            qPrintable(message));
        for (const ImportedGood &good : goods) {
            for (const QString *text : {&good.name, &good.visibleName, &good.ingredients,
                                        &good.visibleIngredients, &good.price, &good.shelfLife})
                QVERIFY2(!read.sheet.Borrows(*text), qPrintable(*text));
        }
    }
    // The sheet is gone by here, so these reads touch only texts the goods own.
    QStringList texts;
    for (const ImportedGood &good : goods) {
        texts << QStringList{QString::number(good.plu),
                             good.name,
                             good.visibleName,
                             good.ingredients,
                             good.visibleIngredients,
                             good.price,
                             good.shelfLife}
                     .join(QLatin1Char('/'));
    }
    // The visible ingredients have '|' turned into a space, while the stored ones keep it.
    QCOMPARE(texts,
             (QStringList{QStringLiteral("7/Сыр/Сыр/молоко/молоко/5.00/12"),
                          QStringLiteral("8/Сыр \"Ё\"/Сыр \"Ё\"/соль|вода/соль вода/3.50/0")}));
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "TestCsvReader.moc"

/*
 * Tests importing a label editor formats file into a project database's MainTemplates and
 * TotalTemplates tables. Each case builds the file from EditorFormatsFixture, writes it as
 * LabelFormats.dat in the folder of a fresh "BasePlus" test project, and calls the import. For
 * refused files, CheckEditorLabelFormats and ImportEditorLabelFormats must return the same code,
 * and a text dump of both tables must match the dump taken before. For accepted files, the first
 * ten templates must become 30 rows in file order. Two more tests check that a logo's raw bytes
 * survive the round trip and that an insert refused by the database rolls the whole import back.
 */
#include "EditorFormatsFixture.h"
#include "labels/editor/EditorLabelFormatsImport.h"
#include "project/ProjectTestDb.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Renders every row of the table as its column values joined by commas, one row per line, so two
// dumps are equal only when the contents are. If the SELECT fails, next() yields nothing and the
// dump is empty; the size check in refusedFilesChangeNothing guards against comparing two empty
// dumps.
QString Dump(QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    // Sorting by ID keeps the dump independent of the order the database returns rows in.
    query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    QStringList rows;
    while (query.next()) {
        QStringList row;
        for (int c = 0; c < query.record().count(); ++c)
            row.append(query.value(c).toString());
        rows.append(row.join(QLatin1Char(',')));
    }
    return rows.join(QLatin1Char('\n'));
}

// The "--" line separates the two tables, so a row that moves from one table to the other still
// changes the string.
QString Templates(QSqlDatabase &db)
{
    return Dump(db, QStringLiteral("MainTemplates")) + QStringLiteral("\n--\n")
           + Dump(db, QStringLiteral("TotalTemplates"));
}

// True only if the file opens and every byte is written; a short write counts as failure.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestEditorImport : public QObject
{
    Q_OBJECT

private slots:
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void takesTheFirstTenTemplates_data();
    void takesTheFirstTenTemplates();
    void keepsLogoBytes();
    void databaseRefusingWritesRollsBack();
};

// Each row gives the file's bytes and the code both calls must return; a null QByteArray means no
// file is written.
void TestEditorImport::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<int>("expected");

    // The ten-template file is copied and altered once per case, so each case breaks exactly one
    // thing.
    const EditorFormatsFixture ten = EditorFormatsFixture::Templates(10);
    const AnsiCodePage codePage = AnsiCodePage::Windows1251();

    QTest::newRow("missing file") << QByteArray() << int(kEditorImportMissing);
    // The first six bytes of a valid file.
    QTest::newRow("6 bytes") << ten.Bytes().left(6) << int(kEditorImportTooShort);
    // One template fewer than the ten the import takes.
    QTest::newRow("9 templates") << EditorFormatsFixture::Templates(9).Bytes()
                                 << int(kEditorImportTooFew);

    // Template 4 gets a name outside the editor's list of template names.
    EditorFormatsFixture renamed = ten;
    renamed.records[EditorFormatsFixture::FirstOf(3)].value =
        codePage.Encode(QStringLiteral("Основная этикетка 44"));
    QTest::newRow("renamed") << renamed.Bytes() << int(kEditorImportRenamed);

    EditorFormatsFixture english = ten;
    // Stored as plain ASCII; the exact name is compared, so an English name is refused.
    english.records[EditorFormatsFixture::FirstOf(0)].value = "Main label 1";
    QTest::newRow("english name") << english.Bytes() << int(kEditorImportRenamed);

    // Both names accepted, but a total template would land under a main button.
    EditorFormatsFixture swapped = ten;
    // Index 4 holds main 5 and index 5 holds total 1, because the fixture cycles the names main
    // 1..5 and then total 1..5. After the swap each name is valid, but it sits at the wrong
    // position.
    std::swap(swapped.records[EditorFormatsFixture::FirstOf(4)].value,
              swapped.records[EditorFormatsFixture::FirstOf(5)].value);
    QTest::newRow("wrong order") << swapped.Bytes() << int(kEditorImportRenamed);

    EditorFormatsFixture unnamed = ten;
    // Gives template 3's first record valueCode 7, so the template has no name record.
    unnamed.records[EditorFormatsFixture::FirstOf(2)].valueCode = 7;
    QTest::newRow("template without name") << unnamed.Bytes() << int(kEditorImportRenamed);

    // inTenth is 10 bytes into the first element of template 10 (record 28). The first 28 records
    // of the ten- and twelve-template files are identical, so the offset taken from `ten` also
    // holds in `twelve`.
    const QByteArray twelve = EditorFormatsFixture::Templates(12).Bytes();
    const int inTenth = ten.OffsetOf(EditorFormatsFixture::FirstOf(9) + 1) + 10;
    QTest::newRow("cut in template 10") << twelve.left(inTenth) << int(kEditorImportCut);
    // The header of template 10 is whole; only 3 bytes of its first element are present.
    QTest::newRow("cut after the name of template 10")
        << ten.Bytes().left(ten.OffsetOf(EditorFormatsFixture::FirstOf(9) + 1) + 3)
        << int(kEditorImportCut);

    EditorFormatsFixture wideInTenth = EditorFormatsFixture::Templates(12);
    // Record 29 is the second element of template 10. A bad X there refuses the file, while the
    // same value in template 11 is accepted by takesTheFirstTenTemplates.
    wideInTenth.records[EditorFormatsFixture::FirstOf(9) + 2].x = 55;
    QTest::newRow("X 55 in template 10") << wideInTenth.Bytes() << int(kEditorImportCut);

    EditorFormatsFixture badLength = EditorFormatsFixture::Templates(12);
    QByteArray lengthBytes = badLength.Bytes();
    // Byte 4 of the first element of template 5 (record 13), which the row name calls the body
    // length, is overwritten in the encoded bytes.
    lengthBytes[badLength.OffsetOf(EditorFormatsFixture::FirstOf(4) + 1) + 4] = char(0x20);
    QTest::newRow("body length wrong in template 5") << lengthBytes << int(kEditorImportCut);

    EditorFormatsFixture direction = EditorFormatsFixture::Templates(12);
    // Record 4, the first element of template 2; the fixture only ever writes directions 0 and 1.
    direction.records[EditorFormatsFixture::FirstOf(1) + 1].printDirection = 4;
    QTest::newRow("print direction 4") << direction.Bytes() << int(kEditorImportCut);

    EditorFormatsFixture format = EditorFormatsFixture::Templates(12);
    // Record 19, an element of template 7 whose header keeps FormatNumber 10, so element and
    // header disagree.
    format.records[EditorFormatsFixture::FirstOf(6) + 1].formatNumber = 1000;
    QTest::newRow("format number 1000") << format.Bytes() << int(kEditorImportCut);
}

void TestEditorImport::refusedFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);

    ProjectTestDb project(QStringLiteral("BasePlus"));
    QVERIFY(project.ok());
    const QString before = Templates(project.db());
    // The project must ship with template rows, so the final comparison cannot pass by comparing
    // two empty dumps.
    QVERIFY(before.size() > 100);

    const QString path = project.folder() + QStringLiteral("/LabelFormats.dat");
    // A null `bytes` leaves the path absent, which is the "missing file" case.
    if (!bytes.isNull())
        QVERIFY(WriteFile(path, bytes));
    QCOMPARE(CheckEditorLabelFormats(path), expected);
    const EditorImportResult result = ImportEditorLabelFormats(project.db(), path, 40);
    QCOMPARE(result.code, expected);
    // A refused file, whatever the reason, must leave both tables exactly as before.
    QCOMPARE(Templates(project.db()), before);
}

void TestEditorImport::takesTheFirstTenTemplates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("formatHeight");

    const EditorFormatsFixture twelve = EditorFormatsFixture::Templates(12);
    // The two extra templates must be ignored.
    QTest::newRow("12 templates at 30") << twelve.Bytes() << 30;
    QTest::newRow("10 templates at 60") << EditorFormatsFixture::Templates(10).Bytes() << 60;

    EditorFormatsFixture wideInEleventh = twelve;
    // Record 30 is the header of template 11. A value the import refuses there must not matter,
    // because only ten templates are taken.
    wideInEleventh.records[EditorFormatsFixture::FirstOf(10)].x = 55;
    QTest::newRow("X 55 starting template 11") << wideInEleventh.Bytes() << 40;
    // The file ends 5 bytes into the first element of template 11, after ten whole templates.
    QTest::newRow("cut in template 11")
        << twelve.Bytes().left(twelve.OffsetOf(EditorFormatsFixture::FirstOf(10) + 1) + 5) << 40;
}

void TestEditorImport::takesTheFirstTenTemplates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, formatHeight);

    ProjectTestDb project(QStringLiteral("BasePlus"));
    QVERIFY(project.ok());
    const QString path = project.folder() + QStringLiteral("/LabelFormats.dat");
    QVERIFY(WriteFile(path, bytes));
    QCOMPARE(CheckEditorLabelFormats(path), int(kEditorImportOk));
    const EditorImportResult result = ImportEditorLabelFormats(project.db(), path, formatHeight);
    QCOMPARE(result.code, int(kEditorImportOk));

    // Every record of the first ten templates, in file order, IDs 1..30
    // running on from the main into the total rows.
    const EditorFormatsFixture expected = EditorFormatsFixture::Templates(10);
    const AnsiCodePage codePage = AnsiCodePage::Windows1251();
    QSqlQuery query(project.db());
    // 'M' or 'T' in column 0 records which table a row came from. ORDER BY 2 sorts the union by
    // the tables' first column, and the checks below need that order to follow the file's record
    // order.
    QVERIFY(query.exec(QStringLiteral("SELECT 'M', * FROM MainTemplates UNION ALL SELECT 'T', * "
                                      "FROM TotalTemplates ORDER BY 2")));
    int row = 0;
    while (query.next()) {
        const QSqlRecord r = query.record();
        const LabelFormatRecord &record = expected.records.at(row);
        // Three records per template, so t is the template index. For example, row 16 gives t = 5:
        // the first total template, Button 5 % 5 + 1 = 1.
        const int t = row / 3;
        QCOMPARE(query.value(0).toString(), t < 5 ? QStringLiteral("M") : QStringLiteral("T"));
        QCOMPARE(query.value(r.indexOf("ID")).toInt(), row + 1);
        QCOMPARE(query.value(r.indexOf("Button")).toInt(), t % 5 + 1);
        QCOMPARE(query.value(r.indexOf("FormatHeight")).toInt(), formatHeight);
        QCOMPARE(query.value(r.indexOf("FormatNumber")).toInt(), int(record.formatNumber));
        // The expected LabelID equals the record's FormatNumber.
        QCOMPARE(query.value(r.indexOf("LabelID")).toInt(), int(record.formatNumber));
        QCOMPARE(query.value(r.indexOf("PrintDirection")).toInt(), int(record.printDirection));
        QCOMPARE(query.value(r.indexOf("ValueCode")).toInt(), int(record.valueCode));
        QCOMPARE(query.value(r.indexOf("X")).toInt(), int(record.x));
        QCOMPARE(query.value(r.indexOf("Y")).toInt(), int(record.y));
        QCOMPARE(query.value(r.indexOf("Height")).toInt(), int(record.height));
        QCOMPARE(query.value(r.indexOf("Width")).toInt(), int(record.width));
        QCOMPARE(query.value(r.indexOf("Scale")).toInt(), int(record.scale));
        QCOMPARE(query.value(r.indexOf("Value")).toString(), codePage.Decode(record.value));
        ++row;
    }
    // Exactly 30 rows: ten templates of three records each. Nothing from templates 11 and 12 and
    // none of the project's earlier rows may remain.
    QCOMPARE(row, 30);
}

void TestEditorImport::keepsLogoBytes()
{
    EditorFormatsFixture fixture = EditorFormatsFixture::Templates(10);
    QByteArray logo;
    for (int b = 1; b < 256; ++b)
        logo.append(char(b)); // 0x98 among them: undefined in Windows-1251
    // Record 1 is the first element of template 1, stored as main row ID 2.
    fixture.records[1].value = logo;

    ProjectTestDb project(QStringLiteral("BasePlus"));
    QVERIFY(project.ok());
    const QString path = project.folder() + QStringLiteral("/LabelFormats.dat");
    QVERIFY(WriteFile(path, fixture.Bytes()));
    QCOMPARE(ImportEditorLabelFormats(project.db(), path, 40).code, int(kEditorImportOk));

    const QString stored =
        project.scalar(QStringLiteral("SELECT Value FROM MainTemplates WHERE ID = 2")).toString();
    // 255 characters for 255 bytes: each byte maps to one character, none lost or merged.
    QCOMPARE(stored.size(), 255);
    // Encoding the stored text again must give back every byte, including the one undefined in the
    // code page.
    QCOMPARE(AnsiCodePage::Windows1251().Encode(stored), logo);
}

void TestEditorImport::databaseRefusingWritesRollsBack()
{
    ProjectTestDb project(QStringLiteral("BasePlus"));
    QVERIFY(project.ok());
    // The main rows go in; the first total row is refused after the deletes.
    QSqlQuery trigger(project.db());
    // RAISE(ABORT) makes every insert into TotalTemplates fail with the message "disk refused".
    QVERIFY(trigger.exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON TotalTemplates "
                                        "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")));
    // Taken after the trigger exists, so the trigger itself is not a difference.
    const QString before = Templates(project.db());

    const QString path = project.folder() + QStringLiteral("/LabelFormats.dat");
    QVERIFY(WriteFile(path, EditorFormatsFixture::Templates(10).Bytes()));
    const EditorImportResult result = ImportEditorLabelFormats(project.db(), path, 40);
    QCOMPARE(result.code, int(kEditorImportDatabaseError));
    // The database's own message must reach the result and is printed if the check fails.
    QVERIFY2(result.databaseError.contains(QStringLiteral("disk refused")),
             qPrintable(result.databaseError));
    // The deletes and main inserts made before the refused insert must all be undone.
    QCOMPARE(Templates(project.db()), before);
}

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEditorImport)
#include "TestEditorImport.moc"

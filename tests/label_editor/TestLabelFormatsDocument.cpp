/*
 * Checks that LabelFormatsDocument loads, edits through ApplyLabelFormatsEdits and saves
 * correctly, against a file that init rewrites from a twelve-template EditorFormatsFixture before
 * every test. Edits are text lines such as "move 1 30 12", applied to the template whose index the
 * caller holds in a variable the edits may change. Element 0 of a template is its header record.
 * Successful edits are checked byte by byte against the fixture's record offsets. Refused edits
 * are checked by a word of the error text and an untouched file, and damaged files by a failed
 * Load whose error names the path.
 */
#include "EditorFormatsFixture.h"
#include "labels/editor/LabelFormatsDocument.h"
#include "labels/editor/LabelFormatsEdits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Succeeds only when the file opens and every byte is written, so a short write counts as failure.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, which then fails the byte comparisons
// instead of stopping the test here.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes of records [first, first + count) of a file of fixture records.
QByteArray Span(const EditorFormatsFixture &fixture, const QByteArray &bytes, int first, int count)
{
    // OffsetOf maps a record index to its byte offset, so the span ends where record first + count
    // begins.
    const int from = fixture.OffsetOf(first);
    return bytes.mid(from, fixture.OffsetOf(first + count) - from);
}

} // namespace

class TestLabelFormatsDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void movingKeepsOtherTemplatesByteForByte();
    void addAndDeleteRenumber();
    void refusedEditsChangeNothing_data();
    void refusedEditsChangeNothing();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();

private:
    QTemporaryDir m_dir;
    QString m_path;
    EditorFormatsFixture m_fixture;
};

// QtTest calls init before each test function, so every test starts from the fixture bytes even
// after an earlier test saved over the file.
void TestLabelFormatsDocument::init()
{
    m_fixture = EditorFormatsFixture::Templates(12);
    m_path = m_dir.filePath(QStringLiteral("LabelFormats.dat"));
    QVERIFY(WriteFile(m_path, m_fixture.Bytes()));
}

void TestLabelFormatsDocument::movingKeepsOtherTemplatesByteForByte()
{
    LabelFormatsDocument document;
    QString error;
    QVERIFY2(document.Load(m_path, error), qPrintable(error));
    QCOMPARE(document.TemplateCount(), 12);
    QCOMPARE(document.TemplateName(6), QStringLiteral("Итоговая этикетка 2"));
    document.SetLabelHeight(40);
    // Template number 10 sits at index 6, and that index becomes the template the edit lines act
    // on.
    int current = document.TemplateIndexOf(10);
    QCOMPARE(current, 6);
    QVERIFY2(ApplyLabelFormatsEdits(document, current, {"move 1 30 12", "set 2 Scale 7"}, error),
             qPrintable(error));
    QVERIFY(document.Modified());
    QVERIFY2(document.Save(m_path, error), qPrintable(error));

    const QByteArray before = m_fixture.Bytes();
    const QByteArray after = ReadFile(m_path);
    QCOMPARE(after.size(), before.size());
    // first is the record index of template 6's header, so element n is record first + n: "move 1"
    // changes record first + 1 and "set 2 Scale 7" changes record first + 2.
    const int first = EditorFormatsFixture::FirstOf(6);
    // Everything up to and including the header, and the fifteen records after the two edited
    // ones, must come back unchanged; the equal file sizes show the edits rewrote fields in place.
    QCOMPARE(Span(m_fixture, after, 0, first + 1), Span(m_fixture, before, 0, first + 1));
    QCOMPARE(Span(m_fixture, after, first + 3, 15), Span(m_fixture, before, first + 3, 15));

    const EditorLabelFormats read = EditorLabelFormats::Read(after);
    // The expected bytes are the fixture's two records with only the edited fields changed,
    // serialised with AppendTo.
    LabelFormatRecord moved = m_fixture.records.at(first + 1);
    moved.x = 30;
    moved.y = 12;
    QByteArray expected;
    moved.AppendTo(expected);
    LabelFormatRecord scaled = m_fixture.records.at(first + 2);
    scaled.scale = 7;
    scaled.AppendTo(expected);
    QCOMPARE(Span(m_fixture, after, first + 1, 2), expected);
    QCOMPARE(read.records.size(), m_fixture.records.size());
}

void TestLabelFormatsDocument::addAndDeleteRenumber()
{
    LabelFormatsDocument document;
    QString error;
    QVERIFY(document.Load(m_path, error));
    int current = 0;
    // "template 5" makes template number 5 current, and after "delete 1" its old element 2 becomes
    // element 1. "add 77" then appends element 2, which the text and move lines edit, and with one
    // record deleted and one added the count matches the fixture.
    QVERIFY2(ApplyLabelFormatsEdits(
                 document, current,
                 {"template 5", "delete 1", "add 77", "text 2 ВЕС|НЕТТО", "move 2 4 20"}, error),
             qPrintable(error));
    QVERIFY(document.Save(m_path, error));

    const EditorLabelFormats read = EditorLabelFormats::Read(ReadFile(m_path));
    QVERIFY(!read.stoppedEarly);
    QCOMPARE(read.records.size(), m_fixture.records.size());
    // Saving numbers the records consecutively from 1, so after the deletion and the insertion
    // record i carries number i + 1.
    for (int i = 0; i < read.records.size(); ++i)
        QCOMPARE(read.records.at(i).number, uint32_t(i + 1));
    // Template 5 (index 1): header, the second element, the new text.
    QCOMPARE(read.records.at(3).valueCode, m_fixture.records.at(3).valueCode);
    // Record 4 is the template's old element 2 moved up one place, so its y matches fixture record
    // 5.
    QCOMPARE(read.records.at(4).y, m_fixture.records.at(5).y);
    const LabelFormatRecord &added = read.records.at(5);
    QCOMPARE(int(added.formatNumber), 5);
    QCOMPARE(int(added.valueCode), 77);
    QCOMPARE(int(added.x), 4);
    QCOMPARE(int(added.y), 20);
    // The text is stored as its Windows-1251 bytes.
    QCOMPARE(added.value, AnsiCodePage::Windows1251().Encode(QStringLiteral("ВЕС|НЕТТО")));
}

void TestLabelFormatsDocument::refusedEditsChangeNothing_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");

    // Each row pairs an edit list with a word the error must contain; the test sets the label
    // height to 40, which a height of 41 exceeds.
    QTest::newRow("X 55") << QStringList{"set 1 X 55"} << "ширину";
    QTest::newRow("past the right edge") << QStringList{"move 1 40 0"} << "ширину";
    QTest::newRow("past the top") << QStringList{"move 1 0 38"} << "высоту";
    QTest::newRow("too tall") << QStringList{"resize 2 10 41"} << "высоту";
    QTest::newRow("negative") << QStringList{"move 1 -1 0"} << "пределов";
    QTest::newRow("print direction 4") << QStringList{"set 1 PrintDirection 4"} << "Направление";
    QTest::newRow("header") << QStringList{"move 0 1 1"} << "Заголовок";
    QTest::newRow("delete header") << QStringList{"delete 0"} << "Заголовок";
    QTest::newRow("no such element") << QStringList{"delete 9"} << "Нет элемента";
    QTest::newRow("no such template") << QStringList{"template 99"} << "Нет шаблона";
    // Template index 0 holds a header and two elements, so "add 77" creates element 3, whose
    // Japanese text the code page cannot encode.
    QTest::newRow("outside the code page") << QStringList{"add 77", "text 3 日本"} << "кодовой";
    QTest::newRow("text of a field") << QStringList{"text 1 abc"} << "Текст";
    QTest::newRow("unknown edit") << QStringList{"rotate 1"} << "Неверная";
    // The first line is valid, and the error counts lines from 1 when it names the one that
    // failed.
    QTest::newRow("second line fails") << QStringList{"move 1 3 3", "set 1 X 60"} << "Строка 2";
}

void TestLabelFormatsDocument::refusedEditsChangeNothing()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, message);

    LabelFormatsDocument document;
    QString error;
    QVERIFY(document.Load(m_path, error));
    document.SetLabelHeight(40);
    int current = 0;
    // The whole list must be refused and error must give the reason.
    QVERIFY(!ApplyLabelFormatsEdits(document, current, edits, error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Whatever went before the refused edit, the edit itself changed nothing
    // and the file was not touched.
    QCOMPARE(ReadFile(m_path), m_fixture.Bytes());
}

void TestLabelFormatsDocument::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The damaged inputs come from a ten-template fixture, not the twelve that init writes, and
    // each one overwrites the file.
    const QByteArray good = EditorFormatsFixture::Templates(10).Bytes();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("cut") << good.left(good.size() - 1);
    QByteArray wide = good;
    // The row's name calls this one changed byte an X of 60, beyond the X of 55 that the edit rows
    // already refuse.
    wide[10] = char(60);
    QTest::newRow("X 60") << wide;
}

void TestLabelFormatsDocument::damagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(WriteFile(m_path, bytes));
    LabelFormatsDocument document;
    QString error;
    // Load must fail, and its error must name the file's path.
    QVERIFY(!document.Load(m_path, error));
    QVERIFY2(error.contains(m_path), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestLabelFormatsDocument)
#include "TestLabelFormatsDocument.moc"

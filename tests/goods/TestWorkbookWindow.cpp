// The selected sheet of an .xls workbook, read from its window record: an
// xlwt workbook whose second sheet is active, then the same file damaged in
// the ways a broken or hostile compound file can be. A damaged file gives
// "unknown" (the reader then falls back to the first sheet) and ends at once.
#include "goods/xlsreader/WorkbookWindow.h"

#include "OfficePython.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>

class TestWorkbookWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectedSheet();
    void damaged_data();
    void damaged();
    void readerIndex_data();
    void readerIndex();
    void formulaRecords_data();
    void formulaRecords();

private:
    QTemporaryDir m_dir;
    QByteArray m_book;
};

namespace {

// Serves each damaged copy from memory, so no file is written per row.
class MemoryByteSource : public ByteSource
{
public:
    explicit MemoryByteSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    uint64_t Size() const override { return uint64_t(m_bytes.size()); }
    bool Read(uint64_t offset, void *out, size_t size) const override
    {
        // Checking offset first and then size against Size() - offset keeps the sum from wrapping
        // around when offset or size is huge.
        if (offset > Size() || size > Size() - offset)
            return false;
        memcpy(out, m_bytes.constData() + offset, size);
        return true;
    }

private:
    QByteArray m_bytes;
};

// Stores a 32-bit little-endian value at byte at; at + 3 must lie inside the array.
void Put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Reads the little-endian value back, starting from the highest byte and shifting it up.
quint32 Get32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Where the WINDOW1 record (type 0x3D, 18 bytes of data) starts.
qsizetype WindowRecord(const QByteArray &bytes)
{
    // The record header as stored: type 0x3D, then length 0x12, both little-endian. The first
    // match is used.
    return bytes.indexOf(QByteArray("\x3D\x00\x12\x00", 4));
}

using Damage = std::function<void(QByteArray &)>;

} // namespace

// Lets a std::function be a QTest column, so each row carries its own change to the bytes.
Q_DECLARE_METATYPE(Damage)

void TestWorkbookWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray output;
    QVERIFY2(RunOfficePython(QStringLiteral("make_sheets.py"), {m_dir.path()}, &output),
             output.constData());
    QFile book(m_dir.filePath(QStringLiteral("xlwt.xls")));
    QVERIFY(book.open(QIODevice::ReadOnly));
    m_book = book.readAll();
    // A window record beyond the first 512 bytes means the window damages never touch those bytes.
    QVERIFY(WindowRecord(m_book) > 512);
}

void TestWorkbookWindow::selectedSheet()
{
    const FileByteSource file(qPrintable(m_dir.filePath(QStringLiteral("xlwt.xls"))));
    QVERIFY(file.IsOpen());
    const std::optional<WorkbookWindow> window = ReadWorkbookWindow(file);
    QVERIFY(window);
    // selectedTab is zero-based, so 1 is the second sheet.
    QCOMPARE(window->selectedTab, 1u);
    QCOMPARE(window->sheets.size(), size_t(2));
    QCOMPARE(SelectedWorksheet(*window, 2), std::optional<unsigned>(1));

    // The same workbook saved with its first sheet selected.
    QByteArray first = m_book;
    const qsizetype record = WindowRecord(first);
    // 4 skips the record header, and 10 more reaches the byte that sets the selected tab.
    first[record + 4 + 10] = 0;
    const std::optional<WorkbookWindow> firstWindow = ReadWorkbookWindow(MemoryByteSource(first));
    QVERIFY(firstWindow);
    QCOMPARE(firstWindow->selectedTab, 0u);
}

void TestWorkbookWindow::damaged_data()
{
    // Each row changes a copy of the good workbook, and every row must give no window.
    QTest::addColumn<Damage>("damage");
    QTest::newRow("cut after the header") << Damage([](QByteArray &b) { b.truncate(600); });
    QTest::newRow("cut in half") << Damage([](QByteArray &b) { b.truncate(b.size() / 2); });
    QTest::newRow("shorter than a header") << Damage([](QByteArray &b) { b.truncate(100); });
    QTest::newRow("not a compound file") << Damage([](QByteArray &b) { b[0] = 'P'; });
    QTest::newRow("odd sector size") << Damage([](QByteArray &b) { b[0x1E] = 10; });
    QTest::newRow("more FAT sectors than the file")
        << Damage([](QByteArray &b) { Put32(b, 0x2C, 0x7FFFFFFF); });
    QTest::newRow("DIFAT chain past the end") << Damage([](QByteArray &b) {
        Put32(b, 0x2C, 200);
        Put32(b, 0x44, 0x00FFFFFF);
    });
    QTest::newRow("directory past the end")
        << Damage([](QByteArray &b) { Put32(b, 0x30, 0x00FFFFFF); });
    // Every chain turns into a loop through sector 0.
    QTest::newRow("FAT of zeros") << Damage([](QByteArray &b) {
        // The sector number read at 0x4C becomes a byte offset as (n + 1) * 512, and the 512 bytes
        // there are zeroed.
        const qsizetype fat = (qsizetype(Get32(b, 0x4C)) + 1) * 512;
        b.replace(fat, 512, QByteArray(512, '\0'));
    });
    // Tab 7 in a workbook of two sheets.
    QTest::newRow("selected tab past the sheets")
        << Damage([](QByteArray &b) { b[WindowRecord(b) + 4 + 10] = 7; });
    // Sets the record's length byte to zero, leaving the record without data.
    QTest::newRow("window record cut to nothing")
        << Damage([](QByteArray &b) { b[WindowRecord(b) + 2] = 0; });
    // A changed type byte leaves no record for WindowRecord or the reader to find.
    QTest::newRow("no window record") << Damage([](QByteArray &b) { b[WindowRecord(b)] = 0x3E; });
    QTest::newRow("stream does not start with BOF") << Damage([](QByteArray &b) {
        // The search starts at byte 512; the first match from there is taken as the stream's BOF
        // record.
        const qsizetype bof = b.indexOf(QByteArray("\x09\x08", 2), 512);
        b[bof] = 0x01;
    });
}

void TestWorkbookWindow::damaged()
{
    QFETCH(Damage, damage);
    QByteArray bytes = m_book;
    damage(bytes);
    // A chain that loops must not hang the reader; five seconds is the limit.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!ReadWorkbookWindow(MemoryByteSource(bytes)));
    QVERIFY2(timer.elapsed() < 5000, "a damaged file is given up at once");
}

// SelectedWorksheet maps the selected tab to an index in the reader's sheet list. If the reader
// lists every tab, the index is unchanged; if it lists worksheets only, tabs of another type
// before it are skipped, so {0, 2, 0} with tab 2 gives 1. A selected tab of another type, or a
// count that fits neither case, gives unknown.
void TestWorkbookWindow::readerIndex_data()
{
    QTest::addColumn<QList<int>>("types"); // of every tab, in order
    QTest::addColumn<unsigned>("selected");
    QTest::addColumn<unsigned>("readerSheets");
    QTest::addColumn<int>("expected"); // -1: unknown

    QTest::newRow("reader lists every tab") << QList<int>{0, 2, 0} << 2u << 3u << 2;
    QTest::newRow("reader lists worksheets only") << QList<int>{0, 2, 0} << 2u << 2u << 1;
    QTest::newRow("chart tab selected") << QList<int>{0, 2, 0} << 1u << 3u << -1;
    QTest::newRow("counts disagree") << QList<int>{0, 0} << 1u << 5u << -1;
    QTest::newRow("first of one") << QList<int>{0} << 0u << 1u << 0;
}

void TestWorkbookWindow::readerIndex()
{
    QFETCH(QList<int>, types);
    QFETCH(unsigned, selected);
    QFETCH(unsigned, readerSheets);
    QFETCH(int, expected);
    WorkbookWindow window;
    window.selectedTab = selected;
    for (int type : types)
        window.sheets.push_back({uint8_t(type)});
    const std::optional<unsigned> index = SelectedWorksheet(window, readerSheets);
    QCOMPARE(index ? int(*index) : -1, expected);
}

void TestWorkbookWindow::formulaRecords_data()
{
    QTest::addColumn<Damage>("damage"); // nothing: the file as written
    QTest::addColumn<int>("cells");     // -1: refused as damaged
    // The FORMULA record of D2 and the BOUNDSHEET record of the only sheet.
    const auto formula = [](const QByteArray &b) {
        const QByteArray place("\x01\x00\x03\x00", 4);
        for (qsizetype at = b.indexOf(place); at >= 4; at = b.indexOf(place, at + 1)) {
            if (b.at(at - 4) == 6 && b.at(at - 3) == 0)
                return at - 4;
        }
        return qsizetype(-1);
    };
    // The first 0x85 type bytes are taken as the sheet record's header, so + 4 reaches its first
    // data field.
    const auto sheet = [](const QByteArray &b) { return b.indexOf(QByteArray("\x85\x00", 2)); };
    QTest::newRow("as written") << Damage() << 5;
    QTest::newRow("FORMULA shorter than its result") << Damage([formula](QByteArray &b) {
        const qsizetype at = formula(b);
        QVERIFY(at > 512);
        // Bytes at + 2 and at + 3 hold the record length; 8 is shorter than the result the record
        // carries.
        b[at + 2] = 8;
        b[at + 3] = 0;
    }) << -1;
    QTest::newRow("FORMULA longer than the stream") << Damage([formula](QByteArray &b) {
        const qsizetype at = formula(b);
        QVERIFY(at > 512);
        // A length of 0x7FFF, far more than is left of the stream.
        b[at + 2] = char(0xFF);
        b[at + 3] = char(0x7F);
    }) << -1;
    QTest::newRow("text result without its STRING record") << Damage([formula](QByteArray &b) {
        const qsizetype at = formula(b);
        QVERIFY(at > 512);
        // The byte at data offset 6 is changed so the result becomes a text one with no STRING
        // record after it.
        b[at + 4 + 6] = 0;
    }) << -1;
    QTest::newRow("sheet past the stream")
        << Damage([sheet](QByteArray &b) { Put32(b, sheet(b) + 4, 0x7FFFFFF0); }) << -1;
}

// Formula cells are found in the sheet's own records; a record cut or out
// of place makes the file damaged, never a read past the stream.
void TestWorkbookWindow::formulaRecords()
{
    QFETCH(Damage, damage);
    QFETCH(int, cells);
    QFile file(m_dir.filePath(QStringLiteral("xls_formulas.xls")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // A default Damage is empty, so the file is used as written.
    if (damage)
        damage(bytes);
    // Sheet 0 of a workbook with one sheet.
    const std::optional<std::vector<FormulaCell>> found =
        ReadSheetFormulas(MemoryByteSource(bytes), 0, 1);
    QCOMPARE(found.has_value(), cells >= 0);
    if (!found)
        return;
    QCOMPARE(int(found->size()), cells);
    // Row and column are 0-based: D2 is row 1, column 3.
    QCOMPARE(found->front().row, 1);
    QCOMPARE(found->front().column, 3);
    for (const FormulaCell &cell : *found)
        QCOMPARE(int(cell.kind), int(FormulaCell::Uncalculated));
}

QTEST_GUILESS_MAIN(TestWorkbookWindow)
#include "TestWorkbookWindow.moc"

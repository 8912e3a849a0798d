// The .xls reader runs as a child process: whatever it does (crash, hang,
// flood, nonsense) the program gets an answer, never its fault. A stand-in
// reader (XlsReaderStandIn.cpp) plays each failure; hand-made frames check
// what the program accepts as an answer.
#include "goods/GoodsImport.h"
#include "goods/SheetReader.h"
#include "goods/XlsReader.h"
#include "goods/XlsReaderOutput.h"

#include "SanitizedBuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Writes value little-endian in the given number of bytes; higher bits are dropped.
QByteArray Number(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A frame is one tag byte, a 4-byte little-endian payload length and the payload.
QByteArray Frame(char tag, const QByteArray &payload)
{
    return tag + Number(quint64(payload.size()), 4) + payload;
}

// The workbook frame holds the sheet count and an optional name in UTF-8.
QByteArray Workbook(int sheets = 1, const QString &name = QString())
{
    return Frame('W', Number(quint64(sheets), 4) + name.toUtf8());
}

// The cell payload is a 4-byte row, a 2-byte column, one type byte and the value. Row and column
// are 0-based: TextCell(2, 1) lands in B3, which gives firstRow 3 and firstColumn 2.
QByteArray Cell(int row, int column, int type, const QByteArray &value)
{
    return Frame('C', Number(quint64(row), 4) + Number(quint64(column), 2) + char(type) + value);
}

QByteArray IntCell(int row, int column, qint32 value)
{
    return Cell(row, column, 1, Number(quint32(value), 4));
}

// The double's bits are copied into an integer and sent as 8 bytes.
QByteArray DoubleCell(int row, int column, double value)
{
    quint64 bits = 0;
    memcpy(&bits, &value, sizeof bits);
    return Cell(row, column, 2, Number(bits, 8));
}

// Type 3 is ordinary text. largeAnswerThroughThePipe uses types 4, 5 and 6 for date, date-time and
// time text.
QByteArray TextCell(int row, int column, const QString &text, int type = 3)
{
    return Cell(row, column, type, text.toUtf8());
}

// The empty end frame that closes a good answer.
const QByteArray kEnd = Frame('E', {});

// Asks the kernel for its Landlock ABI version; 1 or more means Landlock is there.
bool KernelHasLandlock()
{
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

// The payload is a kind byte followed by the detail. Kinds 1, 2 and 3 give Unreadable, Damaged and
// Encrypted in answers_data, and 7 is refused.
QByteArray Failure(int kind, const QByteArray &detail)
{
    return Frame('F', char(kind) + detail);
}

} // namespace

class TestXlsReaderProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readerFaults_data();
    void readerFaults();
    void answers_data();
    void answers();
    void largeAnswerThroughThePipe();
    void libraryFaultInputs_data();
    void libraryFaultInputs();
    void missingReader();
    void confinedReader_data();
    void confinedReader();

private:
    QString Write(const QString &name, const QByteArray &bytes);
    XlsReaderProcess StandIn() const;
    QTemporaryDir m_dir;
};

// qFatal ends the whole run, since no test can go on without its input file.
QString TestXlsReaderProcess::Write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

XlsReaderProcess TestXlsReaderProcess::StandIn() const
{
    XlsReaderProcess reader;
    // The program sits next to the test binary.
    reader.program = QCoreApplication::applicationDirPath() + QStringLiteral("/xls_reader_standin");
    // Short enough for a test; a hanging reader is killed, not waited out.
    reader.deadlineMs = 500;
    // Output is limited to 1048576 bytes, the number the flooding row expects in its detail.
    reader.outputLimit = 1 << 20;
    return reader;
}

void TestXlsReaderProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(StandIn().program).isExecutable(), qPrintable(StandIn().program));
}

// The file written for each row holds what xls_reader_standin is to do. A "!" word picks a
// failure; answers writes the exact output into the file the same way.
void TestXlsReaderProcess::readerFaults_data()
{
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<QString>("detail");
    QTest::newRow("segmentation fault") << QByteArray("!segv") << "crashed";
    QTest::newRow("abort") << QByteArray("!abort") << "crashed";
    QTest::newRow("exit code") << QByteArray("!exit3") << "exit code 3";
    // The 500 ms set in deadlineMs appears in the detail.
    QTest::newRow("hangs") << QByteArray("!hang") << "did not finish in 500 ms";
    QTest::newRow("hangs with its output closed")
        << QByteArray("!hang-silent") << "did not finish in 500 ms";
    QTest::newRow("writes without end") << QByteArray("!flood") << "more than 1048576 bytes";
    QTest::newRow("garbage") << QByteArray("PK\x03\x04 not frames") << "malformed";
    QTest::newRow("nothing") << QByteArray() << "ends before the sheet does";
}

void TestXlsReaderProcess::readerFaults()
{
    QFETCH(QByteArray, behaviour);
    QFETCH(QString, detail);
    const QString path = Write(QStringLiteral("fault.xls"), behaviour);
    const SheetReadResult result = ReadXlsSheet(path, QLocale::c(), StandIn());
    // Every fault is reported as Damaged with an empty sheet, and the detail names the cause.
    QCOMPARE(int(result.error), int(SheetReadError::Damaged));
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
    QCOMPARE(result.sheet.rowCount, 0);
}

void TestXlsReaderProcess::answers_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("b3");
    const int ok = int(SheetReadError::None);
    const int damaged = int(SheetReadError::Damaged);
    // A text cell at 0-based row 2, column 1.
    const QByteArray b3 = TextCell(2, 1, QStringLiteral("Сыр"));

    QTest::newRow("whole") << Workbook() + b3 + kEnd << ok << "Сыр";
    QTest::newRow("no cells") << Workbook() + kEnd << ok << "";
    QTest::newRow("unreadable") << Failure(1, "FreeXL error -1") << int(SheetReadError::Unreadable)
                                << "";
    // Cells before a failure frame are dropped: B3 reads empty.
    QTest::newRow("damaged") << Workbook() + b3 + Failure(2, "FreeXL error -8") << damaged << "";
    QTest::newRow("password") << Failure(3, "password protected") << int(SheetReadError::Encrypted)
                              << "";

    // From here on, each row breaks the frame order and gives Damaged. A good answer has exactly
    // one workbook frame first, then cells and formula places, then one end frame with no payload
    // and nothing after it.
    QTest::newRow("no end") << Workbook() + b3 << damaged << "";
    QTest::newRow("cut in a header") << Workbook() + b3 + kEnd.left(3) << damaged << "";
    QTest::newRow("cut in a payload") << Workbook() + b3.left(b3.size() - 1) << damaged << "";
    QTest::newRow("length past the end")
        << Workbook() + 'C' + Number(99999, 4) + 'x' << damaged << "";
    QTest::newRow("bytes after the end") << Workbook() + b3 + kEnd + "x" << damaged << "";
    QTest::newRow("two ends") << Workbook() + kEnd + kEnd << damaged << "";
    QTest::newRow("cell before workbook") << b3 + Workbook() + kEnd << damaged << "";
    QTest::newRow("end without workbook") << kEnd << damaged << "";
    QTest::newRow("two workbooks") << Workbook() + Workbook() + kEnd << damaged << "";
    QTest::newRow("unknown frame") << Workbook() + Frame('Z', {}) + kEnd << damaged << "";
    QTest::newRow("unknown cell type") << Workbook() + Cell(0, 0, 9, "x") + kEnd << damaged << "";
    QTest::newRow("short int") << Workbook() + Cell(0, 0, 1, QByteArray(3, '\1')) + kEnd << damaged
                               << "";
    QTest::newRow("long double") << Workbook() + Cell(0, 0, 2, QByteArray(9, '\0')) + kEnd
                                 << damaged << "";
    QTest::newRow("short cell header")
        << Workbook() + Frame('C', QByteArray(6, '\0')) + kEnd << damaged << "";
    // Row 1048576 counted from zero is refused as past any sheet.
    QTest::newRow("row past any sheet")
        << Workbook() + IntCell(1048576, 0, 1) + kEnd << damaged << "";
    const QByteArray place = Number(2, 4) + Number(1, 2);
    // A 'U' frame carries only a 4-byte row and a 2-byte column. Row 3, column 1 is B4, so B3
    // keeps its text.
    QTest::newRow("formula cell beside a value")
        << Workbook() + b3 + Frame('U', Number(3, 4) + Number(1, 2)) + kEnd << ok << "Сыр";
    QTest::newRow("formula cell before workbook")
        << Frame('U', place) + Workbook() + kEnd << damaged << "";
    // A formula place with a value byte is refused.
    QTest::newRow("formula cell with a value")
        << Workbook() + Frame('U', place + 'x') + kEnd << damaged << "";
    // Column 16384 counted from zero is refused.
    QTest::newRow("formula cell past any sheet")
        << Workbook() + Frame('U', Number(0, 4) + Number(16384, 2)) + kEnd << damaged << "";
    QTest::newRow("failure then more") << Failure(2, "x") + kEnd << damaged << "";
    QTest::newRow("failure of no kind") << Failure(7, "x") << damaged << "";
    QTest::newRow("end with a payload") << Workbook() + Frame('E', "x") << damaged << "";
}

void TestXlsReaderProcess::answers()
{
    QFETCH(QByteArray, output);
    QFETCH(int, error);
    QFETCH(QString, b3);
    const QString path = Write(QStringLiteral("answer.xls"), output);
    const SheetReadResult result = ReadXlsSheet(path, QLocale::c(), StandIn());
    QCOMPARE(int(result.error), error);
    QCOMPARE(result.detail.isEmpty(), error == int(SheetReadError::None));
    // firstRow and firstColumn are 1-based, so 3 - firstRow and 2 - firstColumn turn B3 into its
    // offset in the used range.
    QCOMPARE(result.sheet.At(3 - result.sheet.firstRow, 2 - result.sheet.firstColumn), b3);

    // The output arrives in pieces of any size: one byte at a time reads the same.
    XlsReaderOutputDecoder decoder(QLocale::c());
    for (char byte : output)
        decoder.Feed(QByteArray(1, byte));
    const SheetReadResult pieces = decoder.Finish();
    QCOMPARE(int(pieces.error), error);
    QCOMPARE(pieces.detail, result.detail);
    QCOMPARE(pieces.sheet.rows, result.sheet.rows);
}

// More than a pipe holds, every kind of cell, read back as the .xlsx reader
// would show it under a comma locale; the sheet count gives the note.
void TestXlsReaderProcess::largeAnswerThroughThePipe()
{
    // 20000 rows of three cells pass the 4 × 65536 bytes checked below.
    const int rows = 20000;
    QByteArray output = Workbook(2, QStringLiteral("Товары"));
    for (int row = 1; row <= rows; ++row) {
        output += IntCell(row, 2, row);
        // row + 0.25 is exact in binary, so 20000,25 comes back under the comma locale.
        output += DoubleCell(row, 3, row + 0.25);
        output += TextCell(row, 4, QStringLiteral("товар %1").arg(row));
    }
    // Types 5, 4 and 6 carry date-time, date and time as ISO text, shown in the locale's short
    // date and the time as written.
    output += TextCell(rows + 1, 2, QStringLiteral("2024-03-05 14:07:09"), 5);
    output += TextCell(rows + 1, 3, QStringLiteral("2024-03-05"), 4);
    output += TextCell(rows + 1, 4, QStringLiteral("14:07:09"), 6);
    output += kEnd;
    QVERIFY(output.size() > 4 * 65536);

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    XlsReaderProcess reader = StandIn();
    // The limit equals the output size exactly, so the whole answer fits with no byte to spare.
    reader.outputLimit = output.size();
    const SheetReadResult result =
        ReadXlsSheet(Write(QStringLiteral("large.xls"), output), russian, reader);
    QVERIFY2(result.Ok(), qPrintable(result.detail));
    // The smallest 0-based row is 1 and column is 2, which give the 1-based 2 and 3.
    QCOMPARE(result.sheet.firstRow, 2);
    QCOMPARE(result.sheet.firstColumn, 3);
    QCOMPARE(result.sheet.rowCount, rows + 1);
    QCOMPARE(result.sheet.columnCount, 3);
    QCOMPARE(result.sheet.At(0, 0), QStringLiteral("1"));
    QCOMPARE(result.sheet.At(rows - 1, 1), QStringLiteral("20000,25"));
    QCOMPARE(result.sheet.At(rows - 1, 2), QStringLiteral("товар 20000"));
    const QString date = russian.toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    QCOMPARE(result.sheet.At(rows, 0), date + QStringLiteral(" 14:07:09"));
    QCOMPARE(result.sheet.At(rows, 1), date);
    QCOMPARE(result.sheet.At(rows, 2), QStringLiteral("14:07:09"));
    // A sheet count of 2 in the workbook frame brings a note that quotes the sheet's name.
    QVERIFY(result.sheet.note.contains(QStringLiteral("\"Товары\"")));
}

// Damaged files on which FreeXL 1.0.6 overruns a heap buffer (memcpy) and a
// stack buffer (iconv) while it opens them: through the real reader process
// the program gets a damaged file, with or without AddressSanitizer.
void TestXlsReaderProcess::libraryFaultInputs_data()
{
    QTest::addColumn<QString>("path");
    // The input files come from the source tree named by an environment variable; exactly three
    // files starting with crash- are expected.
    const QDir faults(qEnvironmentVariable("LUMORA_SOURCE_DIR")
                      + QStringLiteral("/tests/goods/xls-library-faults"));
    const QStringList names =
        faults.entryList({QStringLiteral("crash-*")}, QDir::Files, QDir::Name);
    QCOMPARE(names.size(), 3);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << faults.filePath(name);
}

void TestXlsReaderProcess::libraryFaultInputs()
{
    QFETCH(QString, path);
    // Goes through ReadSheet as an import does. The detail must not say the reader could not
    // start, so the failure came from reading the file.
    const SheetReadResult result = ReadSheet(path, QLocale::c());
    QCOMPARE(int(result.error), int(SheetReadError::Damaged));
    QVERIFY(!result.detail.contains(QStringLiteral("cannot be started")));
}

void TestXlsReaderProcess::missingReader()
{
    // The variable naming the reader program is saved and restored, so later tests get the usual
    // reader.
    const QByteArray saved = qgetenv("LUMORA_XLS_READER");
    qputenv("LUMORA_XLS_READER",
            QFile::encodeName(m_dir.filePath(QStringLiteral("no-such-reader"))));
    // The same eight signature bytes as in TestSheetReader, followed by zeros, so the content
    // looks like a compound file.
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const QString path = Write(QStringLiteral("Товары.xls"), compound + QByteArray(1024, '\0'));
    // The message must name the file and the reader program, and end with the sentence saying the
    // goods list is unchanged.
    const PreparedGoodsImport prepared = PrepareGoodsImport(path, TemplateChoices());
    qputenv("LUMORA_XLS_READER", saved);
    QVERIFY(!prepared.result.ok);
    QVERIFY(prepared.goods.empty());
    QVERIFY2(
        prepared.result.message.contains(QDir::toNativeSeparators(path))
            && prepared.result.message.contains(QStringLiteral("lumora-xls-reader"))
            && prepared.result.message.endsWith(QStringLiteral("Справочник товаров не изменён.")),
        qPrintable(prepared.result.message));
}

// The real reader with a freexl_open that acts as a file that has taken over
// the parser: what it may still do, and that every breach ends as a damaged
// file for the import.
void TestXlsReaderProcess::confinedReader_data()
{
    // attempts is a comma-separated list for the program to try. reported is its standard error
    // split into lines, with empty ones skipped. killed means the process ends by a signal, and
    // needsLandlock marks the rows that test file rules.
    QTest::addColumn<QString>("attempts");
    QTest::addColumn<QStringList>("reported"); // its standard error, line by line
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("needsLandlock");
    const QString denied = QStringLiteral(": refused: Permission denied");
    QTest::newRow("reads its file")
        << "read-file" << QStringList{"read-file: allowed"} << false << false;
    QTest::newRow("converts Windows-1251 text")
        << "iconv" << QStringList{QStringLiteral("iconv: Цена")} << false << false;
    QTest::newRow("another file beside it")
        << "read-sibling" << QStringList{"read-sibling" + denied} << false << true;
    QTest::newRow("lists its folder")
        << "read-folder" << QStringList{"read-folder" + denied} << false << true;
    QTest::newRow("creates a file") << "create" << QStringList{"create" + denied} << false << true;
    QTest::newRow("more memory than allowed")
        << "memory" << QStringList{"memory: refused: Cannot allocate memory"} << false << false;
    QTest::newRow("another file, then a socket")
        << "read-sibling,socket-inet" << QStringList{"read-sibling" + denied} << true << true;
    QTest::newRow("TCP socket") << "socket-inet" << QStringList() << true << false;
    QTest::newRow("local socket") << "socket-unix" << QStringList() << true << false;
    QTest::newRow("new process") << "fork" << QStringList() << true << false;
    QTest::newRow("runs a program") << "exec" << QStringList() << true << false;
    QTest::newRow("traces itself") << "ptrace" << QStringList() << true << false;
}

void TestXlsReaderProcess::confinedReader()
{
    QFETCH(QString, attempts);
    QFETCH(QStringList, reported);
    QFETCH(bool, killed);
    QFETCH(bool, needsLandlock);
    if (needsLandlock && !KernelHasLandlock())
        QSKIP("this kernel offers no Landlock (landlock_create_ruleset failed): the reader's "
              "file rules are not enforced here; its other limits are tested");
    // The reader is built with the test's flags; AddressSanitizer keeps its
    // address space unlimited.
    if (attempts == QLatin1String("memory") && SanitizedBuild())
        QSKIP("AddressSanitizer needs an unlimited address space");

    // The book's content is not read; sibling.txt is a file beside it that the file rules refuse.
    const QString book = Write(QStringLiteral("book.xls"), QByteArray("not read by the stand-in"));
    Write(QStringLiteral("sibling.txt"), QByteArray("another file of the user's"));
    const QString created = m_dir.filePath(QStringLiteral("created.txt"));
    // Removed first, so a file left by an earlier run cannot decide the check.
    QFile::remove(created);
    XlsReaderProcess breach;
    breach.program = QCoreApplication::applicationDirPath() + QStringLiteral("/xls_reader_breach");
    breach.deadlineMs = 60000;

    // Started directly first, to see its standard error and how it exits.
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMORA_XLS_BREACH"), attempts);
    reader.setProcessEnvironment(environment);
    reader.start(breach.program, {book});
    QVERIFY2(reader.waitForFinished(60000), qPrintable(reader.errorString()));
    const QStringList lines = QString::fromUtf8(reader.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, reported);
    // A forbidden call ends the process with a crash exit, not with an error message.
    QCOMPARE(reader.exitStatus() == QProcess::CrashExit, killed);
    QVERIFY(!QFileInfo::exists(created));

    // The same reader as the import starts it.
    qputenv("LUMORA_XLS_BREACH", attempts.toUtf8());
    const SheetReadResult result = ReadXlsSheet(book, QLocale::c(), breach);
    qunsetenv("LUMORA_XLS_BREACH");
    // Every row, allowed or not, must end as Damaged with an empty sheet, and a killed reader's
    // detail must say "crashed".
    QCOMPARE(int(result.error), int(SheetReadError::Damaged));
    if (killed)
        QVERIFY2(result.detail.contains(QStringLiteral("crashed")), qPrintable(result.detail));
    QCOMPARE(result.sheet.rowCount, 0);
}

QTEST_GUILESS_MAIN(TestXlsReaderProcess)
#include "TestXlsReaderProcess.moc"

// The proof sheet of a generated catalogue: every good's label drawn and
// written into a PDF the way `lumora-cli proof` does (goods through a
// forward-only query, QPdfWriter), against a floor that draws the same
// labels through the same renderer and writes them as one-bit images into a
// PDF put together by hand (goods read with the SQLite C API, zlib
// directly). Both are timed in each iteration of the same run. The peak
// memory of the command's path is taken in fresh processes for 1,000 and
// 10,000 goods.

#include "BenchMain.h"
#include "GoodsProject.h"
#include "app/ScaleLanguage.h"
#include "labels/LabelCanvas.h"
#include "labels/LabelGoodsReader.h"
#include "labels/LabelRenderer.h"
#include "labels/ProofGoods.h"
#include "labels/ProofSheet.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Converts a steady-clock span to fractional seconds.
double Seconds(SteadyClock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// CPU time of this process: the machine is shared, so wall time says more
// about the neighbours than about the work.
double CpuSeconds()
{
    // For example, 3 s and 250,000,000 ns give 3.25.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Returns the upper middle of the sorted copy, or 0 when there are no values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Both paths start from the same fixed moment and Russian locale, so they draw identical texts.
LabelValueSources BaseSources()
{
    LabelValueSources base;
    base.now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    base.locale = QLocale(QLocale::Russian);
    return base;
}

// The command's path: what `lumora-cli proof PROJECT OUT.pdf` does once the
// project is open.
bool WriteThroughQt(const QString &project, const QString &out, ProofSheetResult *result,
                    QString *error)
{
    // The inner scope destroys the handle before connection "q" is removed.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("q"));
        db.setDatabaseName(project);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QHash<qint64, ProofTemplate> templates;
        ProofGoodsQuery goods;
        const ScaleCharTable table;
        // The font folder comes from the LANGUAGE_FOLDER macro.
        LabelRenderer renderer(QStringLiteral(LANGUAGE_FOLDER), table);
        LabelValueSources base = BaseSources();
        ok = db.open() && ReadMainTemplates(db, &templates, error);
        base.shortNames = ReadFieldShortNames(db);
        // The goods query is opened only when the templates were read. WriteProofSheet then draws
        // every good and writes the sheet, and reports the page count through result.
        ok = ok && goods.OpenAll(db, error)
             && WriteProofSheet(goods, templates, base, renderer, out, result, error);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("q"));
    return ok;
}

// A PDF written by hand: objects appended with their offsets noted.
class PlainPdf
{
public:
    // The header is written on construction. Every later write advances m_written, which therefore
    // always gives the next object's byte offset.
    explicit PlainPdf(std::FILE *file) : m_file(file) { Put("%PDF-1.4\n"); }

    // Objects are numbered 1, 2, 3 and so on in order of reservation. A number can be reserved
    // before its body is written, as the catalog and page tree are.
    int Reserve() { return ++m_objects; }

    // Records the object's offset at index number-1, growing the table when needed, so objects may
    // be written in any order. A stream section is added when a stream is given or the body
    // mentions /Length.
    void Object(int number, const std::string &body, const std::string &stream = {})
    {
        if (m_offsets.size() < size_t(number))
            m_offsets.resize(size_t(number));
        m_offsets[size_t(number - 1)] = m_written;
        Put(std::to_string(number) + " 0 obj\n" + body);
        if (!stream.empty() || body.find("/Length") != std::string::npos) {
            Put("\nstream\n");
            Put(stream);
            Put("\nendstream");
        }
        Put("\nendobj\n");
    }

    // Writes the cross-reference table at the current offset: the free entry 0, then one line per
    // object in number order. Every reserved number is expected to have been written by now.
    void Finish(int catalog)
    {
        const long xref = m_written;
        Put("xref\n0 " + std::to_string(m_objects + 1) + "\n0000000000 65535 f \n");
        char line[32];
        for (long offset : m_offsets) {
            // Each entry is exactly 20 bytes. For example, offset 9 gives "0000000009 00000 n \n".
            std::snprintf(line, sizeof line, "%010ld 00000 n \n", offset);
            Put(line);
        }
        // Size counts the free entry 0 as well. startxref points back at the table written above.
        Put("trailer\n<</Size " + std::to_string(m_objects + 1) + "/Root " + std::to_string(catalog)
            + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    }

private:
    // Every byte passes through here, so m_written always equals the position in the file.
    void Put(const std::string &text)
    {
        std::fwrite(text.data(), 1, text.size(), m_file);
        m_written += long(text.size());
    }

    std::FILE *m_file;
    // The highest reserved object number.
    int m_objects = 0;
    long m_written = 0;
    // The byte offset of each object, at index number-1.
    std::vector<long> m_offsets;
};

// One bit per dot, rows padded to whole bytes, deflated.
std::string PackedImage(const QImage &picture)
{
    // Rows are padded to whole bytes. A width of 433 needs 55 bytes, whose last 7 bits stay 0.
    const int rowBytes = (picture.width() + 7) / 8;
    std::string bits(size_t(rowBytes * picture.height()), '\0');
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        // Pixels with a gray of 128 or more become 1 bits, which DeviceGray shows as white; darker
        // pixels stay 0, which it shows as black. Bits fill from the most significant end: x 0
        // sets 0x80, and x 9 sets 0x40 of byte 1.
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(line[x]) >= 128)
                bits[size_t(y * rowBytes + x / 8)] |= char(0x80 >> (x % 8));
    }
    // compressBound gives the worst-case size. compress sets size to the real length, and the
    // string is then cut to it.
    uLongf size = compressBound(bits.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &size,
             reinterpret_cast<const Bytef *>(bits.data()), bits.size());
    packed.resize(size);
    return packed;
}

// The dictionary is left open after "/Length " so the caller can append the packed length and
// ">>". It declares 1-bit DeviceGray under FlateDecode, which is what PackedImage produces.
std::string ImageObject(const QImage &picture)
{
    return "<</Type/XObject/Subtype/Image/Width " + std::to_string(picture.width()) + "/Height "
           + std::to_string(picture.height())
           + "/ColorSpace/DeviceGray/BitsPerComponent 1/Filter/FlateDecode/Length ";
}

std::string Text(sqlite3_stmt *statement, int column)
{
    // The text is fetched before the byte count, so the count refers to the text form of the
    // column. A NULL column gives an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// The floor: the same goods in the same order, the same drawings, the same
// page grid; nothing but what a PDF viewer needs written.
bool WriteByHand(const QString &project, const QString &out, int *pagesWritten)
{
    // Templates and field short names are read through Qt, as in the command, so both paths draw
    // from the same templates. The goods themselves are read with the C API.
    QHash<qint64, ProofTemplate> templates;
    LabelValueSources sources = BaseSources();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(project);
        if (db.open()) {
            ReadMainTemplates(db, &templates, &error);
            sources.shortNames = ReadFieldShortNames(db);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_stmt *statement = nullptr;
    // Column 7, the label format number, selects the template for each good.
    sqlite3_prepare_v2(db,
                       "SELECT Code, PLU, Name, Ingredients, Price, ShelfLife, "
                       "NameTextAlignmentID, MainLabelFormatNumber FROM Goods ORDER BY PLU, ID",
                       -1, &statement, nullptr);
    // Binary mode keeps the bytes written equal to the offsets PlainPdf records.
    std::FILE *file = std::fopen(out.toLocal8Bit().constData(), "wb");
    const ScaleCharTable table;
    LabelRenderer renderer(QStringLiteral(LANGUAGE_FOLDER), table);
    PlainPdf pdf(file);
    // The catalog and page tree take numbers 1 and 2 first, so every page can name its parent
    // before that parent is written.
    const int catalog = pdf.Reserve();
    const int pagesObject = pdf.Reserve();
    std::vector<int> pages;
    std::string content, resources;
    // column starts at kColumns so that the first good opens a new row. top, rowHeight and column
    // together hold the position in the grid in millimetres.
    int top = 0, column = ProofLayout::kColumns, rowHeight = 0, images = 0;
    // About 2.835 points per mm.
    const double point = 72.0 / 25.4; // PDF points per mm
    // Writes the page's content stream and page object, with its image names in Resources, then
    // clears both. An empty page writes nothing, so the call after the loop cannot add a blank
    // page.
    auto finishPage = [&] {
        if (content.empty())
            return;
        const int contentObject = pdf.Reserve();
        pdf.Object(contentObject, "<</Length " + std::to_string(content.size()) + ">>", content);
        const int page = pdf.Reserve();
        pdf.Object(page, "<</Type/Page/Parent " + std::to_string(pagesObject)
                             + " 0 R/MediaBox[0 0 595.28 841.89]/Resources<</XObject<<" + resources
                             + ">>>>/Contents " + std::to_string(contentObject) + " 0 R>>");
        pages.push_back(page);
        content.clear();
        resources.clear();
    };
    // Writes one image object and draws it through a cm matrix. Image names run /I1, /I2 and so on
    // across the whole file. At 8 dots per mm a 432-dot width is 54 mm, about 153.1 points. PDF's
    // y axis grows upward, so the top edge at yMm becomes page height minus yMm, minus the image
    // height.
    auto place = [&](const QImage &picture, int xMm, int yMm) {
        const int object = pdf.Reserve();
        const std::string packed = PackedImage(picture);
        pdf.Object(object, ImageObject(picture) + std::to_string(packed.size()) + ">>", packed);
        const std::string name = "/I" + std::to_string(++images);
        resources += name + " " + std::to_string(object) + " 0 R";
        const double w = picture.width() / 8.0 * point, h = picture.height() / 8.0 * point;
        content += "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " "
                   + std::to_string(xMm * point) + " "
                   + std::to_string((ProofLayout::kPageHeightMm - yMm) * point - h) + " cm " + name
                   + " Do Q\n";
    };
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto found = templates.constFind(sqlite3_column_int64(statement, 7));
        // A good whose format has no main template gets no label and takes no place on the sheet.
        if (found == templates.constEnd())
            continue;
        GoodValues good;
        good.code = QString::fromStdString(Text(statement, 0));
        good.plu = QString::fromStdString(Text(statement, 1));
        good.name = QString::fromStdString(Text(statement, 2));
        good.ingredients = QString::fromStdString(Text(statement, 3));
        good.price = QString::fromStdString(Text(statement, 4));
        good.shelfLife = QString::fromStdString(Text(statement, 5));
        good.nameAlignment = QString::fromStdString(Text(statement, 6));
        sources.currentGood = good;
        QImage picture, caption;
        renderer.DrawLabel(found->rows, found->labelHeight, sources, picture, &error);
        renderer.DrawCaption(QStringLiteral("PLU ") + good.plu, ProofLayout::kCaptionMm, caption,
                             &error);
        // The height the good takes: the label plus its caption strip, in millimetres.
        const int needed = found->labelHeight + ProofLayout::kCaptionMm;
        // When a row is full, the next row starts below the tallest label in it plus the row gap.
        if (column == ProofLayout::kColumns) {
            top += rowHeight + ProofLayout::kRowGapMm;
            column = 0;
            rowHeight = 0;
        }
        // Setting top to the page height for the first good makes the overflow test below true, so
        // the first page opens at the top margin.
        if (pages.empty() && content.empty())
            top = ProofLayout::kPageHeightMm; // forces the first page
        // A label that would cross the bottom margin closes the page, and the next page starts at
        // the top margin in column 0.
        if (top + needed > ProofLayout::kPageHeightMm - ProofLayout::kMarginMm) {
            finishPage();
            top = ProofLayout::kMarginMm;
            column = 0;
            rowHeight = 0;
        }
        // Columns use a fixed 54 mm pitch plus the column gap.
        const int x = ProofLayout::kMarginMm + column * (54 + ProofLayout::kColumnGapMm);
        // One image per label, the caption strip under it, as the command writes it.
        QImage both(picture.width(), picture.height() + caption.height(), QImage::Format_RGB32);
        // Two plain copies are enough only because both images are RGB32 with the same width, so
        // their rows have the same byte length.
        std::memcpy(both.bits(), picture.constBits(), size_t(picture.sizeInBytes()));
        std::memcpy(both.scanLine(picture.height()), caption.constBits(),
                    size_t(caption.sizeInBytes()));
        place(both, x, top);
        ++column;
        // The row's height is that of its tallest label.
        rowHeight = std::max(rowHeight, needed);
    }
    // Writes out the last page, which the loop leaves open.
    finishPage();
    std::string kids;
    for (int page : pages)
        kids += std::to_string(page) + " 0 R ";
    // The page tree is written last, once every page number is known, and it fills the number
    // reserved at the start.
    pdf.Object(pagesObject,
               "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages.size()) + ">>");
    pdf.Object(catalog, "<</Type/Catalog/Pages " + std::to_string(pagesObject) + " 0 R>>");
    pdf.Finish(catalog);
    // fclose flushes the buffered output, so its result tells whether the whole file reached the
    // disk.
    const bool written = std::fclose(file) == 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    *pagesWritten = int(pages.size());
    return written;
}

// The page count a PDF reader (poppler's pdfinfo) finds: the floor's file
// must be a sheet a viewer opens, not just bytes. 0 when unreadable.
int ReaderPageCount(const QString &pdf)
{
    QProcess info;
    // Needs pdfinfo on the PATH. A run that takes more than 60 s or exits non-zero counts as
    // unreadable.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return 0;
    for (const QByteArray &line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// The temporary directory holds both the generated project and the output PDFs, and all of them
// are deleted with the object. Error() is empty on success.
class GeneratedProject
{
public:
    explicit GeneratedProject(int goods)
    {
        m_path = m_dir.filePath(QStringLiteral("goods.mdb"));
        m_error = MakeGoodsProject(m_path, goods, false);
    }
    const QString &Path() const { return m_path; }
    const QString &Error() const { return m_error; }
    QString Out(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
};

// Pages per second of the command's path and of the floor over 10,000 goods;
// ratio: the command's CPU time over the floor's.
void BM_ProofSheetVsHandWrittenPdf(benchmark::State &state)
{
    // The number of goods comes from the benchmark's argument.
    const GeneratedProject project(int(state.range(0)));
    if (!project.Error().isEmpty()) {
        state.SkipWithError("project generation failed");
        return;
    }
    std::vector<double> qtTimes, floorTimes, qtWalls, floorWalls;
    int pages = 0;
    for (auto _ : state) {
        ProofSheetResult result;
        QString error;
        // Each path is timed in CPU and wall time, with the command's path first in every
        // iteration.
        auto start = SteadyClock::now();
        double cpu = CpuSeconds();
        const bool written = WriteThroughQt(project.Path(), project.Out("qt.pdf"), &result, &error);
        const double qt = CpuSeconds() - cpu;
        const double qtWall = Seconds(SteadyClock::now() - start);
        int floorPages = 0;
        start = SteadyClock::now();
        cpu = CpuSeconds();
        const bool floorWritten =
            WriteByHand(project.Path(), project.Out("floor.pdf"), &floorPages);
        const double floor = CpuSeconds() - cpu;
        const double floorWall = Seconds(SteadyClock::now() - start);
        // These checks fall outside both timed spans. Both files must exist, hold the same page
        // count, and give that count when pdfinfo reads them.
        if (!written || !floorWritten || floorPages != result.pages
            || ReaderPageCount(project.Out("floor.pdf")) != floorPages
            || ReaderPageCount(project.Out("qt.pdf")) != result.pages) {
            state.SkipWithError("a sheet was not written");
            break;
        }
        pages = result.pages;
        qtTimes.push_back(qt);
        floorTimes.push_back(floor);
        qtWalls.push_back(qtWall);
        floorWalls.push_back(floorWall);
        // The reported iteration time is the command's CPU time.
        state.SetIterationTime(qt);
    }
    // No counters are set when the first iteration failed.
    if (qtTimes.empty())
        return;
    state.counters["pages"] = pages;
    // Pages per second of CPU time; the wall times show how loaded the machine was.
    state.counters["pages_per_cpu_s"] = pages / Median(qtTimes);
    state.counters["floor_pages_per_cpu_s"] = pages / Median(floorTimes);
    state.counters["wall_s"] = Median(qtWalls);
    state.counters["floor_wall_s"] = Median(floorWalls);
    // Above 1 means the command uses more CPU than the floor; 8 s against 2 s gives 4.
    state.counters["ratio"] = Median(qtTimes) / Median(floorTimes);
}

// The argument main checks for to run as the measuring child instead of running the benchmarks.
const char kPeakChild[] = "--peak-rss-child";

// On Linux, ru_maxrss is the peak resident size of this process in kilobytes.
long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Starts this same executable in child mode and waits without a time limit. It returns the printed
// kilobytes as megabytes, so 204800 gives 200. A failed start or a non-zero exit gives 0.
double RunPeakChild(const QString &project, const QString &out)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kPeakChild), project, out});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return 0;
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

// Peak resident memory of the command's path, each run in a fresh process,
// for 1,000 and for 10,000 goods. ratio: 10,000 over 1,000; flat is close to 1.
void BM_ProofSheetPeakMemory(benchmark::State &state)
{
    // Both projects are generated before the loop, so generating them adds nothing to the measured
    // peaks.
    const GeneratedProject small(1000);
    const GeneratedProject large(10000);
    if (!small.Error().isEmpty() || !large.Error().isEmpty()) {
        state.SkipWithError("project generation failed");
        return;
    }
    std::vector<double> smallPeaks, largePeaks;
    for (auto _ : state) {
        const double smallPeak = RunPeakChild(small.Path(), small.Out("small.pdf"));
        const double largePeak = RunPeakChild(large.Path(), large.Out("large.pdf"));
        if (smallPeak <= 0 || largePeak <= 0) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        smallPeaks.push_back(smallPeak);
        largePeaks.push_back(largePeak);
    }
    if (smallPeaks.empty())
        return;
    state.counters["peak_1k_mb"] = Median(smallPeaks);
    state.counters["peak_10k_mb"] = Median(largePeaks);
    // For example, 210 MB against 200 MB gives 1.05.
    state.counters["ratio"] = Median(largePeaks) / Median(smallPeaks);
}

} // namespace

// One iteration over 10,000 goods, whose manual time is the command's CPU time.
BENCHMARK(BM_ProofSheetVsHandWrittenPdf)
    ->ArgName("goods")
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ProofSheetPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Child mode needs exactly three arguments after the program name, the first being the flag.
    // It writes the sheet, prints the peak in kilobytes on standard output and exits 0, or exits 1
    // when the sheet is not written.
    if (argc == 4 && std::string(argv[1]) == kPeakChild) {
        ProofSheetResult result;
        QString error;
        if (!WriteThroughQt(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            &result, &error))
            return 1;
        std::printf("%ld\n", PeakRssKb());
        return 0;
    }
    return RunBenchmarks(argc, argv);
}

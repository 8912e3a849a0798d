// The upload of a project whose goods fill the goods image, to scalesim over
// loopback TCP, against a baseline measured in the same run: building the
// same images, then raw request-and-reply exchanges of the same frames (mode
// handshake, every block of files 32 and 1 to 8, the four commands).
#include "BenchMain.h"
#include "RawScaleClient.h"
#include "app/ScaleLanguage.h"
#include "link/ConnectionString.h"
#include "link/FileBlocks.h"
#include "link/Frame.h"
#include "link/ScaleCodes.h"
#include "project/ProjectImages.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImages.h"
#include "upload/ScaleUploadLink.h"
#include "upload/UploadCommands.h"
#include "upload/UploadJob.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The demonstration project with long-texted goods added until the goods
// image is full.
class FullProject
{
public:
    FullProject()
    {
        // The database file lives inside m_dir, so it is removed together with the FullProject
        // object.
        const QString path = m_dir.filePath(QStringLiteral("Data.mdb"));
        WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        m_db.setDatabaseName(path);
        m_db.open();
        // One transaction around the thousand inserts lets SQLite commit once instead of once per
        // row.
        m_db.transaction();
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral("insert into Goods (ID, Code, BasicUnit, Price, ShelfLife, "
                                      "Name, Ingredients, PLU, Barcode) "
                                      "values (?, ?, 'кг', '123,45', '30', ?, ?, ?, '0')"));
        // Example: id 100 gives Code "100" and PLU 100, the name "Товар 100 " padded with 'x' to
        // 250 characters, and the ingredients "Состав 100 " padded with 'y' to 1500 characters.
        for (int id = 100; id < 1100; ++id) {
            // Bind values are positional and follow the five placeholders in order: ID, Code,
            // Name, Ingredients, PLU.
            insert.addBindValue(id);
            insert.addBindValue(QString::number(id));
            insert.addBindValue(
                QStringLiteral("Товар %1 ").arg(id).leftJustified(250, QLatin1Char('x')));
            insert.addBindValue(
                QStringLiteral("Состав %1 ").arg(id).leftJustified(1500, QLatin1Char('y')));
            insert.addBindValue(id);
            insert.exec();
        }
        m_db.commit();
    }
    QSqlDatabase Database() const { return m_db; }

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

bool BuildImages(const QSqlDatabase &db, ScaleImages &images, UploadCommands &commands)
{
    // The character table is built once and reused by every call. The error text from Build is
    // dropped, and only its success flag reaches the caller.
    static const ScaleCharTable russian;
    ProjectScaleData::Choices choices;
    choices.buildTime = QDateTime::currentDateTime();
    choices.scaleTable = &russian;
    QString error;
    return ProjectScaleData::Build(db, choices, images, &commands, &error);
}

// Every frame the upload sends, in order.
std::vector<QByteArray> UploadFrames(const ScaleImages &images, const UploadCommands &commands)
{
    std::vector<QByteArray> frames;
    frames.push_back(Frame::Make(QByteArray::fromHex("9104")));
    // One buffer is reused for every block. Its byte 0 is set to the FileBlock code after
    // WriteBlock fills it, and each frame takes n + 1 bytes of it.
    std::vector<char> body(16385);
    const QMap<int, QByteArray> files = ProjectScaleData::SentFiles(images);
    // File 32 goes first, then files 1 to 8, each cut into the blocks FileBlocks counts for its
    // size.
    for (int type : {32, 1, 2, 3, 4, 5, 6, 7, 8}) {
        const QByteArray &image = files.value(type);
        for (int block = 1; block <= FileBlocks::BlockCount(image.size()); ++block) {
            const int n = FileBlocks::WriteBlock(body.data(), type, image, block);
            body[0] = static_cast<char>(ScaleCodes::FileBlock);
            QByteArray frame;
            Frame::Build(frame, body.data(), n + 1);
            frames.push_back(frame);
        }
    }
    // The four command frames go last, in the order operating mode, options, key locks, quick
    // keys.
    for (const QByteArray &command :
         {commands.operatingMode, commands.options, commands.keyLocks, commands.quickKeys8})
        frames.push_back(Frame::Make(command));
    return frames;
}

void BM_UploadVsBuildAndRawExchange(benchmark::State &state)
{
    // The project and the simulator are function-local statics, so they are built on the first run
    // only and shared by every later run; their setup is never timed.
    static FullProject project;
    static BenchSimulator simulator;
    const QString endpoint = simulator.Endpoint();
    if (endpoint.isEmpty()) {
        state.SkipWithError("scalesim did not start");
        return;
    }
    auto images = std::make_unique<ScaleImages>();
    UploadCommands commands;
    if (!BuildImages(project.Database(), *images, commands)) {
        state.SkipWithError("images could not be built");
        return;
    }
    // The frames are built once from the first build. The baseline turn resends these same frames,
    // yet its timed part still rebuilds the images, so both turns pay for the build.
    const std::vector<QByteArray> frames = UploadFrames(*images, commands);
    const QVector<UploadTarget> targets{{-1, QStringLiteral("bench"), endpoint}};

    double uploadSeconds = 0;
    double baselineSeconds = 0;
    std::vector<double> pairRatios; // one per iteration: the two runs side by side
    // The flag is flipped at the top of the loop, so the first iteration uploads first, the second
    // sends the raw frames first, and so on.
    bool uploadFirst = false;
    for (auto _ : state) {
        // The two runs take turns going first, so neither always meets the
        // colder caches.
        uploadFirst = !uploadFirst;
        double uploadTime = 0;
        double baselineTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // Each turn starts its clock before BuildImages, so both measured times include
            // building the images.
            const auto start = Clock::now();
            BuildImages(project.Database(), *images, commands);
            // With uploadFirst true, turn 0 uploads and turn 1 sends the raw frames; with it
            // false, the order is reversed.
            if ((turn == 0) == uploadFirst) {
                ScaleUploadLink link{LinkOptions()};
                if (UploadJob::Run(link, ProjectScaleData::SentFiles(*images), commands, targets,
                                   {})
                    != 0) {
                    state.SkipWithError("upload failed");
                    return;
                }
                uploadTime = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                // The exchange stops at the first frame whose reply fails. The socket is closed
                // before the failure is reported.
                const int raw = RawConnect(endpoint);
                bool exchanged = raw >= 0;
                for (size_t i = 0; exchanged && i < frames.size(); ++i)
                    exchanged = RawExchange(raw, frames[i]) >= 0;
                if (raw >= 0)
                    close(raw);
                if (!exchanged) {
                    state.SkipWithError("raw exchange failed");
                    return;
                }
                baselineTime = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        // With manual time, only the upload turn becomes the iteration time; the baseline shows up
        // only in the counters.
        state.SetIterationTime(uploadTime);
        // Example: an upload of 0.30 s against a baseline of 0.12 s adds a ratio of 2.5.
        pairRatios.push_back(uploadTime / baselineTime);
        uploadSeconds += uploadTime;
        baselineSeconds += baselineTime;
    }
    // This stays false when no iteration finished, which also keeps pairRatios from being indexed
    // while empty.
    if (baselineSeconds > 0) {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["upload_ms"] = 1000.0 * uploadSeconds / iterations;
        state.counters["baseline_ms"] = 1000.0 * baselineSeconds / iterations;
        // A ratio of the sums, so longer iterations weigh more in it.
        state.counters["ratio"] = uploadSeconds / baselineSeconds;
        // The median of the per-iteration ratios holds best on a busy machine.
        std::sort(pairRatios.begin(), pairRatios.end());
        // Four sorted ratios give index 2, the upper of the two middle ones; an odd count gives
        // the middle one.
        state.counters["ratio_median"] = pairRatios[pairRatios.size() / 2];
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["goods_bytes"] = images->Image(ScaleImageId::Goods).Count();
    }
}

} // namespace

// With manual time, iterations continue until the reported upload times add up to at least 10
// seconds.
BENCHMARK(BM_UploadVsBuildAndRawExchange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(10.0);

int main(int argc, char **argv)
{
    // Created before any benchmark runs, so the static project's database connection and the
    // upload link have an application instance.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}

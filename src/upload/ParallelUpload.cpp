/*
 * Runs uploads to many scales on worker threads while every report is handed to the calling
 * thread. Targets are grouped by line, and each worker takes whole groups from a shared Board,
 * serving a group's scales one after another over one link. Workers post start, block, step and
 * outcome reports to the Board's queue, which the calling thread drains through the given Reports
 * until all workers have ended, then it joins them. A failure without keepGoing sets the Board's
 * stop flag, so no further group or scale is started.
 */
#include "upload/ParallelUpload.h"

#include "link/ConnectionString.h"
#include "link/SerialPortMap.h"
#include "upload/UploadJob.h"
#include "upload/UploadLink.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace {

// Targets of one line, in list order.
QVector<QVector<UploadTarget>> GroupByLine(const QVector<UploadTarget> &targets,
                                           const ParallelUpload::Settings &settings)
{
    QVector<QVector<UploadTarget>> groups;
    QMap<QString, int> groupOfLine;
    for (const UploadTarget &target : targets) {
        const QString line =
            settings.lineOf ? settings.lineOf(target.connection) : target.connection;
        auto it = groupOfLine.find(line);
        if (it == groupOfLine.end()) {
            it = groupOfLine.insert(line, int(groups.size()));
            groups.append(QVector<UploadTarget>());
        }
        groups[it.value()].append(target);
    }
    return groups;
}

struct StartReport
{
    UploadTarget target;
};
struct BlocksReport
{
    UploadTarget target;
    int sent = 0;
    int count = 0;
};
struct StepReport
{
    UploadTarget target;
};
using Report = std::variant<StartReport, BlocksReport, StepReport, ParallelUpload::Outcome>;

// Shared between the workers and the calling thread.
class Board
{
public:
    explicit Board(QVector<QVector<UploadTarget>> groups) : m_groups(std::move(groups)) {}

    // The next line's scales, or false when nothing more is to start.
    bool TakeGroup(QVector<UploadTarget> &group)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once stopped, no further group is handed out, so each worker leaves its loop after its
        // current group.
        if (m_stopped || m_next >= m_groups.size())
            return false;
        group = m_groups.at(m_next++);
        return true;
    }

    bool Stopped()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopped;
    }

    void Post(Report report, bool stop = false)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back(std::move(report));
            // The stop flag only ever turns on.
            m_stopped = m_stopped || stop;
        }
        // Only the calling thread waits on the condition, so one wakeup is enough.
        m_changed.notify_one();
    }

    void WorkerEnded()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_endedWorkers;
        }
        m_changed.notify_one();
    }

    // Blocks until a report arrives; false once every worker has ended and
    // every report was taken.
    bool NextReport(int workers, Report &report)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Reports are taken before the end test, so everything posted before the last WorkerEnded
        // is delivered; with zero workers this returns false at once.
        m_changed.wait(lock, [&] { return !m_reports.empty() || m_endedWorkers == workers; });
        if (m_reports.empty())
            return false;
        report = std::move(m_reports.front());
        m_reports.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QVector<QVector<UploadTarget>> m_groups;
    int m_next = 0;
    bool m_stopped = false;
    int m_endedWorkers = 0;
    std::deque<Report> m_reports;
};

void Work(Board &board, const ParallelUpload::LinkFactory &makeLink,
          const QMap<int, QByteArray> &images, const UploadCommands &commands, bool keepGoing)
{
    QVector<UploadTarget> group;
    while (board.TakeGroup(group)) {
        // One link per group, reused for each scale on that line.
        const std::unique_ptr<UploadLink> link = makeLink();
        for (const UploadTarget &target : group) {
            // Checked before each scale, so a failure elsewhere stops the rest of this group too,
            // while the scale under way finishes.
            if (!keepGoing && board.Stopped())
                break;
            ParallelUpload::Outcome outcome;
            outcome.target = target;
            UploadJob::Callbacks callbacks;
            callbacks.scaleStarted = [&board](const UploadTarget &t) {
                board.Post(StartReport{t});
            };
            callbacks.blocksSent = [&board, &target](int sent, int count) {
                board.Post(BlocksReport{target, sent, count});
            };
            callbacks.stepDone = [&board, &target] { board.Post(StepReport{target}); };
            // The callbacks fill this outcome by reference, so it is complete when Run returns and
            // is then posted as a copy.
            callbacks.failed = [&outcome](const UserMessage &m) { outcome.message = m.text; };
            callbacks.copyNotKept = [&outcome](const QString &text) { outcome.copyNotKept = text; };
            QElapsedTimer timer;
            timer.start();
            outcome.result = UploadJob::Run(*link, images, commands, {target}, callbacks);
            outcome.elapsedMs = timer.elapsed();
            board.Post(outcome, outcome.result != 0 && !keepGoing);
        }
    }
    board.WorkerEnded();
}

} // namespace

bool ParallelUpload::Run(const LinkFactory &makeLink, const QMap<int, QByteArray> &images,
                         const UploadCommands &commands, const QVector<UploadTarget> &targets,
                         const Settings &settings, const Reports &reports)
{
    const QVector<QVector<UploadTarget>> groups = GroupByLine(targets, settings);
    // At least one worker and never more than there are lines: jobs 4 with 2 lines starts 2
    // threads, and no targets starts none.
    const int workers = int(std::min<qsizetype>(std::max(settings.jobs, 1), groups.size()));
    Board board(groups);
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(Work, std::ref(board), std::cref(makeLink), std::cref(images),
                             std::cref(commands), settings.keepGoing);

    int served = 0;
    Report report;
    // Every Reports callback runs here on the calling thread; an unset callback just drops its
    // report.
    while (board.NextReport(workers, report)) {
        if (const auto *start = std::get_if<StartReport>(&report)) {
            if (reports.scaleStarted)
                reports.scaleStarted(start->target);
            continue;
        }
        if (const auto *blocks = std::get_if<BlocksReport>(&report)) {
            if (reports.blocksSent)
                reports.blocksSent(blocks->target, blocks->sent, blocks->count);
            continue;
        }
        if (const auto *step = std::get_if<StepReport>(&report)) {
            if (reports.stepDone)
                reports.stepDone(step->target);
            continue;
        }
        const Outcome &outcome = std::get<Outcome>(report);
        if (outcome.result == 0)
            ++served;
        if (reports.scaleDone)
            reports.scaleDone(outcome);
    }
    for (std::thread &thread : threads)
        thread.join();
    // Scales skipped after a stop are not counted, so a stopped run returns false; an empty target
    // list returns true.
    return served == targets.size();
}

QString ParallelUpload::LineOf(const QString &connection, const QMap<QString, QString> &serialPorts)
{
    if (!ConnectionString::IsSerial(connection))
        return connection;
    const QString device =
        SerialPortMap::DeviceFor(ConnectionString::PortNumber(connection), serialPorts);
    if (device.isEmpty())
        return connection;
    const QString resolved = QFileInfo(device).canonicalFilePath();
    // Two COM numbers mapped to the same device, or to links to it, give the same line; a device
    // path that does not resolve is used as written.
    return QStringLiteral("serial:") + (resolved.isEmpty() ? device : resolved);
}

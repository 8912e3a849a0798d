/*
 * Builds the benchmark's window over a generated project. PrepareBenchAccount must run before
 * QApplication so that the platform and the temporary data folders take effect. BenchWindow then
 * creates the project and runs the extra SQL on its own SQLite connection, closed before the form
 * opens the file. It then shows the form and waits until both the load and the ranking are done.
 * The free helpers open a read-only SQLite handle and read the current and peak resident memory on
 * Linux.
 */
#include "BenchWindow.h"

#include "GoodsProject.h"
#include "app/AppPaths.h"
#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

std::unique_ptr<QTemporaryDir> PrepareBenchAccount()
{
    // A platform that is already set is kept; only an unset or empty one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto home = std::make_unique<QTemporaryDir>();
    // Both variables point at the temporary folder, which exists only as long as the returned
    // pointer does.
    qputenv("XDG_DATA_HOME", home->path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home->path().toUtf8());
    return home;
}

BenchWindow::BenchWindow(int goods, const QStringList &extraSql)
{
    Dialogs::SetTestMode(true);
    const AppPaths paths =
        AppPaths::For(Edition::DesignIntegration, QCoreApplication::applicationDirPath() + "/");
    CreateFolder(paths.makerFolder);
    CreateFolder(paths.dataFolder);
    m_projectPath = paths.projectDatabasePath;
    m_error = MakeGoodsProject(m_projectPath, goods, true);
    // On any failure m_error is set and m_form stays null, so Form() returns nullptr.
    if (!m_error.isEmpty())
        return;
    sqlite3 *db = nullptr;
    if (sqlite3_open(m_projectPath.toUtf8().constData(), &db) != SQLITE_OK) {
        m_error = QStringLiteral("sqlite3 cannot open the project");
        // sqlite3_open can hand back a handle even when it fails, so the handle is closed here
        // too.
        sqlite3_close(db);
        return;
    }
    for (const QString &sql : extraSql) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(": ") + sql;
            // The first failing statement stops the rest, and the error text includes that
            // statement.
            break;
        }
    }
    sqlite3_close(db);
    if (!m_error.isEmpty())
        return;
    m_form =
        std::make_unique<TMainForm>(QStringList{QStringLiteral("lumora"), QStringLiteral("-2")});
    m_form->resize(900, 600);
    m_form->show();
    // A window that is never exposed is recorded, but the load is still waited for.
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        m_error = QStringLiteral("window never exposed");
    // The project loads on a worker; its end is posted to the window.
    while (m_form->ProjectLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One more pass handles whatever is still pending after the loading flag cleared.
    QCoreApplication::processEvents();
    // The order columns are ranked on a worker after the load: done before
    // anything is timed, as on a window left idle for a moment.
    m_form->Goods().FinishRanking();
}

BenchWindow::~BenchWindow() = default;

sqlite3 *OpenPlainReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        return db;
    // A handle returned by a failed open is closed here as well.
    sqlite3_close(db);
    return nullptr;
}

qint64 CurrentRssBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages. For example, 25000 pages of 4096 bytes give
    // 102,400,000 bytes. An unreadable file or a missing field gives 0.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 PeakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, hence the factor of 1024.
    return qint64(usage.ru_maxrss) * 1024;
}

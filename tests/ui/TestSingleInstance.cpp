// The program runs once per user: a second copy ends at once, silently,
// before it touches any file or opens a window. A copy killed anywhere in its
// start leaves what the next copy starts from.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondCopyEndsSilently();
    void lockOfAKilledCopyIsTakenOver();
    void copyKilledDuringItsStart_data();
    void copyKilledDuringItsStart();
    void lockLeftEmptyIsTakenOver();

private:
    QProcess *Start(const QStringList &arguments = {});
    QString DriverIni() const
    {
        return m_home->filePath(QStringLiteral("data/Tarvik/Ondrel/Driver.ini"));
    }
    bool WaitForStart(QProcess *process);
    // The process id written into the single-instance lock by the copy that holds it.
    qint64 LockHolder() const
    {
        QFile lock(m_home->filePath(QStringLiteral("run/LumoraDesignConnect.lock")));
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : -1;
    }
    QString DataFolder() const
    {
        return m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration/"));
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QList<QProcess *> m_processes;
};

void TestSingleInstance::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("run"))));
    QFile::setPermissions(m_home->filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSingleInstance::cleanup()
{
    for (QProcess *process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill(); // only the children this test started
            process->waitForFinished(5000);
        }
        delete process;
    }
    m_processes.clear();
}

QProcess *TestSingleInstance::Start(const QStringList &arguments)
{
    auto *process = new QProcess;
    m_processes << process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->setProgram(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora"));
    process->setArguments(arguments);
    process->start();
    return process;
}

// A copy has come up when it has written the last of its driver settings.
bool TestSingleInstance::WaitForStart(QProcess *process)
{
    if (!process->waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(30000); // a loaded machine starts a copy slowly
    while (!deadline.hasExpired()) {
        if (process->state() != QProcess::Running)
            return false;
        QFile ini(DriverIni());
        if (ini.open(QIODevice::ReadOnly) && ini.readAll().contains("WaitComTimeout="))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void TestSingleInstance::secondCopyEndsSilently()
{
    QVERIFY2(QFile::exists(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora")),
             "build/lumora is missing");
    QProcess *first = Start({QStringLiteral("-0")});
    QVERIFY(WaitForStart(first));

    // Whatever the second copy would do at start, it would rewrite this file.
    QFile::remove(DriverIni());
    QProcess *second = Start({QStringLiteral("-1")});
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(second->readAllStandardOutput(), QByteArray());
    QVERIFY(!QFile::exists(DriverIni()));
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesign"))));

    // The running copy is untouched and still holds the lock.
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(LockHolder(), first->processId());
}

void TestSingleInstance::lockOfAKilledCopyIsTakenOver()
{
    QProcess *first = Start();
    QVERIFY(WaitForStart(first));
    // Killed while it may still be writing its project.
    first->kill();
    QVERIFY(first->waitForFinished(5000));
    QFile::remove(DriverIni());

    QProcess *next = Start();
    QVERIFY(WaitForStart(next));
    QTRY_COMPARE(LockHolder(), next->processId());
    QCOMPARE(next->state(), QProcess::Running);
}

void TestSingleInstance::copyKilledDuringItsStart_data()
{
    // The first copy is killed the moment this file takes its name in the data folder.
    QTest::addColumn<QString>("killAt");
    QTest::newRow("settings written") << "Vagora.ini";
    QTest::newRow("editor file written") << "db_ru.sdb";
    QTest::newRow("project written") << "Data.mdb";
    QTest::newRow("compaction copy made") << "mdb";
    QTest::newRow("project write begun") << "Data.mdb-journal";
}

// Wherever a start was killed, the next one comes up with a whole account.
void TestSingleInstance::copyKilledDuringItsStart()
{
    QFETCH(QString, killAt);
    QVERIFY(QDir().mkpath(DataFolder()));
    if (killAt == QLatin1String("mdb")) {
        // A start compacts only when it pays: here an import asked for it.
        QFile request(DataFolder() + QStringLiteral("CompactProjects"));
        QVERIFY(request.open(QIODevice::WriteOnly));
        request.write(QFile::encodeName(QFileInfo(DataFolder()).canonicalFilePath()
                                        + QStringLiteral("/Data.mdb\n")));
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(DataFolder()).constData(),
                              IN_CREATE | IN_MOVED_TO)
            >= 0);

    QProcess *first = Start();
    QVERIFY(first->waitForStarted(5000));
    bool killed = false;
    QDeadlineTimer deadline(30000);
    alignas(inotify_event) char buffer[16 * 1024];
    while (!killed && !deadline.hasExpired() && first->state() == QProcess::Running) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        const ssize_t size = ::read(watch, buffer, sizeof buffer);
        for (const char *at = buffer; size > 0 && at < buffer + size && !killed;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // A compaction copy is "mdb" and six letters or digits.
            if (name == killAt
                || (killAt == QLatin1String("mdb") && name.size() == 9 && name.startsWith(killAt)))
                killed = ::kill(pid_t(first->processId()), SIGKILL) == 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    QVERIFY2(killed, "the copy never wrote that file");
    QVERIFY(first->waitForFinished(5000));
    QFile::remove(DriverIni());

    QProcess *next = Start();
    QVERIFY(WaitForStart(next));
    QTRY_COMPARE(LockHolder(), next->processId());
    QCOMPARE(next->state(), QProcess::Running);
    for (const char *file :
         {"Data.mdb", "db_ru.sdb", "db_en.sdb", "LabelFormats_ru.dat", "LabelFormats_en.dat"})
        QVERIFY2(QFileInfo::exists(DataFolder() + QLatin1String(file)), file);
    // The running copy locks its settings while it writes them; no lock of
    // the killed one may stay behind.
    QTRY_VERIFY(!QFileInfo::exists(DataFolder() + QStringLiteral("Vagora.ini.lock")));
}

// A copy killed between creating the lock file and writing its pid into it
// leaves an empty lock that nobody holds.
void TestSingleInstance::lockLeftEmptyIsTakenOver()
{
    QFile lock(m_home->filePath(QStringLiteral("run/LumoraDesignConnect.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();

    QProcess *next = Start();
    QVERIFY(WaitForStart(next));
    QTRY_COMPARE(LockHolder(), next->processId());
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"

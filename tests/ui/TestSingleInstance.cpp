// The program runs once per user: a second copy ends at once, silently,
// before it touches any file or opens a window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondCopyEndsSilently();
    void lockOfAKilledCopyIsTakenOver();
    void lockLeftEmptyIsTakenOver();

private:
    QProcess *Start(const QStringList &arguments = {});
    QString DriverIni() const { return m_home->filePath(QStringLiteral("data/Tarvik/Ondrel/Driver.ini")); }
    bool WaitForStart(QProcess *process);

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

    // The running copy is untouched.
    QTest::qWait(300);
    QCOMPARE(first->state(), QProcess::Running);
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
    QTest::qWait(300);
    QCOMPARE(next->state(), QProcess::Running);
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
    QTest::qWait(300);
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"

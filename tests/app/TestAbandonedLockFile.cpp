// Lock files left empty by a process killed between creating them and
// writing its pid are removed; every lock someone may still hold is kept.
#include "app/AbandonedLockFile.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class TestAbandonedLockFile : public QObject
{
    Q_OBJECT

private slots:
    void lockStates_data();
    void lockStates();
    void missingFile();
};

namespace {
// How the lock file is left before the call: empty with or without an flock held on it, held by a
// QLockFile in this process, or filled with lock contents from a holder that the row treats as
// gone.
enum class LockState { EmptyUnheld, EmptyHeld, HeldByQLockFile, PidOfAGoneHolder };
}
Q_DECLARE_METATYPE(LockState)

void TestAbandonedLockFile::lockStates_data()
{
    QTest::addColumn<LockState>("state");
    QTest::addColumn<bool>("removed");
    QTest::newRow("empty, nobody holds it") << LockState::EmptyUnheld << true;
    // Its creator is between creating it and writing its pid.
    QTest::newRow("empty, held") << LockState::EmptyHeld << false;
    QTest::newRow("held by a live QLockFile") << LockState::HeldByQLockFile << false;
    // QLockFile tells by the pid whether that holder still runs.
    QTest::newRow("pid written, holder gone") << LockState::PidOfAGoneHolder << false;
}

void TestAbandonedLockFile::lockStates()
{
    QFETCH(LockState, state);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vagora.ini.lock"));

    // Created in every row, but locked only in the QLockFile row, where it holds the lock until
    // the test returns.
    QLockFile live(path);
    int heldFd = -1;
    if (state == LockState::HeldByQLockFile) {
        QVERIFY(live.tryLock(0));
    } else {
        // The file is closed when created leaves scope. It stays empty except in the gone-holder
        // row.
        QFile created(path);
        QVERIFY(created.open(QIODevice::WriteOnly));
        if (state == LockState::PidOfAGoneHolder)
            created.write("2147483646\nlumora\nlocalhost\n");
    }
    if (state == LockState::EmptyHeld) {
        // A separate descriptor with an exclusive flock does what a creator still between creating
        // the file and writing its pid would do.
        heldFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(heldFd >= 0);
        QCOMPARE(::flock(heldFd, LOCK_EX | LOCK_NB), 0);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Keeps the contents from before the call, to prove that a kept lock is left byte for byte.
    const QByteArray before = file.readAll();
    file.close();

    QCOMPARE(RemoveAbandonedLockFile(path), removed);
    // The flock is released only after the call, so the lock is held throughout it.
    if (heldFd >= 0)
        ::close(heldFd);
    QCOMPARE(QFile::exists(path), !removed);
    if (!removed) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

void TestAbandonedLockFile::missingFile()
{
    QTemporaryDir dir;
    // A missing file reports false, because nothing was removed.
    QVERIFY(!RemoveAbandonedLockFile(dir.filePath(QStringLiteral("none.lock"))));
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestAbandonedLockFile)
#include "TestAbandonedLockFile.moc"

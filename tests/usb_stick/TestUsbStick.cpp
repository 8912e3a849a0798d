// The whole way from the system's own files to a copied stick: run inside a
// private mount namespace (CTest starts it under "unshare -m"), with a tmpfs
// mounted as the stick from "/dev/sdz1" (the way FUSE sticks show up, major 0)
// and a fake /sys/block that calls that disk removable.
#include "WindowTestBase.h"
#include "project/ProjectImages.h"
#include "usb_export/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Mounting over /sys/block is only safe where nobody else sees it: the
// process that started this one ("unshare" execs the test) lives elsewhere.
bool InPrivateMountNamespace()
{
    // Each link names the namespace it points to. The test's link and its parent's differ only
    // when a new mount namespace was made between them. An unreadable link gives an empty string,
    // which counts as not private.
    const QString own = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/mnt"));
    const QString parent = QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/mnt").arg(::getppid()));
    return !own.isEmpty() && !parent.isEmpty() && own != parent;
}

bool MountTmpfs(const QString &source, const QString &target)
{
    // tmpfs takes no device, so source is only a label, but mountinfo shows that label as the
    // mounted source. This lets a tmpfs pose as /dev/sdz1 or /dev/vdq. When mount returns nonzero,
    // errno holds the reason.
    return ::mount(source.toLocal8Bit().constData(), target.toLocal8Bit().constData(), "tmpfs", 0,
                   "size=8m")
           == 0;
}

} // namespace

class TestUsbStick : public WindowTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { CleanupWindow(); }
    void cleanupTestCase();
    void cliExportFindsTheStick();
    void flashButtonFindsTheStick();

private:
    QTemporaryDir m_dir;
    QString m_stick;
    QString m_project;
    bool m_stickMounted = false;
    bool m_sysMounted = false;
};

void TestUsbStick::initTestCase()
{
    // Root is checked first so that ordinary runs skip. The namespace check comes before any
    // mount, so /sys/block is never covered for the rest of the system.
    if (::geteuid() != 0)
        QSKIP("needs root for a private mount namespace");
    QVERIFY2(InPrivateMountNamespace(),
             "run under 'unshare -m', never in the system's own namespace");
    QVERIFY(m_dir.isValid());

    QVERIFY2(MountTmpfs(QStringLiteral("sysblock"), QStringLiteral("/sys/block")), strerror(errno));
    // The flags record which mounts succeeded, so cleanupTestCase undoes only those.
    m_sysMounted = true;
    // vdq is a fixed disk, and sdz is a removable one with partition sdz1. The tmpfs mounts carry
    // major 0, so these numbers cannot tie them to a disk; the source name has to.
    QVERIFY(WriteText("/sys/block/vdq/removable", "0\n"));
    QVERIFY(WriteText("/sys/block/vdq/dev", "254:64\n"));
    QVERIFY(WriteText("/sys/block/sdz/removable", "1\n"));
    QVERIFY(WriteText("/sys/block/sdz/dev", "8:240\n"));
    QVERIFY(WriteText("/sys/block/sdz/sdz1/dev", "8:241\n"));

    m_stick = m_dir.filePath(QStringLiteral("media/USB STICK"));
    QVERIFY(QDir().mkpath(m_stick));
    // The stick's folder name contains a space, which mountinfo escapes, so the decoding of the
    // real table is exercised as well.
    QVERIFY2(MountTmpfs(QStringLiteral("/dev/sdz1"), m_stick), strerror(errno));
    m_stickMounted = true;
    // A file system of a fixed disk, also major 0, must stay untouched.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fixed"))));
    QVERIFY(MountTmpfs(QStringLiteral("/dev/vdq"), m_dir.filePath(QStringLiteral("fixed"))));
}

void TestUsbStick::init()
{
    InitAccount();
    // Files left on the stick by the previous test are removed so that each test's count of 11 is
    // its own. The project file is rewritten for the same reason.
    const QStringList left = QDir(m_stick).entryList(QDir::Files);
    for (const QString &name : left)
        QVERIFY(QFile::remove(m_stick + QLatin1Char('/') + name));
    m_project = m_dir.filePath(QStringLiteral("project.mdb"));
    QFile::remove(m_project);
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), m_project));
}

void TestUsbStick::cleanupTestCase()
{
    if (m_stickMounted)
        ::umount2(m_stick.toLocal8Bit().constData(), MNT_DETACH);
    ::umount2(m_dir.filePath(QStringLiteral("fixed")).toLocal8Bit().constData(), MNT_DETACH);
    if (m_sysMounted)
        ::umount2("/sys/block", MNT_DETACH);
}

void TestUsbStick::cliExportFindsTheStick()
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME points the CLI's data folder into m_dir, where the checks below read it. The
    // program's path comes from LUMORA_BUILD_DIR.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora-cli"),
                  {QStringLiteral("export-usb"), m_project});
    // The wait is 60000 ms. Standard error is added to the failure text, so a nonzero exit shows
    // why.
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(process.exitCode() == 0,
             qPrintable(out + QString::fromUtf8(process.readAllStandardError())));
    QVERIFY(out.startsWith(QStringLiteral("Запись на USB-Flash произведена успешно.")));

    const QString data = m_dir.filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration"));
    QStringList written = QDir(data).entryList(QDir::Files);
    QCOMPARE(written.size(), 11);
    // The stick must hold exactly the data folder's files with the same bytes, and the fixed-disk
    // mount must receive nothing.
    QCOMPARE(QDir(m_stick).entryList(QDir::Files), written);
    for (const QString &name : written)
        QVERIFY2(ReadAll(m_stick + QLatin1Char('/') + name)
                     == ReadAll(data + QLatin1Char('/') + name),
                 qPrintable(name));
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("fixed"))).entryList(QDir::Files).isEmpty());
}

void TestUsbStick::flashButtonFindsTheStick()
{
    PutProject(QStringLiteral("DemoDevaDaruDudozev"), QStringLiteral("LumoraDesignIntegration"));
    StartWindow();
    Form()->show();
    // Messages from starting the window are taken first, so the only one counted is the export's.
    TakeMessages();
    Find<QPushButton>("ButtonSaveToFlash")->click();
    QVERIFY(WaitForWork());
    const QList<Dialogs::MessageRecord> shown = TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("Запись на USB-Flash произведена успешно. Отключите USB-Flash "
                            "от компьютера и вставьте в разъем весов."));

    const QString data = DataFolder(QStringLiteral("LumoraDesignIntegration"));
    // The listing is narrowed to .dat files and scales.prj, the names the export writes, before it
    // is compared with the stick.
    const QStringList written =
        QDir(data).entryList({QStringLiteral("*.dat"), QStringLiteral("scales.prj")}, QDir::Files);
    QCOMPARE(written.size(), 11);
    QCOMPARE(QDir(m_stick).entryList(QDir::Files), written);
    for (const QString &name : written)
        QVERIFY2(ReadAll(m_stick + QLatin1Char('/') + name) == ReadAll(data + name),
                 qPrintable(name));
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("fixed"))).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TestUsbStick)
#include "TestUsbStick.moc"

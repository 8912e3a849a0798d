/*
 * Checks the USB export below the user interface. It finds removable media from a fake sysfs and a
 * mount table, and it reads the real mount table. It also has UsbExport::Run write the scale files
 * to a data folder and then copy them to each medium. Each export test builds a ScaleImages set
 * from a stored demonstration project through ProjectImages, which runs ProjectScaleData::Build on
 * a temporary SQLite copy. The tests then check which files are present, their bytes, the result's
 * status and media lists, and the user message that UsbExport::Message makes from the result.
 */
#include "TestFiles.h"
#include "app/ScaleLanguage.h"
#include "project/ProjectImages.h"
#include "upload/ProjectScaleData.h"
#include "upload/RemovableMedia.h"
#include "upload/ScaleImages.h"
#include "upload/UsbExport.h"

#include <QSqlDatabase>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The images of a stored project, built as the export builds them.
std::unique_ptr<ScaleImages> ProjectImages(const QString &imageName)
{
    // The images live on the heap behind a unique_ptr, so they outlive the temporary folder and
    // database, which are gone once this function returns.
    auto images = std::make_unique<ScaleImages>();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.mdb"));
    // qFatal ends the whole run, since no test here can go on without images.
    if (!WriteStoredImage(imageName, path))
        qFatal("cannot write %s", qPrintable(imageName));
    {
        // The inner block lets db go out of scope before removeDatabase, so the connection is no
        // longer in use when it is dropped. Because the connection name is fixed, calls must not
        // overlap, and removing it lets the next call add it again.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("export"));
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(imageName));
        // Static because choices keeps only its address. The fixed build time keeps the built
        // images independent of the clock.
        static const ScaleCharTable russian;
        ProjectScaleData::Choices choices;
        choices.buildTime = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
        choices.scaleTable = &russian;
        QString error;
        if (!ProjectScaleData::Build(db, choices, *images, nullptr, &error))
            qFatal("%s", qPrintable(error));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("export"));
    return images;
}

} // namespace

class TestUsbExport : public QObject
{
    Q_OBJECT

private slots:
    void findsEveryMountedRemovableMedium();
    void readsTheSystemMountTable();
    void writesDataFolderAndEveryMedium();
    void keepsAnExistingMarkerInTheDataFolder();
    void emptyGoodsGiveGoodsFilesOfTheirNamesOnly();
    void reportsNoMedium();
    void reportsADataFolderWriteError();
    void reportsTheMediumWhoseCopyFailed();
};

void TestUsbExport::findsEveryMountedRemovableMedium()
{
    QTemporaryDir dir;
    const QString sys = dir.filePath(QStringLiteral("sys/block"));
    QVERIFY(WriteText(sys + "/sda/removable", "0\n"));
    // Each dev file holds major:minor, the same form as the third field of a mountinfo line;
    // sdb1's 8:17 appears in both.
    QVERIFY(WriteText(sys + "/sda/dev", "8:0\n"));
    QVERIFY(WriteText(sys + "/sda/sda1/dev", "8:1\n"));
    QVERIFY(WriteText(sys + "/sdb/removable", "1\n"));
    QVERIFY(WriteText(sys + "/sdb/dev", "8:16\n"));
    QVERIFY(WriteText(sys + "/sdb/sdb1/dev", "8:17\n"));
    QVERIFY(WriteText(sys + "/sdc/removable", "1\n"));
    QVERIFY(WriteText(sys + "/sdc/dev", "8:32\n")); // a medium without partitions
    QVERIFY(WriteText(sys + "/sdd/removable", "1\n"));
    QVERIFY(WriteText(sys + "/sdd/dev", "8:48\n")); // present but not mounted
    QVERIFY(WriteText(sys + "/sde/removable", "1\n"));
    QVERIFY(WriteText(sys + "/sde/dev", "8:64\n"));
    QVERIFY(WriteText(sys + "/sde/sde1/dev", "8:65\n")); // exFAT through FUSE
    QVERIFY(WriteText(sys + "/sr0/removable", "1\n"));
    QVERIFY(WriteText(sys + "/sr0/dev", "11:0\n"));
    QVERIFY(WriteText(sys + "/fd0/removable", "1\n"));
    QVERIFY(WriteText(sys + "/fd0/dev", "2:0\n"));
    const QString mountInfo = dir.filePath(QStringLiteral("mountinfo"));
    QVERIFY(WriteText(
        mountInfo, "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                   "40 22 8:17 / /media/user/USB\\040STICK rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
                   "41 22 8:17 /sub /mnt/bind rw - vfat /dev/sdb1 rw\n"
                   "42 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"
                   "43 22 8:32 / /media/user/DISK rw - vfat /dev/sdc rw\n"
                   "44 22 0:50 / /proc rw - proc proc rw\n"
                   "45 22 11:0 / /media/user/CDROM ro shared:7 - iso9660 /dev/sr0 ro\n"
                   "46 22 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n"
                   "47 22 0:61 / /media/user/EXFAT rw,nosuid shared:8 - fuseblk /dev/sde1 rw\n"
                   "48 22 0:62 / /media/user/EXFAT2 rw - fuseblk /dev/sde1 rw\n"
                   "49 22 0:63 / /mnt/windows rw - fuseblk /dev/sda1 rw\n"
                   "50 22 0:64 / /mnt/remote rw - fuse.sshfs user@host: rw\n"
                   "51 22 0:65 / /mnt/ram rw - tmpfs tmpfs rw\n"));
    // Traced against the table. sda is not removable, so both its ext4 root and its fuseblk mount
    // at /mnt/windows are left out. sdb1 counts once, at its first whole mount, with \040 read as
    // a space; the bind of /sub and the second mount are dropped. sdc counts as a whole disk. sde1
    // is matched through the fuseblk source /dev/sde1 even though its device is 0:61, and its
    // second mount is dropped. sdd is never mounted. sr0 and fd0 are removable and mounted, yet
    // they are expected to be left out. proc, sshfs and tmpfs are not disks. The result keeps
    // table order.
    QCOMPARE(
        FindRemovableMountPoints(mountInfo, sys),
        QStringList({QStringLiteral("/media/user/USB STICK"), QStringLiteral("/media/user/DISK"),
                     QStringLiteral("/media/user/EXFAT")}));
    // A mount table that cannot be opened gives an empty list rather than a failure.
    QCOMPARE(FindRemovableMountPoints(dir.filePath(QStringLiteral("none")), sys), QStringList());
}

void TestUsbExport::readsTheSystemMountTable()
{
    // The kernel's table reports size 0 before it is read; "/" is always in it.
    struct stat rootStat
    {
    };
    // The root's device, formed as major:minor from stat, must equal the device of the "/" entry.
    // This checks that ReadMountTable puts the third mountinfo field into device.
    QCOMPARE(::stat("/", &rootStat), 0);
    const QString rootDevice =
        QStringLiteral("%1:%2").arg(major(rootStat.st_dev)).arg(minor(rootStat.st_dev));
    const QList<MountEntry> entries = ReadMountTable(QStringLiteral("/proc/self/mountinfo"));
    QVERIFY(!entries.isEmpty());
    const auto root = std::find_if(entries.cbegin(), entries.cend(), [](const MountEntry &e) {
        return e.mountPoint == QLatin1String("/");
    });
    QVERIFY(root != entries.cend());
    QCOMPARE(root->device, rootDevice);
    QVERIFY(!root->fsType.isEmpty());
}

void TestUsbExport::writesDataFolderAndEveryMedium()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString stickA = dir.filePath(QStringLiteral("a"));
    const QString stickB = dir.filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(stickA) && QDir().mkpath(stickB));
    // Stick B already holds a scales.prj and an oversized goods file. The comparisons below expect
    // both to be replaced, not kept or appended to.
    QVERIFY(WriteText(stickB + "/scales.prj", "other content"));
    QVERIFY(WriteText(stickB + "/01PC0000000000.dat", QByteArray(5000, 'z')));

    const std::unique_ptr<ScaleImages> images =
        ProjectImages(QStringLiteral("DemoDevaDaruDudozev"));
    // writtenMedia lists both sticks in the order they were given.
    const UsbExportResult result = UsbExport::Run(data, *images, {stickA, stickB});
    QCOMPARE(result.status, UsbExportResult::Written);
    QCOMPARE(result.writtenMedia, QStringList({stickA, stickB}));

    QStringList expected{"scales.prj",         "01PC0000000000.dat", "02PC0000000000.dat",
                         "03PC0000000000.dat", "04PC0000000000.dat", "05PC0000000000.dat",
                         "06PC0000000000.dat", "07PC0000000000.dat", "08PC0000000000.dat",
                         "10PC0000000000.dat", "32PC0000000001.dat"};
    // FileNames keeps this fixed order, which has no 09 file. Sorted copies are compared with the
    // folder listings, because a directory listing does not follow this order.
    QCOMPARE(UsbExport::FileNames(), expected);
    expected.sort();
    for (const QString &folder : {data, stickA, stickB}) {
        QStringList present = QDir(folder).entryList(QDir::Files);
        present.sort();
        QCOMPARE(present, expected);
        // Every folder gets these same four bytes, including stick B, whose earlier content must
        // be gone.
        QCOMPARE(ReadAll(folder + "/scales.prj"), QByteArray("\x01\x00\x00\x00", 4));
        for (ScaleImageId id : kAllScaleImages)
            QVERIFY2(ReadAll(folder + "/" + ScaleImageFileName(id)) == images->Image(id).Bytes(),
                     qPrintable(folder + "/" + ScaleImageFileName(id)));
    }
    // A goods count above 14 means the goods files compared above carry records, not just their
    // names.
    QVERIFY(images->Image(ScaleImageId::Goods).Count() > 14);
    // A success gives the message below with error unset.
    const UserMessage message = UsbExport::Message(result);
    QCOMPARE(message.caption, QStringLiteral("Запись на USB-Flash"));
    QCOMPARE(message.text,
             QStringLiteral("Запись на USB-Flash произведена успешно. Отключите USB-Flash "
                            "от компьютера и вставьте в разъем весов."));
    QVERIFY(!message.error);
}

void TestUsbExport::keepsAnExistingMarkerInTheDataFolder()
{
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    // A scales.prj already in the data folder is left as it is, and the stick receives that same
    // content. So the stick's copy comes from the data folder, not from the images.
    QVERIFY(WriteText(dir.filePath("scales.prj"), "kept"));
    QCOMPARE(UsbExport::Run(dir.path(), *ProjectImages(QStringLiteral("DevaDaruDudozev")), {stick})
                 .status,
             UsbExportResult::Written);
    QCOMPARE(ReadAll(dir.filePath("scales.prj")), QByteArray("kept"));
    QCOMPARE(ReadAll(stick + "/scales.prj"), QByteArray("kept"));
}

void TestUsbExport::emptyGoodsGiveGoodsFilesOfTheirNamesOnly()
{
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    QCOMPARE(UsbExport::Run(dir.path(), *ProjectImages(QStringLiteral("DevaDaruDudozev")), {stick})
                 .status,
             UsbExportResult::Written);
    // This project's goods are empty, so each goods file holds only its own name without the
    // extension, 14 bytes, and file 09 is not written at all.
    QCOMPARE(ReadAll(stick + "/01PC0000000000.dat"), QByteArray("01PC0000000000"));
    QCOMPARE(ReadAll(stick + "/05PC0000000000.dat"), QByteArray("05PC0000000000"));
    QVERIFY(!QFile::exists(stick + "/09PC0000000000.dat"));
}

void TestUsbExport::reportsNoMedium()
{
    QTemporaryDir dir;
    // With an empty list of media, the data folder is still written, as the 32PC file shows. The
    // status is NoMedium and the message is an error.
    const UsbExportResult result =
        UsbExport::Run(dir.path(), *ProjectImages(QStringLiteral("DevaDaruDudozev")), {});
    QCOMPARE(result.status, UsbExportResult::NoMedium);
    QVERIFY(QFile::exists(dir.filePath("32PC0000000001.dat")));
    const UserMessage message = UsbExport::Message(result);
    QCOMPARE(message.text,
             QStringLiteral("USB-Flash не найдена. Подключите USB-Flash к компьютеру и "
                            "повторите попытку."));
    QVERIFY(message.error);
}

void TestUsbExport::reportsADataFolderWriteError()
{
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    // A folder where the goods file should go makes its write fail.
    QVERIFY(QDir().mkpath(dir.filePath("01PC0000000000.dat")));
    const UsbExportResult result =
        UsbExport::Run(dir.path(), *ProjectImages(QStringLiteral("DevaDaruDudozev")), {stick});
    // The path that failed is reported and the stick stays empty, so copying to media starts only
    // after every data folder file has been written.
    QCOMPARE(result.status, UsbExportResult::DataFolderFailed);
    QCOMPARE(result.failedPath, dir.filePath("01PC0000000000.dat"));
    QVERIFY(QDir(stick).entryList(QDir::Files).isEmpty());
    const UserMessage message = UsbExport::Message(result);
    QCOMPARE(message.text,
             QStringLiteral("Ошибка записи файла ") + dir.filePath("01PC0000000000.dat"));
    QVERIFY(message.error);
}

void TestUsbExport::reportsTheMediumWhoseCopyFailed()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString good = dir.filePath(QStringLiteral("good"));
    const QString gone = dir.filePath(QStringLiteral("gone")); // pulled out: no such folder
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(good));
    const UsbExportResult result =
        UsbExport::Run(data, *ProjectImages(QStringLiteral("DevaDaruDudozev")), {good, gone});
    // good was written before gone failed, and the result keeps the two lists apart. good holds
    // all 11 files of FileNames, and the message names the missing folder.
    QCOMPARE(result.status, UsbExportResult::MediumFailed);
    QCOMPARE(result.writtenMedia, QStringList{good});
    QCOMPARE(result.failedMedia, QStringList{gone});
    QCOMPARE(QDir(good).entryList(QDir::Files).size(), 11);
    const UserMessage message = UsbExport::Message(result);
    QVERIFY(message.error);
    QVERIFY(message.text.contains(gone));
}

QTEST_GUILESS_MAIN(TestUsbExport)
#include "TestUsbExport.moc"

// The edition switch, the INI writer of "Driver.ini", the driver settings kept
// from start to close and the program settings read by other parts.
#include "app/DriverSettings.h"
#include "app/Edition.h"
#include "app/IniFile.h"
#include "app/ProgramSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened reads as an empty string, so a missing file compares equal to an
// empty one.
QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void WriteText(const QString &path, const QString &text)
{
    QFile file(path);
    // On a failed open, QVERIFY records the failure and returns from this helper only, so nothing
    // is written and the calling test carries on to its own checks.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Keys of the "key=value" lines of a file, in file order.
QStringList KeysInOrder(const QString &path)
{
    QStringList keys;
    // Only CRLF separates lines here, as in the driver file this helper is used on; each key is
    // the text before the first '='.
    for (const QString &line : ReadText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1Char('=')))
            keys << line.section(QLatin1Char('='), 0, 0);
    }
    return keys;
}

} // namespace

class TestSettingsFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void editionFromArgument_data();
    void editionFromArgument();

    void iniWriteKeepsPlaceAndOtherLines();
    void iniReadIsCaseInsensitiveAndKeepsEmptyValues();

    void driverSettingsFirstStart();
    void driverSettingsForeignValuesRestoredAtClose();

    void programSettingsDefaults();
    void programSettingsLogging_data();
    void programSettingsLogging();
    void programSettingsSerialPorts();

private:
    // A temporary directory recreated for every test function; replacing the pointer destroys the
    // previous directory and its files.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestSettingsFiles::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Pointing XDG_DATA_HOME at the temporary directory places every settings file the code under
    // test resolves there; the driver tests expect "<home>/Tarvik/Ondrel/" inside it.
    qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
}

void TestSettingsFiles::editionFromArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    // Every expected title starts with this prefix and ends with the version passed to
    // EditionWindowTitle, in parentheses after "v".
    const QString prefix = QStringLiteral("Этикетирование: Люмора");
    // The program name sits at index 0, so the switch is the second element; "-0", "-1" and "-2"
    // select editions 0, 1 and 2, each with its own data folder.
    QTest::newRow("-0") << QStringList{"lumora", "-0"} << 0 << "Vagora/" << prefix + " (v1.2.0.9)";
    QTest::newRow("-1") << QStringList{"lumora", "-1"} << 1 << "LumoraDesign/"
                        << prefix + ". Дизайн (v1.2.0.9)";
    QTest::newRow("-2") << QStringList{"lumora", "-2"} << 2 << "LumoraDesignIntegration/"
                        << prefix + ". Дизайн + Интеграция (v1.2.0.9)";
    // With no switch, or with any switch other than the three above, edition 2 and its folder and
    // title are chosen.
    QTest::newRow("none") << QStringList{"lumora"} << 2 << "LumoraDesignIntegration/"
                          << prefix + ". Дизайн + Интеграция (v1.2.0.9)";
    QTest::newRow("-3") << QStringList{"lumora", "-3"} << 2 << "LumoraDesignIntegration/"
                        << prefix + ". Дизайн + Интеграция (v1.2.0.9)";
    // Exact comparison: a padded or differently written switch is "anything else".
    QTest::newRow("' -0'") << QStringList{"lumora", " -0"} << 2 << "LumoraDesignIntegration/"
                           << prefix + ". Дизайн + Интеграция (v1.2.0.9)";
    QTest::newRow("0") << QStringList{"lumora", "0"} << 2 << "LumoraDesignIntegration/"
                       << prefix + ". Дизайн + Интеграция (v1.2.0.9)";
    // Only the first argument counts.
    QTest::newRow("x -0") << QStringList{"lumora", "x", "-0"} << 2 << "LumoraDesignIntegration/"
                          << prefix + ". Дизайн + Интеграция (v1.2.0.9)";
}

void TestSettingsFiles::editionFromArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, edition);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    // The whole argument list, program name included, goes to EditionFromArguments, as the rows
    // are built.
    const Edition chosen = EditionFromArguments(arguments);
    QCOMPARE(EditionNumber(chosen), edition);
    QCOMPARE(EditionDataFolderName(chosen), folder);
    QCOMPARE(EditionWindowTitle(chosen, QStringLiteral("1.2.0.9")), title);
}

void TestSettingsFiles::iniWriteKeepsPlaceAndOtherLines()
{
    const QString path = m_home->filePath(QStringLiteral("x.ini"));
    // The file holds a "Mode" key in another section and a lower-case "mode" under [Settings],
    // plus a comment, blank lines and a trailing section, all of which must survive the writes.
    WriteText(path, QStringLiteral("; driver file\r\n[Other]\r\nMode=7\r\n\r\n[Settings]\r\n"
                                   "Zed=1\r\nmode=2\r\nExtra=keep\r\n\r\n[Tail]\r\nA=1\r\n"));
    IniFile ini(path);
    // "Settings"/"Mode" must replace "mode=2" in place, with the key spelled as written now, and
    // leave [Other]'s Mode=7 alone.
    QVERIFY(ini.Write(QStringLiteral("Settings"), QStringLiteral("Mode"), QStringLiteral("5")));
    // Section names match regardless of case; a new key goes after the section's last key, ahead
    // of the blank line that ends it.
    QVERIFY(ini.Write(QStringLiteral("settings"), QStringLiteral("New"), QStringLiteral("n")));
    // A section that does not exist is appended at the end of the file, with its key under it.
    QVERIFY(ini.Write(QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("v")));
    QCOMPARE(ReadText(path),
             QStringLiteral("; driver file\r\n[Other]\r\nMode=7\r\n\r\n[Settings]\r\n"
                            "Zed=1\r\nMode=5\r\nExtra=keep\r\nNew=n\r\n\r\n[Tail]\r\nA=1\r\n"
                            "[Fresh]\r\nK=v\r\n"));
}

void TestSettingsFiles::iniReadIsCaseInsensitiveAndKeepsEmptyValues()
{
    const QString path = m_home->filePath(QStringLiteral("y.ini"));
    // LF line ends, an upper-case section name and spaces around the key and value test reading
    // that differs from how the writer formats.
    WriteText(path, QStringLiteral("[SETTINGS]\nlcid = 409 \nMode=\n[Other]\nEtikon=x\n"));
    IniFile ini(path);
    // Both section and key match case-insensitively, and surrounding spaces are trimmed: "lcid =
    // 409 " reads as "409".
    QCOMPARE(ini.Read(QStringLiteral("Settings"), QStringLiteral("LCID"), QStringLiteral("419")),
             QStringLiteral("409"));
    // Present but empty is not missing.
    QCOMPARE(ini.Read(QStringLiteral("Settings"), QStringLiteral("Mode"), QStringLiteral("0")),
             QString());
    // A key that exists only under another section counts as missing, so the default comes back.
    QCOMPARE(ini.Read(QStringLiteral("Settings"), QStringLiteral("Etikon"), QStringLiteral("d")),
             QStringLiteral("d"));
    // Reading from a file that does not exist returns the default.
    QCOMPARE(IniFile(m_home->filePath(QStringLiteral("none.ini")))
                 .Read(QStringLiteral("Settings"), QStringLiteral("Mode"), QStringLiteral("0")),
             QStringLiteral("0"));
}

void TestSettingsFiles::driverSettingsFirstStart()
{
    // No Driver.ini exists yet, so ReadAtStart creates it with the defaults; the Etikon path is
    // built from the folder passed in plus "/Etikon/Etikon".
    const DriverSettings settings = DriverSettings::ReadAtStart(QStringLiteral("/opt/lumora"));
    const QString driverFolder = m_home->path() + QStringLiteral("/Tarvik/Ondrel/");
    QCOMPARE(DriverSettings::FilePath(), driverFolder + QStringLiteral("Driver.ini"));
    QCOMPARE(ReadText(DriverSettings::FilePath()),
             QStringLiteral("[Settings]\r\nEtikon=/opt/lumora/Etikon/Etikon\r\nAppFolder=")
                 + driverFolder
                 + QStringLiteral("\r\nMode=0\r\nLogging=1\r\nLCID=419\r\nConnectTimeout=0\r\n"
                                  "WaitComTimeout=100\r\n"));
    QCOMPARE(settings.appFolder, driverFolder);

    // The close rewrite is checked only for key order: every key written at start is found and
    // rewritten where it stands, not appended again.
    settings.WriteAtClose();
    // Existing keys are rewritten in place, so the order stays that of the first start.
    QCOMPARE(KeysInOrder(DriverSettings::FilePath()),
             (QStringList{"Etikon", "AppFolder", "Mode", "Logging", "LCID", "ConnectTimeout",
                          "WaitComTimeout"}));
}

void TestSettingsFiles::driverSettingsForeignValuesRestoredAtClose()
{
    const QString driverFolder = m_home->path() + QStringLiteral("/Tarvik/Ondrel/");
    QVERIFY(QDir().mkpath(driverFolder));
    WriteText(driverFolder + QStringLiteral("Driver.ini"),
              QStringLiteral("[Settings]\r\nLCID=409\r\nEtikon=C:\\Foreign\\Etikon.exe\r\n"
                             "AppFolder=D:\\Driver\\\r\nPort=COM7\r\n"));
    // The trailing slash on this folder still yields "/opt/lumora/Etikon/Etikon", the same path as
    // the first-start test gives without one.
    DriverSettings settings = DriverSettings::ReadAtStart(QStringLiteral("/opt/lumora/"));
    // The file's LCID of 409 is kept in memory rather than the default 419.
    QCOMPARE(settings.lcid, QStringLiteral("409"));
    // After ReadAtStart, the file holds this installation's Etikon and AppFolder in place of the
    // foreign ones, and the missing WaitComTimeout has been added with 100.
    QCOMPARE(DriverSettings::ReadValue(QStringLiteral("Etikon"), QString()),
             QStringLiteral("/opt/lumora/Etikon/Etikon"));
    QCOMPARE(DriverSettings::ReadValue(QStringLiteral("AppFolder"), QString()), driverFolder);
    QCOMPARE(DriverSettings::ReadValue(QStringLiteral("WaitComTimeout"), QString()),
             QStringLiteral("100"));

    settings.mode = QStringLiteral("3"); // the value in memory goes back, not the file's
    settings.WriteAtClose();
    // After close, the foreign Etikon and AppFolder are back, Port is untouched and LCID stays in
    // place; Mode, Logging, ConnectTimeout and WaitComTimeout follow in that order, Mode carrying
    // the in-memory "3".
    QCOMPARE(ReadText(driverFolder + QStringLiteral("Driver.ini")),
             QStringLiteral("[Settings]\r\nLCID=409\r\nEtikon=C:\\Foreign\\Etikon.exe\r\n"
                            "AppFolder=D:\\Driver\\\r\nPort=COM7\r\nMode=3\r\nLogging=1\r\n"
                            "ConnectTimeout=0\r\nWaitComTimeout=100\r\n"));
}

void TestSettingsFiles::programSettingsDefaults()
{
    ProgramSettings settings(m_home->filePath(QStringLiteral("Vagora.ini")));
    // Without a file, the defaults are 200, 300 and 1.
    QCOMPARE(settings.TcpReadTimeout(), 200);
    QCOMPARE(settings.TcpConnectTimeout(), 300);
    QCOMPARE(settings.FirstStart(), 1);
    // A value that is not a number falls back to its default: "abc" gives 300, while "900" and "0"
    // are used as written.
    WriteText(settings.FilePath(), QStringLiteral("[Settings]\nTcpReadTimeout=900\n"
                                                  "TcpConnectTimeout=abc\nFirstStart=0\n"));
    ProgramSettings reread(settings.FilePath());
    QCOMPARE(reread.TcpReadTimeout(), 900);
    QCOMPARE(reread.TcpConnectTimeout(), 300);
    QCOMPARE(reread.FirstStart(), 0);
}

void TestSettingsFiles::programSettingsLogging_data()
{
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("stored");
    // A missing or empty Logging counts as on and is stored as "1"; only "0" turns logging off,
    // and any other value, numeric or not, counts as on and stays as written.
    QTest::newRow("missing") << "" << true << "1";
    QTest::newRow("empty") << "[Settings]\nLogging=\n" << true << "1";
    QTest::newRow("0") << "[Settings]\nLogging=0\n" << false << "0";
    QTest::newRow("2") << "[Settings]\nLogging=2\n" << true << "2";
    QTest::newRow("not a number") << "[Settings]\nLogging=yes\n" << true << "yes";
}

void TestSettingsFiles::programSettingsLogging()
{
    QFETCH(QString, fileText);
    QFETCH(bool, on);
    QFETCH(QString, stored);
    const QString path = m_home->filePath(QStringLiteral("Vagora.ini"));
    WriteText(path, fileText);
    ProgramSettings settings(path);
    QCOMPARE(settings.PrepareLogging(), on);
    // A fresh ProgramSettings reads what PrepareLogging left in the file; the "missing" default
    // would show the key had not been written.
    QCOMPARE(ProgramSettings(path).ReadString(QStringLiteral("Settings"), QStringLiteral("Logging"),
                                              QStringLiteral("missing")),
             stored);
}

void TestSettingsFiles::programSettingsSerialPorts()
{
    const QString path = m_home->filePath(QStringLiteral("Vagora.ini"));
    WriteText(path, QStringLiteral("[Settings]\nLogging=1\n[SerialPorts]\nCOM3=/dev/ttyUSB0\n"
                                   "com12=/dev/pts/7\nCOM4=\n"));
    ProgramSettings settings(path);
    // Port names match regardless of case: "com12" in the file is found by "COM12".
    QCOMPARE(settings.SerialPortOverride(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(settings.SerialPortOverride(QStringLiteral("COM12")), QStringLiteral("/dev/pts/7"));
    // An empty mapping reads like an absent one, so COM4 and the unlisted COM1 both give an empty
    // string.
    QCOMPARE(settings.SerialPortOverride(QStringLiteral("COM4")), QString());
    QCOMPARE(settings.SerialPortOverride(QStringLiteral("COM1")), QString());
    // Only the two non-empty mappings are returned; COM4's empty entry is not among them.
    QCOMPARE(settings.SerialPortOverrides().size(), 2);
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "TestSettingsFiles.moc"

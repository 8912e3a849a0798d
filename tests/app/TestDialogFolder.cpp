/*
 * Tests where DialogFolder::Start opens the open and save dialogs. init points HOME and
 * XDG_CONFIG_HOME at a fresh temporary home whose user-dirs.dirs names a documents folder. Each
 * data row then decides whether that folder exists and whether a remembered file's folder exists.
 * startFolder remembers a path, then an empty one, and compares Start with the expected folder
 * under the temporary home. Both init and cleanup call Forget, so no row sees the folder
 * remembered by the one before it.
 */
#include "app/DialogFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The open and save dialogs never start in the working directory.
class TestDialogFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startFolder_data();
    void startFolder();

private:
    // Replaced on every init, so each row starts from a new, empty home and the previous one is
    // removed with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_home;
    // Values saved in init so cleanup can put the real environment back.
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

void TestDialogFolder::init()
{
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", QFile::encodeName(m_home->path()));
    const QString config = m_home->filePath(QStringLiteral(".config"));
    QVERIFY(QDir().mkpath(config));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // The entry is written with $HOME, so the documents folder resolves inside the temporary home
    // rather than the real one.
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
    DialogFolder::Forget();
}

void TestDialogFolder::cleanup()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    DialogFolder::Forget();
}

void TestDialogFolder::startFolder_data()
{
    QTest::addColumn<bool>("documentsExist");
    QTest::addColumn<QString>("remembered"); // relative to home; empty: none
    QTest::addColumn<bool>("rememberedExists");
    QTest::addColumn<QString>("expected"); // relative to home
    QTest::newRow("documents") << true << "" << false << "Документы";
    QTest::newRow("no documents folder: home") << false << "" << false << "";
    // The remembered value is a file path, but the expected start is the folder that holds it.
    QTest::newRow("last folder used") << true << "saved/2026/x.mdb" << true << "saved/2026";
    // The remembered folder was never created, so Start falls back to the documents folder.
    QTest::newRow("last folder gone: documents") << true << "gone/x.mdb" << false << "Документы";
}

void TestDialogFolder::startFolder()
{
    QFETCH(bool, documentsExist);
    QFETCH(QString, remembered);
    QFETCH(bool, rememberedExists);
    QFETCH(QString, expected);
    const QDir home(m_home->path());
    if (documentsExist)
        QVERIFY(home.mkpath(QStringLiteral("Документы")));
    if (!remembered.isEmpty()) {
        if (rememberedExists)
            QVERIFY(home.mkpath(QFileInfo(remembered).path()));
        DialogFolder::Remember(home.filePath(remembered));
    }
    DialogFolder::Remember(QString()); // a cancelled dialog changes nothing
    // QDir is compared rather than strings, so trailing slashes or other spelling differences do
    // not matter; an empty expected value means the home folder itself.
    QCOMPARE(QDir(DialogFolder::Start()), QDir(home.filePath(expected)));
}

QTEST_GUILESS_MAIN(TestDialogFolder)
#include "TestDialogFolder.moc"

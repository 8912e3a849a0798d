#include "app/startup/AppEnvironment.h"

#include "app/AbandonedLockFile.h"
#include "app/LeftoverTemporaryFiles.h"
#include "app/Log.h"
#include "app/QtStateFile.h"
#include "app/ScaleLanguage.h"
#include "app/SentCopyFolders.h"
#include "project/ProjectCompaction.h"
#include "project/ProjectFiles.h"
#include "project/ProjectImages.h"
#include "project/ProjectNotesFolder.h"

#include <QFileInfo>

AppEnvironment::AppEnvironment(Edition edition, const QString &programFolder)
    : m_edition(edition), m_paths(AppPaths::For(edition, programFolder))
{
    // The copies of what each scale last received belong to the edition in use.
    SentCopyFolders::SetRoot(SentCopyFolders::RootIn(m_paths.dataFolder));
}

AppEnvironment::~AppEnvironment() = default;

QString AppEnvironment::CannotCreateDatabaseText() const
{
    return QStringLiteral("Невозможно создать файл базы данных: ") + m_paths.dataFolder
           + QStringLiteral("Data.mdb");
}

void AppEnvironment::Start(const Reporter &report)
{
    CreateFolder(m_paths.makerFolder);
    CreateFolder(m_paths.dataFolder);
    // Which project files passed the integrity check is noted here.
    SetProjectNotesFolder(m_paths.dataFolder);
    OpenSettings();
    m_settings->RemoveAbandonedLock();
    // An empty lock left there holds the next file dialog for Qt's 30 s.
    RemoveAbandonedLockFile(QtStateFilePath() + QStringLiteral(".lock"));
    RemoveLeftoverTemporaryFiles(m_paths.makerFolder);
    RemoveLeftoverTemporaryFiles(m_paths.dataFolder);
    Log::Start(m_paths.logPath, false);

    m_loggingOn = m_settings->PrepareLogging();
    Log::SetEnabled(m_loggingOn);

    PrepareWorkingProject(report);

    m_paths.SetLanguage(SelectLanguage(m_settings->Ini()));
    m_settings->Ini().sync();

    m_driver = DriverSettings::ReadAtStart(m_paths.programFolder);
    m_started = true;
}

void AppEnvironment::OpenSettings()
{
    if (!m_settings)
        m_settings = std::make_unique<ProgramSettings>(m_paths.programSettingsPath);
}

bool AppEnvironment::ChooseLanguage(uint32_t lcid)
{
    OpenSettings();
    const bool stored = ::ChooseLanguage(m_settings->Ini(), lcid);
    m_paths.SetLanguage(lcid);
    return stored;
}

void AppEnvironment::Close()
{
    if (m_started)
        m_driver.WriteAtClose();
}

void AppEnvironment::PrepareWorkingProject(const Reporter &report)
{
    const QString &path = m_paths.projectDatabasePath;
    if (!QFileInfo::exists(path)) {
        // The label editor's files of the empty project come with it, as with
        // "Создать": without them the editor could not be started on a fresh
        // account until a new project was made. The project is written last:
        // a copy killed before it leaves no project, so the next start writes
        // everything again.
        if (IsDesignEdition(m_edition)) {
            for (const ProjectMessage &message :
                 WriteEditorFiles(m_paths.dataFolder, ProjectKind::Empty))
                report(message.text, message.caption, NoticeIcon::Error);
        }
        if (!WriteStoredImage(EmptyProjectImageName(EditionNumber(m_edition)), path))
            report(CannotCreateDatabaseText(), QStringLiteral("Ошибка"), NoticeIcon::Error);
    }
    // Compaction copies the whole file (and checks it first): only when it
    // gives back a quarter of the file or more, after an import asked for it,
    // or when a write cut short left a journal that its read-write open rolls
    // back (the load's read-only open would refuse such a file). Otherwise
    // the check is the load's, on its worker once the window is shown (once
    // per content: a file that passed unchanged is not read again).
    if (!CompactionPays(path)) {
        RemoveLeftoverCompactionCopies(m_paths.dataFolder);
        return;
    }
    const QString error = CompactProjectDatabase(path);
    if (!error.isEmpty())
        report(error, QString(), NoticeIcon::None);
}

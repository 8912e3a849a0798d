#include "ui/ProjectActions.h"

#include "app/Clock.h"
#include "app/startup/AppEnvironment.h"
#include "project/ProjectSettings.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/ProjectHost.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

ProjectActions::ProjectActions(ProjectHost &window) : m_window(window) {}

ProjectFileContext ProjectActions::Context() const
{
    const AppPaths &paths = m_window.Paths();
    ProjectFileContext context;
    context.edition = EditionNumber(m_window.CurrentEdition());
    context.makerFolder = paths.makerFolder;
    context.dataFolder = paths.dataFolder;
    context.driverFolder = paths.driverFolder;
    return context;
}

void ProjectActions::Show(const QList<ProjectMessage> &messages)
{
    for (const ProjectMessage &message : messages)
        Dialogs::Message(m_window.Window(), message.text, message.caption,
                         message.kind == ProjectMessage::Error ? Dialogs::Icon::Error
                                                               : Dialogs::Icon::None);
}

bool ProjectActions::AskToSave()
{
    if (!m_window.ProjectHasGoods())
        return true;
    switch (Dialogs::Message(m_window.Window(), SaveQuestionText(), SaveQuestionCaption(),
                             Dialogs::Icon::None, Dialogs::Buttons::YesNoCancel)) {
    case Dialogs::Answer::Yes:
        // The action goes on whether or not the save was completed.
        SaveProjectAs();
        return true;
    case Dialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

void ProjectActions::CreateProject(ProjectKind kind, std::function<void(bool written)> then)
{
    m_window.ReleaseProject();
    bool written = false;
    Show(CreateProjectFiles(Context(), kind, {}, &written));
    // Without a new image the working project is still there as it was: it
    // comes back as it was left, nothing stamped onto it.
    m_window.LoadProjectIntoWindow([then, written](int) { then(written); });
}

void ProjectActions::CreateEmptyProject(std::function<void()> then)
{
    ProjectHost *window = &m_window;
    CreateProject(ProjectKind::Empty, [window, then](bool written) {
        if (written) {
            WriteSoftwareRow(window->ProjectDatabase(), EditionNumber(window->CurrentEdition()));
            window->ShowSheet(PageContext::Sheet::Labels);
        }
        if (then)
            then();
    });
}

void ProjectActions::New()
{
    if (!AskToSave())
        return;
    CreateEmptyProject();
}

void ProjectActions::Demo()
{
    if (!AskToSave())
        return;
    // The demonstration images carry their Software row already.
    ProjectHost *window = &m_window;
    CreateProject(ProjectKind::Demo, [window](bool written) {
        if (written)
            window->ShowSheet(PageContext::Sheet::Goods);
    });
}

void ProjectActions::Open()
{
    if (!AskToSave())
        return;
    const QString path = Dialogs::OpenFileName(m_window.Window(), OpenProjectDialogTitle(),
                                               ProjectDialogFilter(), ProjectDefaultSuffix());
    // A file gone since the dialog is a failed copy: nothing changes.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The chosen file passes the load's own rule before anything replaces
    // the working copy: "Data.mdb" is the user's only copy of the work, and
    // an unusable file would otherwise end in an empty project in its place.
    // The rule reads the whole file, so it runs on a worker.
    ProjectHost *window = &m_window;
    auto busy = std::make_shared<BusyState::Hold>(m_window.Busy());
    auto *watcher = new QFutureWatcher<ProjectOpenResult>(m_window.Window());
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, watcher,
        [window, watcher, busy, path]() mutable {
            watcher->deleteLater();
            const bool stillLoaded = busy->ProjectStillLoaded();
            const ProjectOpenResult checked = watcher->result();
            busy.reset();
            // Another project was put in meanwhile: that one stays.
            if (stillLoaded)
                ProjectActions(*window).OpenChecked(path, checked);
        },
        Qt::SingleShotConnection); // a second report of the end opens nothing

    const int edition = EditionNumber(m_window.CurrentEdition());
    watcher->setFuture(QtConcurrent::run([path, edition] { return OpenProject(path, edition); }));
}

void ProjectActions::OpenChecked(const QString &path, const ProjectOpenResult &checked)
{
    if (!checked.IsUsable()) {
        Show(OpenRefusalMessages(checked));
        return;
    }
    m_window.ReleaseProject();
    // A failed copy leaves the previous working copy, which the load then shows.
    CopyOpenedProject(Context(), path);
    ProjectHost *window = &m_window;
    // Reading the templates back from the label editor belongs here
    // (ShouldReadEditorFormatsAfterOpen) once the editor link exists.
    auto showPage = [window] {
        window->ShowSheet(window->ProjectHasGoods() ? PageContext::Sheet::Goods
                                                    : PageContext::Sheet::Labels);
    };
    m_window.LoadProjectIntoWindow([window, showPage](int loaded) {
        if (loaded == ProjectHost::Loaded) {
            showPage();
            return;
        }
        ProjectActions actions(*window);
        actions.Show(OpenFailureMessages(loaded));
        actions.CreateEmptyProject(showPage);
    });
}

void ProjectActions::Save()
{
    m_window.ClearGoodsSearch();
    SaveProjectAs();
}

int ProjectActions::SaveProjectAs()
{
    const QString path = Dialogs::SaveFileName(m_window.Window(), SaveProjectDialogTitle(),
                                               ProjectDialogFilter(), ProjectDefaultSuffix(),
                                               ProposedProjectFileName(Clock::CurrentDateTime()));
    if (path.isEmpty())
        return 0;
    m_window.ReleaseProject();
    const ProjectMessage result = SaveProjectCopy(Context(), path);
    Show({result});
    m_window.LoadProjectIntoWindow();
    return result.kind == ProjectMessage::Information ? 1 : 0;
}

#include "ui/ProjectActions.h"

#include "app/Clock.h"
#include "app/startup/AppEnvironment.h"
#include "project/ProjectSettings.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/OffWindowThread.h"
#include "ui/ProjectHost.h"

#include <QFileInfo>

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

bool ProjectActions::CreateProject(ProjectKind kind)
{
    m_window.ReleaseProject();
    bool written = false;
    Show(CreateProjectFiles(Context(), kind, {}, &written));
    // Without a new image the working project is still there as it was: it
    // comes back as it was left, nothing stamped onto it.
    m_window.LoadProjectIntoWindow();
    return written;
}

void ProjectActions::CreateEmptyProject()
{
    if (!CreateProject(ProjectKind::Empty))
        return;
    WriteSoftwareRow(m_window.ProjectDatabase(), EditionNumber(m_window.CurrentEdition()));
    m_window.ShowSheet(PageContext::Sheet::Labels);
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
    if (CreateProject(ProjectKind::Demo))
        m_window.ShowSheet(PageContext::Sheet::Goods);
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
    ProjectOpenResult checked;
    {
        const BusyState::Hold busy(m_window.Busy());
        const int edition = EditionNumber(m_window.CurrentEdition());
        RunOffWindowThread([&checked, path, edition] { checked = OpenProject(path, edition); },
                           QEventLoop::ExcludeUserInputEvents);
    }
    if (!checked.IsUsable()) {
        Show(OpenRefusalMessages(checked));
        return;
    }
    m_window.ReleaseProject();
    // A failed copy leaves the previous working copy, which the load then shows.
    CopyOpenedProject(Context(), path);
    const int loaded = m_window.LoadProjectIntoWindow();
    if (loaded != ProjectHost::Loaded) {
        Show(OpenFailureMessages(loaded));
        CreateEmptyProject();
    }
    // Reading the templates back from the label editor belongs here
    // (ShouldReadEditorFormatsAfterOpen) once the editor link exists.
    m_window.ShowSheet(m_window.ProjectHasGoods() ? PageContext::Sheet::Goods
                                                  : PageContext::Sheet::Labels);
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

#include "ui/ProjectActions.h"

#include "app/Clock.h"
#include "app/startup/AppEnvironment.h"
#include "project/ProjectSettings.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/OffWindowThread.h"
#include "ui/TMainForm.h"

#include <QFileInfo>

ProjectActions::ProjectActions(TMainForm &form) : m_form(form) {}

ProjectFileContext ProjectActions::Context() const
{
    const AppPaths &paths = m_form.Paths();
    ProjectFileContext context;
    context.edition = EditionNumber(m_form.edition());
    context.makerFolder = paths.makerFolder;
    context.dataFolder = paths.dataFolder;
    context.driverFolder = paths.driverFolder;
    return context;
}

void ProjectActions::Show(const QList<ProjectMessage> &messages)
{
    for (const ProjectMessage &message : messages)
        Dialogs::Message(&m_form, message.text, message.caption,
                         message.kind == ProjectMessage::Error ? Dialogs::Icon::Error
                                                               : Dialogs::Icon::None);
}

bool ProjectActions::AskToSave()
{
    if (!m_form.ProjectHasGoods())
        return true;
    switch (Dialogs::Message(&m_form, SaveQuestionText(), SaveQuestionCaption(),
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
    m_form.ReleaseProject();
    bool written = false;
    Show(CreateProjectFiles(Context(), kind, {}, &written));
    // Without a new image the working project is still there as it was: it
    // comes back as it was left, nothing stamped onto it.
    m_form.LoadProjectIntoWindow();
    return written;
}

void ProjectActions::CreateEmptyProject()
{
    if (!CreateProject(ProjectKind::Empty))
        return;
    WriteSoftwareRow(m_form.ProjectDatabase(), EditionNumber(m_form.edition()));
    m_form.ShowSheet(PageContext::Sheet::Labels);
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
        m_form.ShowSheet(PageContext::Sheet::Goods);
}

void ProjectActions::Open()
{
    if (!AskToSave())
        return;
    const QString path = Dialogs::OpenFileName(&m_form, OpenProjectDialogTitle(),
                                               ProjectDialogFilter(), ProjectDefaultSuffix());
    // A file gone since the dialog is a failed copy: nothing changes.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The chosen file passes the load's own rule before anything replaces
    // the working copy: "Data.mdb" is the user's only copy of the work, and
    // an unusable file would otherwise end in an empty project in its place.
    ProjectOpenResult checked;
    {
        const BusyState::Hold busy(m_form.Busy());
        const int edition = EditionNumber(m_form.edition());
        RunOffWindowThread([&checked, path, edition] { checked = OpenProject(path, edition); },
                           QEventLoop::ExcludeUserInputEvents);
    }
    if (!checked.IsUsable()) {
        Show(OpenRefusalMessages(checked));
        return;
    }
    m_form.ReleaseProject();
    // A failed copy leaves the previous working copy, which the load then shows.
    CopyOpenedProject(Context(), path);
    const int loaded = m_form.LoadProjectIntoWindow();
    if (loaded != TMainForm::Loaded) {
        Show(OpenFailureMessages(loaded));
        CreateEmptyProject();
    }
    // Reading the templates back from the label editor belongs here
    // (ShouldReadEditorFormatsAfterOpen) once the editor link exists.
    m_form.ShowSheet(m_form.ProjectHasGoods() ? PageContext::Sheet::Goods
                                              : PageContext::Sheet::Labels);
}

void ProjectActions::Save()
{
    m_form.ClearGoodsSearch();
    SaveProjectAs();
}

int ProjectActions::SaveProjectAs()
{
    const QString path = Dialogs::SaveFileName(&m_form, SaveProjectDialogTitle(),
                                               ProjectDialogFilter(), ProjectDefaultSuffix(),
                                               ProposedProjectFileName(Clock::CurrentDateTime()));
    if (path.isEmpty())
        return 0;
    m_form.ReleaseProject();
    const ProjectMessage result = SaveProjectCopy(Context(), path);
    Show({result});
    m_form.LoadProjectIntoWindow();
    return result.kind == ProjectMessage::Information ? 1 : 0;
}

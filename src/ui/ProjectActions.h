#pragma once

#include "project/ProjectFiles.h"
#include "project/ProjectOpening.h"

#include <functional>

class ProjectHost;

// The window side of the four project actions of the main toolbar: the save
// question, the file dialogs and the messages around the file operations,
// and the reload of the window after them. The reload runs off the window's
// thread; what an action does after it follows in the load's continuation,
// which captures the window, never the actions object.
class ProjectActions
{
public:
    explicit ProjectActions(ProjectHost &window);

    void New();
    void Open();
    void Save();
    void Demo();
    // The save dialog and the copy out: 1 when saved, 0 otherwise.
    int SaveProjectAs();

private:
    ProjectFileContext Context() const;
    // Asked only when the project has goods; false when the user cancelled.
    bool AskToSave();
    // New or demo from the release of the working copy to the reload; `then`
    // gets false when "Data.mdb" could not be replaced (the working project
    // stays).
    void CreateProject(ProjectKind kind, std::function<void(bool written)> then);
    // New from the release of the working copy on; `then` runs once the
    // window shows the result.
    void CreateEmptyProject(std::function<void()> then = {});
    // Open once the chosen file has passed the load's rule off the window's thread.
    void OpenChecked(const QString &path, const ProjectOpenResult &checked);
    void Show(const QList<ProjectMessage> &messages);

    ProjectHost &m_window;
};

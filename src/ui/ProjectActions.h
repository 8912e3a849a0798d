#pragma once

#include "project/ProjectFiles.h"

class ProjectHost;

// The window side of the four project actions of the main toolbar: the save
// question, the file dialogs and the messages around the file operations,
// and the reload of the window after them.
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
    // New or demo from the release of the working copy to the reload; false
    // when "Data.mdb" could not be replaced (the working project stays).
    bool CreateProject(ProjectKind kind);
    // New from the release of the working copy on.
    void CreateEmptyProject();
    void Show(const QList<ProjectMessage> &messages);

    ProjectHost &m_window;
};

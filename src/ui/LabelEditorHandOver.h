#pragma once

#include "labels/editor/EditorCommandLine.h"
#include "labels/editor/EditorPaths.h"

#include <QSqlDatabase>

class QWidget;

// What the hand-over to the label editor needs of the main window.
class LabelEditorHost
{
public:
    virtual QWidget *Window() = 0;
    virtual QSqlDatabase ProjectDatabase() const = 0;
    // Hidden while the editor runs: the window takes no input meanwhile.
    virtual void HideWhileEditorRuns() = 0;
    // Marks the first showing done and shows the window again.
    virtual void ShowAfterEditor() = 0;
    // Loads the project again, keeps the pressed template buttons and redraws.
    virtual void ReloadAfterEditor() = 0;

protected:
    ~LabelEditorHost() = default;
};

// "Редактировать" of a template block: the files to the editor, the editor on
// the pressed template, then the checked result back into the project.
void ButtonChangeMainLabelClick(LabelEditorHost &host, const EditorPaths &paths,
                                EditorTemplateBlock block, int pressedButton, int labelHeight);

// At a project load in the editions with the editor: the files to the editor
// and, when that worked, its formats read back without a message.
void HandOverEditorFilesAtLoad(QSqlDatabase db, const EditorPaths &paths, int labelHeight);

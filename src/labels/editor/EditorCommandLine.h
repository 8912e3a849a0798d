#pragma once

#include <QStringList>

// The label editor's arguments: "-H:<height>", "-ID:<n>", "-0", where n is
// 3 + the pressed main button or 8 + the pressed total button (0 for "-").
// With the project's templates n is the template's FormatNumber.
enum class EditorTemplateBlock { Main, Total };
QStringList EditorCommandLine(int labelHeight, EditorTemplateBlock block, int pressedButton);

// The same read back by the editor; false for anything else.
struct EditorStartRequest
{
    int labelHeight = 0;
    int templateId = 0;
};
bool ParseEditorCommandLine(const QStringList &arguments, EditorStartRequest &request);

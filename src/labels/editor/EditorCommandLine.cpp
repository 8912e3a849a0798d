/*
 * Builds and parses the three arguments passed to the label editor: a label height, a template ID
 * and a fixed "-0". The parser accepts only that exact shape.
 */
#include "labels/editor/EditorCommandLine.h"

namespace {

bool ReadNumber(const QString &argument, const QString &prefix, int &value)
{
    if (!argument.startsWith(prefix))
        return false;
    const QStringView digits = QStringView(argument).mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 4)
        return false;
    // isDigit alone also passes non-ASCII digits; the code-point test keeps only 0 to 9, and the
    // four-digit cap keeps the value at most 9999.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    value = digits.toInt();
    return true;
}

} // namespace

QStringList EditorCommandLine(int labelHeight, EditorTemplateBlock block, int pressedButton)
{
    // Example: main button 2 gives ID 5, and total button 0 gives 8.
    const int id = (block == EditorTemplateBlock::Main ? 3 : 8) + pressedButton;
    return {QStringLiteral("-H:%1").arg(labelHeight), QStringLiteral("-ID:%1").arg(id),
            QStringLiteral("-0")};
}

bool ParseEditorCommandLine(const QStringList &arguments, EditorStartRequest &request)
{
    return arguments.size() == 3
           && ReadNumber(arguments.at(0), QStringLiteral("-H:"), request.labelHeight)
           && ReadNumber(arguments.at(1), QStringLiteral("-ID:"), request.templateId)
           && arguments.at(2) == QStringLiteral("-0");
}

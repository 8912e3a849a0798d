#include "ui/TypedCharacter.h"

#include <QKeyEvent>

std::optional<QChar> TypedCharacter(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace)
        return QLatin1Char('\b');
    const QString text = event->text();
    // A shortcut types a control character ("\x01" for Ctrl+A) or, from some
    // input methods, the plain letter with the modifier held.
    if (text.isEmpty() || !text.at(0).isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return std::nullopt;
    return text.at(0);
}

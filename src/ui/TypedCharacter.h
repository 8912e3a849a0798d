#pragma once

#include <QChar>

#include <optional>

class QKeyEvent;

// The character a key press types into a box: '\b' for Backspace, none for
// keys that type nothing (arrows, Delete, Tab) and for shortcuts (Ctrl+A,
// Ctrl+V, Alt+...), which a box's typing filter must let through.
std::optional<QChar> TypedCharacter(const QKeyEvent *event);

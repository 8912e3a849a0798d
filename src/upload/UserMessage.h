#pragma once

#include <QString>

// A message for the user: the window shows it in a message box, the command
// line prints it. error selects the error icon (and stderr).
struct UserMessage
{
    QString caption;
    QString text;
    bool error = false;
};

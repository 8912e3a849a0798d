#pragma once

class QLocale;

// Installs Qt's own translations (standard buttons, file dialogs) for the
// locale into the running application, so "Cancel" and "File name" speak the
// user's language like the rest of the window. False when Qt has no
// translation for that language (the texts then stay English).
bool InstallQtTranslations(const QLocale &locale);

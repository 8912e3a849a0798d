/*
 * Starts the program: returns 0 at once when CheckSingleInstance is true, otherwise installs
 * translations for the system locale, shows the main window and runs the event loop.
 */
#include "app/QtTranslations.h"
#include "app/SingleInstance.h"
#include "ui/TMainForm.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("LumoraDesignConnect"));

    // A second copy ends here, silently: no window, no message.
    SingleInstance instance;
    if (instance.CheckSingleInstance())
        return 0;

    InstallQtTranslations(QLocale::system());
    TMainForm window(QCoreApplication::arguments());
    window.show();
    return app.exec();
}

/*
 * Loads and installs Qt's combined catalogue for a locale from Qt's translations folder.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslations(const QLocale &locale)
{
    // The application owns the translator for the run, and a failed load deletes it at once.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // "qt_<lang>" gathers the catalogues of every Qt module (qtbase, ...).
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

/*
 * Maps the command-line argument to an edition and the edition to its stored number, data folder
 * name and window title; DesignIntegration is the fall-through case both for unknown arguments and
 * in EditionDataFolderName.
 */
#include "app/Edition.h"

Edition EditionFromArgument(const QString &firstArgument)
{
    if (firstArgument == QLatin1String("-0"))
        return Edition::Plain;
    if (firstArgument == QLatin1String("-1"))
        return Edition::Design;
    return Edition::DesignIntegration;
}

Edition EditionFromArguments(const QStringList &arguments)
{
    // at(0) is the program name; with no further argument an empty string is matched, which gives
    // DesignIntegration.
    return EditionFromArgument(arguments.size() > 1 ? arguments.at(1) : QString());
}

int EditionNumber(Edition edition)
{
    return static_cast<int>(edition);
}

bool IsDesignEdition(Edition edition)
{
    return edition != Edition::Plain;
}

QString EditionDataFolderName(Edition edition)
{
    switch (edition) {
    case Edition::Plain:
        return QStringLiteral("Vagora/");
    case Edition::Design:
        return QStringLiteral("LumoraDesign/");
    case Edition::DesignIntegration:
        break;
    }
    return QStringLiteral("LumoraDesignIntegration/");
}

QString EditionWindowTitle(Edition edition, const QString &version)
{
    QString title = QStringLiteral("Этикетирование: Люмора");
    if (edition == Edition::Design)
        title += QStringLiteral(". Дизайн");
    else if (edition == Edition::DesignIntegration)
        title += QStringLiteral(". Дизайн + Интеграция");
    // For example, Design with version "1.2" gives "Этикетирование: Люмора. Дизайн (v1.2)".
    return title + QStringLiteral(" (v") + version + QStringLiteral(")");
}

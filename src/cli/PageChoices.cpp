/*
 * Fills the image builders' choices from the project the way the keys and settings pages show
 * them, and stamps the build time at the moment of the call.
 */
#include "cli/PageChoices.h"

#include "app/Clock.h"
#include "terminal/KeysQuantity.h"
#include "terminal/TerminalOption.h"

#include <QDateTime>

ProjectScaleData::Choices ChoicesAsPagesShow(const QSqlDatabase &db,
                                             const ScaleCharTable &scaleTable)
{
    ProjectScaleData::Choices choices;
    choices.keys64 = ReadKeysQuantity(db) == 64;
    choices.tradeIndication = TerminalOption::Indication().ReadSecondChosen(db);
    choices.buildTime = Clock::CurrentDateTime();
    // The choices keep only the address of scaleTable, so the table must outlive them.
    choices.scaleTable = &scaleTable;
    return choices;
}

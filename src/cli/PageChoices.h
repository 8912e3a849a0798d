#pragma once

#include "upload/ProjectScaleData.h"

#include <QSqlDatabase>

class ScaleCharTable;

// The choices the window's pages would pass to the image builders, read from
// the project the way the keys and settings pages show it; built now.
ProjectScaleData::Choices ChoicesAsPagesShow(const QSqlDatabase &db,
                                             const ScaleCharTable &scaleTable);

#pragma once

#include <QString>

// The two template tables of a project. Table names never come from outside
// input: callers pick one of these and the name is fixed here.
enum class TemplateTable { Main, Total };

inline QString TemplateTableName(TemplateTable table)
{
    return table == TemplateTable::Main ? QStringLiteral("MainTemplates")
                                        : QStringLiteral("TotalTemplates");
}

#pragma once

#include <QJsonObject>
#include <QJsonValue>

struct ScaleChanges;

// One scale of "upload --dry-run --json": what an upload would change there.
namespace ChangeReportJson {

QJsonObject Scale(const ScaleChanges &changes, const QJsonValue &number);

} // namespace ChangeReportJson

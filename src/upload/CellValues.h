#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// How the image build reads a project cell as Qt SQL hands it out: NULL
// numbers are 0, NULL texts empty.
namespace CellValues {

qint64 Int(const QVariant &v);
std::optional<qint64> OptionalInt(const QVariant &v);
QString Text(const QVariant &v);
// Date-time cells hold ISO text or a day count from 1899-12-30; invalid when
// NULL or unreadable.
QDateTime DateTime(const QVariant &v);

} // namespace CellValues

#pragma once

#include "upload/UploadTarget.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

class ScalesTable;

// Whom an upload serves and what it notes in the scales list, for the window
// and the command line alike.
namespace UploadTargets {

// Every scale of the list marked for upload, in list order; or, when
// connections are given, those scales in that order, with the list's name and
// row where the list has them (rowId -1 otherwise). False, with the table's
// LastError(), when the list cannot be read: that is no empty list.
bool Choose(const ScalesTable &table, const QStringList &connections,
            QVector<UploadTarget> &targets);

// Notes a served scale's "LastDate"; a scale that is not in the list (rowId
// below 0) is left alone. False when the row could not be written.
bool StampServed(ScalesTable &table, qint64 rowId, const QDateTime &when);

} // namespace UploadTargets

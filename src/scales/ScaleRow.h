#pragma once

#include <QString>

// One row of the Scales table. The table has no key of its own, so rows are
// addressed by SQLite's rowid, which also gives the insertion order.
struct ScaleRow
{
    qint64 rowId = 0;
    int id = 0;
    QString name;
    qint64 number = 0;
    QString connection;
    QString state;
    QString lastDate;
    bool used = false;
};

// A scale found by a search: its connection string and its number as text.
struct FoundScale
{
    QString connection;
    QString number;
};

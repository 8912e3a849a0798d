#pragma once

#include "labels/LabelValueSources.h"

class QSqlDatabase;

// The label fields' view of the project's goods tables. A missing row or an
// unreadable table gives no value (the fields then show placeholders).
std::optional<GoodValues> ReadSampleGood(const QSqlDatabase &db);
std::optional<GoodValues> ReadGoodByPlu(const QSqlDatabase &db, qint64 plu);
std::optional<GoodValues> ReadGoodById(const QSqlDatabase &db, qint64 id);
QHash<int, QString> ReadFieldShortNames(const QSqlDatabase &db);

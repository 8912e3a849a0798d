#pragma once

#include <QSqlDatabase>
#include <QString>

// The idioms over the project's Settings and System tables.

// Value of the Settings row with this Name; a missing row or NULL gives def.
QString ReadSetting(const QSqlDatabase &db, const QString &name, const QString &def);

// Sets Value of an existing Settings row (never creates one). When
// markChanged is true, Changed is set to 1 as well. Returns false when the
// row is missing or the write failed.
bool WriteSetting(const QSqlDatabase &db, const QString &name, const QString &value,
                  bool markChanged = false);

// Locates the System row "Software" and sets it to the edition number,
// appending the row when missing.
bool WriteSoftwareRow(const QSqlDatabase &db, int edition);

// The edition a project file belongs to: the System row "Software" as a
// number; 0 when the row is missing (a plain file), -1 when its value is not a
// number or the table cannot be read.
int ReadSoftwareEdition(const QSqlDatabase &db);

// "Select count(*) as NumCount from Goods  where PLU = n": goods with that PLU.
int CountGoodsWithPlu(const QSqlDatabase &db, int plu);
// "Select max(PLU) as cnt from Goods"; an empty table gives 0.
int MaxGoodsPlu(const QSqlDatabase &db);

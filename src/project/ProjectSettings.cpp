/*
 * Small queries over a project's Settings, System and Goods tables, each on its own QSqlQuery
 * bound to the given connection, with failures folded into a default value, 0 or false.
 */
#include "project/ProjectSettings.h"

#include <QSqlQuery>
#include <QVariant>

QString ReadSetting(const QSqlDatabase &db, const QString &name, const QString &def)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select Value from Settings where Name = ?"));
    query.addBindValue(name);
    // A failed query, no matching row and a NULL Value all give def alike.
    if (!query.exec() || !query.next() || query.value(0).isNull())
        return def;
    return query.value(0).toString();
}

bool WriteSetting(const QSqlDatabase &db, const QString &name, const QString &value,
                  bool markChanged)
{
    QSqlQuery query(db);
    if (markChanged)
        query.prepare(QStringLiteral("update Settings set Value = ?, Changed = 1 where Name = ?"));
    else
        query.prepare(QStringLiteral("update Settings set Value = ? where Name = ?"));
    query.addBindValue(value);
    query.addBindValue(name);
    // numRowsAffected is 0 when no row has this Name, which turns a missing setting into false
    // rather than a silent success.
    return query.exec() && query.numRowsAffected() > 0;
}

bool WriteSoftwareRow(const QSqlDatabase &db, int edition)
{
    const QString number = QString::number(edition);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update System set Value = ? where Name = 'Software'"));
    query.addBindValue(number);
    if (!query.exec())
        return false;
    // The row is inserted only when the update matched nothing, so an existing Software row is
    // rewritten in place rather than duplicated.
    if (query.numRowsAffected() > 0)
        return true;
    query.prepare(QStringLiteral("insert into System (Name, Value) values ('Software', ?)"));
    query.addBindValue(number);
    return query.exec();
}

int ReadSoftwareEdition(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select Value from System where Name = 'Software'")))
        return -1;
    if (!query.next())
        return 0;
    bool number = false;
    // Blanks around the value are dropped, so " 7 " gives 7, while "7a" fails the conversion and
    // gives -1.
    const int edition = query.value(0).toString().trimmed().toInt(&number);
    return number ? edition : -1;
}

int CountGoodsWithPlu(const QSqlDatabase &db, int plu)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("Select count(*) as NumCount from Goods  where PLU = ?"));
    query.addBindValue(plu);
    // A failed query also gives 0, the same as when no good has that PLU.
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

int MaxGoodsPlu(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("Select max(PLU) as cnt from Goods")) || !query.next())
        return 0;
    return query.value(0).toInt(); // NULL of an empty table reads as 0
}

#pragma once

// A small project database made by the tests themselves, with the tables
// the scale data images read.

#include "project/ProjectSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <stdexcept>

class ProjectFixture
{
public:
    explicit ProjectFixture(const QString &path)
        : m_name(QStringLiteral("fixture-") + QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        // Fixtures need no durability; syncing every insert makes them slow.
        Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    }
    ~ProjectFixture()
    {
        {
            QSqlDatabase db = Db();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }

    void Exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(Db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw std::runtime_error(
                (sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    }

    // The tables of a project (Scales apart), as the project schema defines
    // them; the images read five of them, a project must hold them all.
    void CreateTables(bool withGoods = true) const
    {
        QStringList tables = {"System", "MainTemplates", "TotalTemplates", "Settings",
                              "Keypad", "Fields",        "Barcodes",       "SampleGoods"};
        if (withGoods)
            tables << "Goods";
        for (const QString &table : tables) {
            const QString sql = TableDefinitionSql(table);
            if (sql.isEmpty())
                throw std::runtime_error("schema has no table " + table.toStdString());
            Exec(sql);
        }
    }

    // columns: "ID, Code, ..." ; values bound in order.
    void Insert(const QString &table, const QString &columns, const QVariantList &values) const
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, columns, marks.join(QLatin1Char(','))),
             values);
    }

    void Setting(const QString &name, const QVariant &value) const
    {
        Insert(QStringLiteral("Settings"), QStringLiteral("Name, Value"), {name, value});
    }

    // Keys 1-8 and 11-88, free.
    void FreeKeypad() const
    {
        for (int key = 1; key <= 88; ++key) {
            if (key <= 8 || (key > 10 && key % 10 != 0 && key % 10 != 9))
                Insert(QStringLiteral("Keypad"), QStringLiteral("Key, GoodsID"), {key, -1});
        }
    }

private:
    QString m_name;
};

#pragma once

// A small project database made by the tests themselves: the tables the
// scale data images read, with the schema's column names and types.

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
            throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text())
                                         .toStdString());
    }

    void CreateTables(bool withGoods = true) const
    {
        if (withGoods)
            Exec(QStringLiteral(
                "CREATE TABLE Goods (ID INTEGER PRIMARY KEY DEFAULT 0, Code VARCHAR(15), "
                "BasicUnit VARCHAR(5), Price VARCHAR(50), TareWeight INTEGER DEFAULT 0, "
                "UnitWeight INTEGER DEFAULT 0, GoodsTypeID INTEGER DEFAULT 0, "
                "GoodsGroupCode INTEGER DEFAULT 0, AdditionPercent INTEGER DEFAULT 0, "
                "NameTextAlignmentID INTEGER DEFAULT 0, BestBefore DATETIME, "
                "ShelfLife VARCHAR(50), CertificationCode VARCHAR(50), "
                "BarcodePrefix INTEGER DEFAULT 0, VisibleName VARCHAR(255), Name TEXT, "
                "VisibleIngredients VARCHAR(255), Ingredients TEXT, PLU INTEGER DEFAULT 0, "
                "Barcode VARCHAR(50) DEFAULT '0', MainLabelFormatNumber INTEGER, "
                "TotalLabelFormatNumber INTEGER)"));
        for (const char *table : {"MainTemplates", "TotalTemplates"})
            Exec(QStringLiteral(
                     "CREATE TABLE %1 (ID INTEGER PRIMARY KEY DEFAULT 0, "
                     "FormatNumber INTEGER NOT NULL DEFAULT 0, Button INTEGER DEFAULT 0, "
                     "FormatHeight INTEGER DEFAULT 0, PrintDirection INTEGER NOT NULL DEFAULT 0, "
                     "ValueCode INTEGER NOT NULL DEFAULT 0, X INTEGER NOT NULL DEFAULT 0, "
                     "Y INTEGER NOT NULL DEFAULT 0, Height INTEGER NOT NULL DEFAULT 0, "
                     "Width INTEGER NOT NULL DEFAULT 0, Scale INTEGER NOT NULL DEFAULT 0, "
                     "Value TEXT, IsAdvertizing INTEGER DEFAULT 0, "
                     "LabelID INTEGER NOT NULL DEFAULT 0, BarcodePrefix INTEGER DEFAULT 0)")
                     .arg(QLatin1String(table)));
        Exec(QStringLiteral("CREATE TABLE Settings (Name VARCHAR(50) PRIMARY KEY, "
                            "Value VARCHAR(50), Changed INTEGER DEFAULT 0)"));
        Exec(QStringLiteral(
            "CREATE TABLE Keypad (Key INTEGER PRIMARY KEY DEFAULT 0, GoodsID INTEGER DEFAULT -1)"));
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

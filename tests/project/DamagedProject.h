#pragma once

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

// Damaged copies of a good project file, as a crash, a bad disk or a careless
// copy leaves them. Each one still opens and answers its first queries.
enum class ProjectDamage {
    CutShort100, // the last 100 bytes missing
    CutShort1000,
    CutShort3000,
    GoodsPageOverwritten, // the root page of Goods filled with other bytes
    IndexPointsNowhere,   // an index whose root page lies past the file's end
    // An index that no longer matches its table, as a write cut off between
    // the table and its index leaves it: every page is well formed.
    SettingsIndexStale,      // two Settings names exchanged behind their unique index
    MainTemplatesIndexStale, // a MainTemplates row moved to another ID behind MainTemplatesID
};

namespace DamagedProject {

inline bool Sql(const QString &path, const QStringList &statements, QVariant *first = nullptr)
{
    const QString name = QUuid::createUuid().toString();
    bool done = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        done = db.open();
        QSqlQuery query(db);
        for (const QString &sql : statements) {
            done = done && query.exec(sql);
            if (done && first && query.next())
                *first = query.value(0);
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

inline QByteArray Page(const QByteArray &file, qint64 pageSize, qint64 page)
{
    return file.mid((page - 1) * pageSize, pageSize);
}

// Runs statements on path and then puts back the pages the index had before,
// so the index describes the table as it was. False when the index is not a
// single leaf page (its pages would move) or a step failed.
inline bool WriteBehindIndex(const QString &path, const QString &index,
                             const QStringList &statements)
{
    QVariant pageSize, rootPage;
    if (!Sql(path, {QStringLiteral("PRAGMA page_size")}, &pageSize)
        || !Sql(path,
                {QStringLiteral("select rootpage from sqlite_master where name = '%1'").arg(index)},
                &rootPage))
        return false;
    const qint64 size = pageSize.toLongLong();
    const qint64 root = rootPage.toLongLong();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray before = Page(file.readAll(), size, root);
    file.close();
    const quint8 leafIndexPage = 0x0A;
    if (before.size() != size || quint8(before.at(0)) != leafIndexPage)
        return false;
    if (!Sql(path, QStringList{QStringLiteral("PRAGMA journal_mode = DELETE")} + statements))
        return false;
    return file.open(QIODevice::ReadWrite) && file.seek((root - 1) * size)
           && file.write(before) == size;
}

// Copies source to target and damages the copy; false when that failed.
inline bool Make(const QString &source, const QString &target, ProjectDamage damage)
{
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QFile file(target);
    switch (damage) {
    case ProjectDamage::CutShort100:
    case ProjectDamage::CutShort1000:
    case ProjectDamage::CutShort3000: {
        const qint64 cut = damage == ProjectDamage::CutShort100    ? 100
                           : damage == ProjectDamage::CutShort1000 ? 1000
                                                                   : 3000;
        return file.resize(file.size() - cut);
    }
    case ProjectDamage::GoodsPageOverwritten: {
        QVariant pageSize, rootPage;
        if (!Sql(target, {QStringLiteral("PRAGMA page_size")}, &pageSize)
            || !Sql(target,
                    {QStringLiteral("select rootpage from sqlite_master where name = 'Goods'")},
                    &rootPage)
            || !file.open(QIODevice::ReadWrite))
            return false;
        const qint64 size = pageSize.toLongLong();
        return file.seek((rootPage.toLongLong() - 1) * size)
               && file.write(QByteArray(size, char(0x5A))) == size;
    }
    case ProjectDamage::IndexPointsNowhere:
        return Sql(target, {QStringLiteral("PRAGMA writable_schema = ON"),
                            QStringLiteral("update sqlite_master set rootpage = 9999 "
                                           "where type = 'index' and name = 'MainTemplatesID'")});
    case ProjectDamage::SettingsIndexStale:
        return WriteBehindIndex(
            target, QStringLiteral("sqlite_autoindex_Settings_1"),
            {QStringLiteral("update Settings set Name = 'Swapping' where Name = 'Lock1'"),
             QStringLiteral("update Settings set Name = 'Lock1' where Name = 'Lock3'"),
             QStringLiteral("update Settings set Name = 'Lock3' where Name = 'Swapping'")});
    case ProjectDamage::MainTemplatesIndexStale:
        return WriteBehindIndex(target, QStringLiteral("MainTemplatesID"),
                                {QStringLiteral("update MainTemplates set ID = ID + 100000 "
                                                "where ID = (select max(ID) from MainTemplates)")});
    }
    return false;
}

} // namespace DamagedProject

Q_DECLARE_METATYPE(ProjectDamage)

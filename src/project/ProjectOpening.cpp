#include "project/ProjectOpening.h"

#include "project/PassedProjects.h"
#include "project/ProjectFileIdentity.h"
#include "project/ProjectIntegrity.h"
#include "project/ProjectSchema.h"
#include "project/ProjectSettings.h"
#include "project/ThreadConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

ProjectOpenResult Refused(ProjectOpenResult::Status status, const QString &message)
{
    return {status, message};
}

// The column names of a table as the schema defines it, one per line.
QStringList SchemaColumns(const QString &table)
{
    static const QRegularExpression column(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s"));
    const QString definition = TableDefinitionSql(table);
    const qsizetype open = definition.indexOf(QLatin1Char('('));
    QStringList columns;
    if (open < 0)
        return columns;
    const QStringList lines = definition.mid(open + 1).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = column.match(line);
        if (match.hasMatch())
            columns << match.captured(1);
    }
    return columns;
}

// Empty when the table exists with every column of the schema.
QString TableProblem(const QSqlDatabase &db, const QString &table)
{
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // "select *" as every reader of the table does; its error is the engine's.
        if (!query.exec(QStringLiteral("select * from ") + table + QStringLiteral(" limit 0")))
            return query.lastError().text();
    }
    const QSqlRecord record = db.record(table);
    for (const QString &column : SchemaColumns(table)) {
        if (!record.contains(column))
            return QStringLiteral("no such column: %1.%2").arg(table, column);
    }
    return {};
}

// The tables and columns the program reads, and the edition when asked for.
ProjectOpenResult Structure(const QSqlDatabase &db, std::optional<int> edition)
{
    if (const QString problem = TableProblem(db, QStringLiteral("System")); !problem.isEmpty())
        return Refused(ProjectOpenResult::NoSystemTable, problem);
    if (edition && ReadSoftwareEdition(db) != *edition)
        return Refused(ProjectOpenResult::ForeignEdition, ForeignEditionMessage());
    for (const QString &table : RequiredProjectTables()) {
        if (const QString problem = TableProblem(db, table); !problem.isEmpty())
            return Refused(ProjectOpenResult::MissingTable, problem);
    }
    // Files of the editions without direct upload have no Scales table (the
    // window makes it); one that is there is read whole.
    if (db.tables().contains(QStringLiteral("Scales"), Qt::CaseInsensitive)) {
        if (const QString problem = TableProblem(db, QStringLiteral("Scales")); !problem.isEmpty())
            return Refused(ProjectOpenResult::MissingTable, problem);
    }
    return {};
}

} // namespace

QString ForeignEditionMessage()
{
    return QStringLiteral(
        "Формат базы данных несовместим с этой программой. Выберите другой файл.");
}

QStringList RequiredProjectTables()
{
    return {QStringLiteral("MainTemplates"), QStringLiteral("TotalTemplates"),
            QStringLiteral("Fields"),        QStringLiteral("Goods"),
            QStringLiteral("Keypad"),        QStringLiteral("Settings"),
            QStringLiteral("Barcodes"),      QStringLiteral("SampleGoods")};
}

ProjectOpenResult CheckProject(const QSqlDatabase &db, std::optional<int> edition)
{
    {
        // SQLite opens any file lazily; the first read tells whether it is a database.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            return Refused(ProjectOpenResult::CannotConnect, probe.lastError().text());
    }
    // A damaged file must not turn into scale data or a window that looks right.
    // Once per content of the file: the check reads every page.
    bool checkedWhole = false;
    ProjectFileIdentity passed;
    const QString damage = CheckProjectIntegrityOnce(db, &checkedWhole, &passed);
    if (!damage.isEmpty()) {
        ProjectOpenResult refused = Refused(ProjectOpenResult::CannotConnect, damage);
        refused.checkedWhole = true;
        return refused;
    }
    ProjectOpenResult result = Structure(db, edition);
    result.checkedWhole = checkedWhole;
    // Only a file the whole rule takes is noted: a refused one leaves the
    // data folder as it was.
    if (result.IsUsable() && !passed.path.isEmpty())
        PassedProjects::Remember(passed);
    return result;
}

ProjectOpenResult OpenProject(const QString &path, std::optional<int> edition)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return Refused(ProjectOpenResult::CannotConnect, QStringLiteral("no such file"));
    if (!info.isReadable())
        return Refused(ProjectOpenResult::CannotConnect, QStringLiteral("file is not readable"));

    // Read-only: nothing about the file changes by looking at it.
    ThreadConnection connection(path, ThreadConnection::Mode::ReadOnly);
    QString error;
    if (!connection.Open(&error))
        return Refused(ProjectOpenResult::CannotConnect, error);
    return CheckProject(connection.Database(), edition);
}

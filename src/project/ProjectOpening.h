#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Whether a file can serve as a project. One rule for the window's load,
// every lumora-cli command and the scheduled upload: the file is a whole
// SQLite database (PRAGMA integrity_check, which also compares every index
// with its table; run once per content of the file, see
// CheckProjectIntegrityOnce), it holds every table the program reads with every column
// of the schema, and, when an edition is given, its "Software" row names that
// edition.
struct ProjectOpenResult
{
    // The values are LoadProjectIntoWindow's result codes.
    enum Status {
        Usable = 0,
        CannotConnect = -1, // missing, unreadable, not a database, or damaged
        NoSystemTable = -2,
        MissingTable = -3,    // MainTemplates or another table or column the program reads
        ForeignEdition = -255 // "Software" names another edition
    };
    Status status = Usable;
    // Empty when usable; else what is wrong, in the engine's words where it
    // has them ("database disk image is malformed: ..."). For ForeignEdition
    // the text the window shows.
    QString message;
    // Whether the whole file was read by the integrity check (false when it
    // passed before with the same identity, or was refused before the check).
    bool checkedWhole = false;

    bool IsUsable() const { return status == Usable; }
};

// "Формат базы данных несовместим с этой программой. Выберите другой файл."
QString ForeignEditionMessage();

// The tables a project must hold, in the order they are checked after System.
QStringList RequiredProjectTables();

// The rule over an open connection.
ProjectOpenResult CheckProject(const QSqlDatabase &db, std::optional<int> edition = std::nullopt);

// The rule over the file at path, on a read-only connection of its own (so it
// may run on any thread); the file is never created or changed.
ProjectOpenResult OpenProject(const QString &path, std::optional<int> edition = std::nullopt);

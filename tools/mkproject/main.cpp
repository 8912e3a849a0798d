// mkproject labelformats <project database> <output file>
//
// Writes the label templates of a project database as the label editor's
// label-format file: every row of MainTemplates, then of TotalTemplates, in
// key order, one label format record each, values in Windows-1251.

#include "labels/AnsiCodePage.h"
#include "labels/LabelFormatRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

// Reads the columns by position, 0 for FormatNumber through 8 for Value, so the select list and
// the indexes below must stay in step.
bool AppendTemplates(const QSqlDatabase &db, const QString &table, const AnsiCodePage &codePage,
                     quint32 &record, QByteArray &out)
{
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("select FormatNumber, PrintDirection, ValueCode, X, Y, Height, Width, "
                           "Scale, Value from %1 order by ID")
                .arg(table))) {
        // A failed query prints the SQL error and stops the whole output.
        std::fprintf(stderr, "mkproject: %s\n", qPrintable(q.lastError().text()));
        return false;
    }
    while (q.next()) {
        const QString value = q.value(8).toString();
        LabelFormatRecord element;
        // The record counter is shared across both tables, so TotalTemplates rows are numbered on
        // from the last MainTemplates row, starting at 1 overall.
        element.number = ++record;
        // Each value is cast down to the record's field width, which keeps only its low bits.
        element.formatNumber = uint16_t(q.value(0).toUInt());
        element.printDirection = uint8_t(q.value(1).toUInt());
        element.valueCode = uint8_t(q.value(2).toUInt());
        element.x = uint8_t(q.value(3).toUInt());
        element.y = uint16_t(q.value(4).toUInt());
        element.height = uint8_t(q.value(5).toUInt());
        element.width = uint8_t(q.value(6).toUInt());
        element.scale = uint16_t(q.value(7).toUInt());
        // The same codec the label editor's file is read back with, exact over all 256 bytes.
        element.value = codePage.Encode(value);
        // Records are appended in order to one buffer, which is written only after both tables
        // have been read.
        element.AppendTo(out);
    }
    return true;
}

int WriteLabelFormats(const QString &databasePath, const QString &outputPath)
{
    QByteArray out;
    {
        // The database sits in a block so the handle is destroyed before removeDatabase releases
        // the "source" connection.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("source"));
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            std::fprintf(stderr, "mkproject: %s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        const AnsiCodePage codePage = AnsiCodePage::Windows1251();
        quint32 record = 0;
        // The TotalTemplates query runs only if the MainTemplates rows were all read.
        if (!AppendTemplates(db, QStringLiteral("MainTemplates"), codePage, record, out)
            || !AppendTemplates(db, QStringLiteral("TotalTemplates"), codePage, record, out))
            return 1;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("source"));
    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "mkproject: %s: %s\n", qPrintable(outputPath),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly three arguments are accepted, the first being the word labelformats; anything else
    // prints usage and exits with 2.
    if (args.size() == 4 && args[1] == QStringLiteral("labelformats"))
        return WriteLabelFormats(args[2], args[3]);
    std::fprintf(stderr, "usage: mkproject labelformats <project database> <output file>\n");
    return 2;
}

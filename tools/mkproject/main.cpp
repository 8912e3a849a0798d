// mkproject labelformats <project database> <output file>
//
// Writes the label templates of a project database as the label editor's
// label-format file: every row of MainTemplates, then of TotalTemplates, in
// key order, as a record of record number (4 bytes), body length (2),
// FormatNumber (2), PrintDirection (1), ValueCode (1), X (1), Y (2),
// Height (1), Width (1), Scale (2), value length (2) and the value in the
// Windows-1251 code page; little-endian.

#include "app/ScaleLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

void Put(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

bool AppendTemplates(const QSqlDatabase &db, const QString &table, const ScaleCharTable &codePage,
                     quint32 &record, QByteArray &out)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select FormatNumber, PrintDirection, ValueCode, X, Y, Height, Width, "
                               "Scale, Value from %1 order by ID")
                    .arg(table))) {
        std::fprintf(stderr, "mkproject: %s\n", qPrintable(q.lastError().text()));
        return false;
    }
    while (q.next()) {
        const QString value = q.value(8).toString();
        QByteArray bytes(value.size(), '\0');
        EncodeScaleText(codePage, value, reinterpret_cast<uint8_t *>(bytes.data()));
        Put(out, ++record, 4);
        Put(out, 13 + bytes.size(), 2);
        Put(out, q.value(0).toUInt(), 2);
        Put(out, q.value(1).toUInt(), 1);
        Put(out, q.value(2).toUInt(), 1);
        Put(out, q.value(3).toUInt(), 1);
        Put(out, q.value(4).toUInt(), 2);
        Put(out, q.value(5).toUInt(), 1);
        Put(out, q.value(6).toUInt(), 1);
        Put(out, q.value(7).toUInt(), 2);
        Put(out, bytes.size(), 2);
        out.append(bytes);
    }
    return true;
}

int WriteLabelFormats(const QString &databasePath, const QString &outputPath)
{
    QByteArray out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("source"));
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            std::fprintf(stderr, "mkproject: %s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        const ScaleCharTable codePage; // Windows-1251
        quint32 record = 0;
        if (!AppendTemplates(db, QStringLiteral("MainTemplates"), codePage, record, out) ||
            !AppendTemplates(db, QStringLiteral("TotalTemplates"), codePage, record, out))
            return 1;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("source"));
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "mkproject: %s: %s\n", qPrintable(outputPath), qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("labelformats"))
        return WriteLabelFormats(args[2], args[3]);
    std::fprintf(stderr, "usage: mkproject labelformats <project database> <output file>\n");
    return 2;
}

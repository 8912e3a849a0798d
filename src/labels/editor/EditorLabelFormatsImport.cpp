#include "labels/editor/EditorLabelFormatsImport.h"

#include "labels/editor/EditorLabelFormats.h"
#include "upload/AnsiCodePage.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// -3 when a name is not one of the ten, or the first ten are not the ten in order.
bool NamesKept(const EditorLabelFormats &formats, const QList<QByteArray> &names)
{
    for (const LabelFormatRecord &record : formats.records)
        if (record.valueCode == 0 && !names.contains(record.value))
            return false;
    const QList<int> starts = formats.TemplateStarts();
    for (int t = 0; t < starts.size() && t < names.size(); ++t) {
        const int end = t + 1 < starts.size() ? starts.at(t + 1) : int(formats.records.size());
        bool named = false;
        for (int i = starts.at(t); i < end && !named; ++i) {
            const LabelFormatRecord &record = formats.records.at(i);
            if (record.valueCode == 0) {
                if (record.value != names.at(t))
                    return false;
                named = true;
            }
        }
        if (!named)
            return false;
    }
    return true;
}

QString InsertSql(const QString &table)
{
    return QStringLiteral("INSERT INTO %1 (ID, FormatNumber, Button, FormatHeight, PrintDirection, "
                          "ValueCode, X, Y, Height, Width, Scale, Value, LabelID) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(table);
}

EditorImportResult DatabaseFailure(QSqlDatabase &db, const QSqlError &error)
{
    db.rollback();
    return {kEditorImportDatabaseError, error.text()};
}

} // namespace

EditorImportResult ImportEditorLabelFormats(QSqlDatabase &db, const QString &filePath,
                                            int formatHeight)
{
    QFile file(filePath);
    if (!file.exists())
        return {kEditorImportMissing, QString()};
    if (!file.open(QIODevice::ReadOnly))
        return {kEditorImportMissing, QString()};
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= 6)
        return {kEditorImportTooShort, QString()};

    const AnsiCodePage codePage = AnsiCodePage::Windows1251();
    QList<QByteArray> names;
    for (const QString &name : EditorTemplateNames())
        names.append(codePage.Encode(name));

    const EditorLabelFormats formats = EditorLabelFormats::Read(bytes);
    if (!NamesKept(formats, names))
        return {kEditorImportRenamed, QString()};
    if (!formats.FirstTemplatesComplete())
        return {kEditorImportCut, QString()};
    QList<int> starts = formats.TemplateStarts();
    if (starts.size() < EditorLabelFormats::kTemplateCount)
        return {kEditorImportTooFew, QString()};
    starts.append(int(formats.records.size()));

    if (!db.transaction())
        return {kEditorImportDatabaseError, db.lastError().text()};
    QSqlQuery query(db);
    for (const QString &table : {QStringLiteral("MainTemplates"), QStringLiteral("TotalTemplates")})
        if (!query.exec(QStringLiteral("DELETE FROM ") + table))
            return DatabaseFailure(db, query.lastError());

    QSqlQuery insertMain(db);
    QSqlQuery insertTotal(db);
    if (!insertMain.prepare(InsertSql(QStringLiteral("MainTemplates"))))
        return DatabaseFailure(db, insertMain.lastError());
    if (!insertTotal.prepare(InsertSql(QStringLiteral("TotalTemplates"))))
        return DatabaseFailure(db, insertTotal.lastError());
    for (int t = 0; t < EditorLabelFormats::kTemplateCount; ++t) {
        QSqlQuery &insert = t < 5 ? insertMain : insertTotal;
        const int button = t % 5 + 1;
        for (int i = starts.at(t); i < starts.at(t + 1); ++i) {
            const LabelFormatRecord &record = formats.records.at(i);
            const QVariant values[] = {
                i + 1, record.formatNumber, button, formatHeight, record.printDirection,
                record.valueCode, record.x, record.y, record.height, record.width, record.scale,
                codePage.Decode(record.value), record.formatNumber};
            for (int v = 0; v < int(std::size(values)); ++v)
                insert.bindValue(v, values[v]);
            if (!insert.exec())
                return DatabaseFailure(db, insert.lastError());
        }
    }
    if (!db.commit())
        return DatabaseFailure(db, db.lastError());
    return {kEditorImportOk, QString()};
}

/*
 * Renders a label template through the program's own label renderer to give the editor a true
 * preview. On construction it builds the scale character table for a language, a renderer over
 * that language's font sheets, and value sources that use the labels-page mode. Field short names
 * for those sources come from the field table of a freshly written empty project database in a
 * temporary folder. Draw copies the editor's element records into renderer rows and returns the
 * rendered image. EtikonLanguageFolder finds the font-sheet folder for either of two program
 * layouts.
 */
#include "TemplatePicture.h"

#include "app/InstalledData.h"
#include "labels/LabelGoodsReader.h"
#include "labels/editor/LabelFormatsDocument.h"
#include "project/ProjectImages.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <vector>

namespace {

// The fields' short names of a new project: the editor's files carry none.
QHash<int, QString> StoredShortNames()
{
    QHash<int, QString> names;
    // The temporary folder and the database file inside it are deleted when `dir` goes out of
    // scope on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fields.db"));
    // On any failure the hash comes back empty, and the preview then has no short names to show.
    if (!dir.isValid() || !WriteStoredImage(EmptyProjectImageName(1), path))
        return names;
    const QString connection = QStringLiteral("etikon_fields");
    {
        // The database sits in a block so the handle is destroyed before removeDatabase; Qt warns
        // about, and keeps, a connection that is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only, as the names are only read.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            names = ReadFieldShortNames(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return names;
}

} // namespace

TemplatePicture::TemplatePicture(const QString &languageFolder, uint32_t lcid)
    : m_charTable(ScaleCharTable::ForLcid(lcid)), m_renderer(languageFolder, m_charTable)
{
    // Fields are shown as the labels page shows them, using the short names loaded next.
    m_sources.labelsPage = true;
    m_sources.shortNames = StoredShortNames();
}

QImage TemplatePicture::Draw(const LabelFormatsDocument &document, int t, QString *error)
{
    std::vector<TemplateRow> rows;
    // A template index out of range leaves the rows empty, and the renderer still draws a blank
    // label of the document's height.
    if (t >= 0 && t < document.TemplateCount()) {
        // Element 0 is skipped here, as in the canvas, so the same elements are previewed and
        // boxed.
        for (int e = 1; e < document.ElementCount(t); ++e) {
            const LabelFormatRecord &r = document.Element(t, e);
            TemplateRow row;
            row.formatNumber = r.formatNumber;
            row.printDirection = r.printDirection;
            row.valueCode = r.valueCode;
            row.x = r.x;
            row.y = r.y;
            row.height = r.height;
            row.width = r.width;
            row.scale = r.scale;
            // The element's text is fetched from the document by index, next to the copied numeric
            // fields.
            row.value = document.ElementText(t, e);
            rows.push_back(row);
        }
    }
    QImage picture;
    m_renderer.DrawLabel(rows, document.LabelHeight(), m_sources, picture, error);
    return picture;
}

QString EtikonLanguageFolder(const QString &programFolder, const QString &lcid)
{
    // The editor runs from <build>/Etikon/, beside the window program's folder, or
    // from <prefix>/lib/lumora/Etikon/, three levels below the prefix whose bin/
    // holds the window program.
    const QString relative = QStringLiteral("Languages/") + lcid + QLatin1Char('/');
    // The first layout is tried first; if that folder does not exist, the installed layout is
    // returned without checking it.
    const QString besideWindow = InstalledDataPath(relative, programFolder + QStringLiteral("/.."));
    if (QFileInfo::exists(besideWindow))
        return besideWindow;
    return InstalledDataPath(relative, programFolder + QStringLiteral("/../../../bin"));
}

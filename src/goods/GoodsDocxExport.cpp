/*
 * Builds a table of goods and writes it as a word-processing document. ReadGoodsKeyLists collects,
 * per good ID, the quick-call keys of the chosen keyboard. WriteGoodsDocx makes a three-column
 * table (PLU, keys, visible name) with a header row. It passes the body through DocxPackage into a
 * FileReplacement's temporary file and commits only once the zip is written. kWidths feeds both
 * the table grid and every cell width, so the two stay in step.
 */
#include "goods/GoodsDocxExport.h"

#include "goods/DocxPackage.h"
#include "goods/ExportedGood.h"
#include "goods/FileReplacement.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Column widths in twentieths of a point: 80, 80 and 300 pt.
constexpr int kWidths[] = {1600, 1600, 6000};

// XML 1.0 cannot carry most control characters; a name never needs them.
QString XmlText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Drops every code unit below 0x20 except tab, line breaks included, then escapes the XML
        // special characters.
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            clean += c;
    }
    return clean.toHtmlEscaped();
}

QString Paragraph(const QString &text, bool header)
{
    // Body text keeps its spaces through xml:space; header text is centered and bold in both the
    // paragraph mark and the run.
    if (!header)
        return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>")
            .arg(XmlText(text));
    return QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:b/></w:rPr></w:pPr>"
                          "<w:r><w:rPr><w:b/></w:rPr><w:t>%1</w:t></w:r></w:p>")
        .arg(XmlText(text));
}

QString Cell(int column, const QStringList &paragraphs, bool header)
{
    // column indexes kWidths, so only 0, 1 and 2 are valid.
    QString cell = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>")
                       .arg(kWidths[column]);
    for (const QString &text : paragraphs)
        cell += Paragraph(text, header);
    return cell + QStringLiteral("</w:tc>");
}

QString Row(const QStringList &cells, bool header)
{
    QString row = QStringLiteral("<w:tr>");
    // tblHeader repeats this row at the top of every page the table spans.
    if (header)
        row = QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>");
    // Only the header's second cell is split into paragraphs, stacking its three-line title; a
    // line break in a body cell is dropped by XmlText.
    for (int c = 0; c < cells.size(); ++c)
        row += Cell(
            c, header && c == 1 ? cells.at(c).split(QLatin1Char('\n')) : QStringList{cells.at(c)},
            header);
    return row + QStringLiteral("</w:tr>");
}

} // namespace

// 1 to 8 for the 8-key keyboard, 11 and above for the 64-key one.
bool ReadGoodsKeyLists(const QSqlDatabase &db, int keysQuantity, GoodsKeyLists *lists,
                       QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select Key, GoodsID from Keypad order by Key"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        const int key = query.value(0).toInt();
        // A key with no good is skipped.
        if (query.value(1).isNull())
            continue;
        // With 64 keys only keys above 10 count, otherwise only 1 to 8; key 12 is listed for 64
        // keys, and key 5 for any other keysQuantity.
        const bool onKeyboard = keysQuantity == 64 ? key > 10 : key >= 1 && key <= 8;
        if (onKeyboard)
            (*lists)[query.value(1).toInt()] << QString::number(key);
    }
    return true;
}

bool WriteGoodsDocx(const QSqlDatabase &db, const GoodsView &view, int keysQuantity,
                    const QString &path, QString *error)
{
    GoodsKeyLists keyLists;
    std::vector<ExportedGood> goods;
    return ReadGoodsKeyLists(db, keysQuantity, &keyLists, error)
           && ReadExportedGoods(db, view, &goods, error)
           && WriteGoodsDocx(goods, keyLists, path, error);
}

bool WriteGoodsDocx(const std::vector<ExportedGood> &goods, const GoodsKeyLists &keyLists,
                    const QString &path, QString *error)
{
    // Total width 9200 twips, the sum of the three columns.
    QString table =
        QStringLiteral(
            "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"%1\" w:type=\"dxa\"/>"
            "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" "
            "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>")
            .arg(kWidths[0] + kWidths[1] + kWidths[2]);
    for (const int width : kWidths)
        table += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
    table += QStringLiteral("</w:tblGrid>");
    table += Row({QStringLiteral("PLU"), QStringLiteral("Кнопка\nбыстрого\nвызова"),
                  QStringLiteral("Наименование")},
                 true);
    for (const ExportedGood &good : goods) {
        // A NULL visible name shows as "-"; an empty one stays an empty cell.
        const QString name =
            good.visibleName.isNull() ? QStringLiteral("-") : good.visibleName.toString();
        // A good on no key gets an empty list and so an empty cell; keys are joined as "3, 12".
        table += Row(
            {QString::number(good.plu), keyLists.value(good.id).join(QLatin1String(", ")), name},
            false);
    }
    table += QStringLiteral("</w:tbl>");
    // A document body must not end with a table.
    const QByteArray body = (table + QStringLiteral("<w:p/>")).toUtf8();

    FileReplacement file(path);
    // Each step runs only if the one before succeeded; on failure the destructor removes the
    // temporary file and path keeps its old contents.
    return file.Prepare(error)
           && DocxPackage::WriteZip(file.TemporaryPath(),
                                    DocxPackage::Parts(DocxPackage::DocumentXml(body)), error)
           && file.Commit(error);
}

/*
 * Builds a minimal word-processing package from fixed parts plus one body. The content-types,
 * relationship and style parts are constants. DocumentXml wraps a caller's body with the page
 * section, Parts pairs every part with its name inside the zip, and WriteZip stores those pairs in
 * an archive. Callers go DocumentXml, then Parts, then WriteZip. The style sheet defines the
 * TableGrid style a body table can name, and the document relationships point at styles.xml so it
 * is found.
 */
#include "goods/DocxPackage.h"

#include <QFile>

#include <zip.h>

namespace {

// Gives the .rels and .xml extensions their types and overrides the two named parts in word/,
// whose names must match the ones Parts uses.
const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";

// The package's root relationship names word/document.xml as the main document, so Parts must
// store the document under exactly that name.
const char kPackageRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// Targets here resolve relative to word/, so styles.xml means the part word/styles.xml.
const char kDocumentRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// "Table Grid" is the built-in name a word processor shows translated
// ("Сетка таблицы" in Russian).
const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"
    R"(<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="ru-RU"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault/></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>)"
    R"(<w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/>)"
    R"(<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/>)"
    R"(<w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/>)"
    R"(<w:uiPriority w:val="59"/><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>)"
    R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr></w:style>)"
    R"(</w:styles>)";

} // namespace

// Joins bytes: body is inserted unescaped, so it must already be well-formed UTF-8
// WordprocessingML. Sizes are in twips: 11906 by 16838 is 210 by 297 mm, and margins of 1134, 850,
// 1134 and 1701 are about 2, 1.5, 2 and 3 cm.
QByteArray DocxPackage::DocumentXml(const QByteArray &body)
{
    return QByteArray(
               R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
               R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)")
           + body
           + QByteArray(
               R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
               R"(<w:pgMar w:top="1134" w:right="850" w:bottom="1134" w:left="1701" w:header="708" w:footer="708" w:gutter="0"/>)"
               R"(</w:sectPr></w:body></w:document>)");
}

// Five parts with document.xml last; each name is the path inside the zip.
QList<QPair<QString, QByteArray>> DocxPackage::Parts(const QByteArray &documentXml)
{
    return {
        {QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes)},
        {QStringLiteral("_rels/.rels"), QByteArray(kPackageRels)},
        {QStringLiteral("word/_rels/document.xml.rels"), QByteArray(kDocumentRels)},
        {QStringLiteral("word/styles.xml"), QByteArray(kStyles)},
        {QStringLiteral("word/document.xml"), documentXml},
    };
}

bool DocxPackage::WriteZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts,
                           QString *error)
{
    int code = 0;
    // ZIP_TRUNCATE empties whatever file already sits at path, so the caller should pass a fresh
    // temporary path.
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // zip_open reports only an error code; a zip_error_t turns it into text and must then be
        // finalized.
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        *error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    // libzip reads the buffers at zip_close, so `parts` must outlive it.
    for (const auto &part : parts) {
        // The last argument 0 keeps libzip from freeing the buffer, which stays owned by parts.
        zip_source_t *source = zip_source_buffer(archive, part.second.constData(),
                                                 zip_uint64_t(part.second.size()), 0);
        if (!source
            || zip_file_add(archive, part.first.toUtf8().constData(), source,
                            ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                   < 0) {
            // A source that zip_file_add refused is still ours to free; once added, the archive
            // owns it.
            if (source)
                zip_source_free(source);
            *error = QString::fromUtf8(zip_strerror(archive));
            // zip_discard closes without writing, so no half-built archive is completed.
            zip_discard(archive);
            return false;
        }
    }
    // zip_close is where the data is read and written; on failure the archive is still open and is
    // discarded.
    if (zip_close(archive) != 0) {
        *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

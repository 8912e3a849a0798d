#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The fixed parts of a word-processing document around its body: content
// types, relationships and a style sheet holding the grid table style.
class DocxPackage
{
public:
    // document.xml for a body (the XML inside <w:body>, without <w:sectPr>),
    // on an A4 page.
    static QByteArray DocumentXml(const QByteArray &body);
    // All parts, document included, by part name.
    static QList<QPair<QString, QByteArray>> Parts(const QByteArray &documentXml);
    // Writes the parts as a zip at path; false with the reason.
    static bool WriteZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts,
                         QString *error);
};

#pragma once

#include "goods/CsvEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <vector>

class GoodsView;
struct ExportedGood;

// The button (1 to 5) of each template by its FormatNumber, the first name
// row in table order: the number the import reads back into that template.
struct TemplateButtons
{
    QHash<int, int> main;
    QHash<int, int> total;
};
bool ReadTemplateButtons(const QSqlDatabase &db, TemplateButtons *buttons, QString *error);

// The goods as a CSV file for a till or an accounting system: the title row
// and the seven columns of the spreadsheet export, ";"-separated, quoted
// where needed (RFC 4180), CRLF line ends, prices with a decimal comma; UTF-8
// with a byte-order mark (what spreadsheet programs open correctly) or
// Windows-1251. The template columns hold the template's button, so that an
// import at the same label size gives every good its template back; empty
// for a good without one. false with the reason when a character has no Windows-1251
// code (its row and column named) or the file cannot be written; the file at
// path is then as it was.
bool WriteGoodsCsv(const QSqlDatabase &db, const GoodsView &view, const QString &path,
                   CsvEncoding encoding, QString *error);
bool WriteGoodsCsv(const std::vector<ExportedGood> &goods, const TemplateButtons &buttons,
                   const QString &path, CsvEncoding encoding, QString *error);

// The file's bytes.
bool GoodsCsvBytes(const std::vector<ExportedGood> &goods, const TemplateButtons &buttons,
                   CsvEncoding encoding, QByteArray *bytes, QString *error);

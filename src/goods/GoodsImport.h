#pragma once

#include "goods/CsvEncoding.h"
#include "goods/GoodsImportRules.h"
#include "goods/ImportedGood.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

// Replaces the whole goods catalogue with the rows of a spreadsheet. The file
// is read, converted and checked in full before the catalogue is touched;
// then every good is deleted and the new ones inserted in one transaction.
// Any failure leaves Goods exactly as it was.
struct GoodsImportResult
{
    bool ok = false;
    // For the user (caption GoodsImportTexts::Caption()); empty on success.
    QString message;
    // How the sheet was chosen, when the file could not say (for the log).
    QString note;
    int goodsCount = 0;
    // The first fault's cell (1-based row and column); 0 when the fault is not a cell's.
    int faultRow = 0;
    int faultColumn = 0;
};

// The first half, which touches no database and may run off the window's
// thread: the file read, converted and checked. ok false with the message
// when anything is wrong. A ".csv" file (by its name) is read as CSV in the
// given encoding; any other as a workbook, whose encoding is its own.
struct PreparedGoodsImport
{
    GoodsImportResult result;
    std::vector<ImportedGood> goods;
};
PreparedGoodsImport PrepareGoodsImport(const QString &path, const TemplateChoices &templates,
                                       CsvEncoding csvEncoding = CsvEncoding::Detect);

// The second half: every good deleted and the prepared ones inserted in one
// transaction; on failure the catalogue is as it was.
GoodsImportResult ApplyGoodsImport(const QSqlDatabase &db, const PreparedGoodsImport &prepared);

// Both halves. labelHeight: 30, 40 or 60, the label size the templates are taken at.
GoodsImportResult ImportGoodsFromSpreadsheet(const QSqlDatabase &db, const QString &path,
                                             int labelHeight,
                                             CsvEncoding csvEncoding = CsvEncoding::Detect);

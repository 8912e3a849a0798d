#pragma once

#include "labels/TemplateTable.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// The rows of a template that the labels page shows and edits: the name row
// (ValueCode 0), the barcode row (ValueCode 121) and the advertising row
// (IsAdvertizing 1), each the first of its kind in table order.
struct TemplateSettings
{
    std::optional<QString> name;
    std::optional<QString> layout;      // the barcode row's Value
    qint64 prefix = 0;                  // its BarcodePrefix; 0 when missing
    std::optional<QString> advertising; // the advertising row's Value
    std::optional<qint64> advertisingScale;
};

TemplateSettings ReadTemplateSettings(const QSqlDatabase &db, TemplateTable table, int button,
                                      int labelHeight);

// Each write changes the first row of its kind; a template without that row is
// left alone. False with the engine's text when the write fails.
bool WriteTemplateLayout(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                         const QString &layout, QString *error);
bool WriteTemplatePrefix(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                         qint64 prefix, QString *error);
bool WriteTemplateAdvertising(const QSqlDatabase &db, TemplateTable table, int button,
                              int labelHeight, const QString &text, QString *error);

// Characters an advertising line holds for the row's Scale (NULL counts as 1,
// a Scale outside 0..10 as 54).
int AdvertisingLineLength(std::optional<qint64> scale);
// The lines of an advertising value: split at every "|"; an empty value has none.
QStringList AdvertisingLines(const QString &value);
// The value stored from the enabled boxes' texts, cut to 255 characters.
QString JoinAdvertising(const QStringList &enabledLines);

// The editions with the label editor keep one set of templates whose height
// follows the label size: every row of both tables gets FormatHeight
// labelHeight, in one transaction. A table with templates of one button at
// several heights is no such set and keeps its heights.
bool SetTemplateHeights(const QSqlDatabase &db, int labelHeight, QString *error);

// Every good of the table (whatever a search shows) moves to the templates of
// the same buttons at labelHeight, in one transaction; a good whose number
// names no template gets -1.
bool MoveGoodsToLabelHeight(const QSqlDatabase &db, int labelHeight, QString *error);

// Writes one label choice column of a good: MainLabelFormatNumber for the main
// table, TotalLabelFormatNumber for the total one.
bool WriteGoodLabelFormat(const QSqlDatabase &db, qint64 goodId, TemplateTable table,
                          int formatNumber, QString *error);

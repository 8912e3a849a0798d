#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

class GoodsView;
struct ExportedGood;

// Writes a document with one table of the goods the view lists: PLU, the
// quick-call keys of the given keyboard (8 or 64) the good sits on, and its
// one-line name. The file at path is replaced only once it is complete.
bool WriteGoodsDocx(const QSqlDatabase &db, const GoodsView &view, int keysQuantity,
                    const QString &path, QString *error);

// The keys of the keyboard (8 or 64) each good sits on, by the good's ID, in
// key order, from one read of Keypad.
using GoodsKeyLists = QHash<int, QStringList>;
bool ReadGoodsKeyLists(const QSqlDatabase &db, int keysQuantity, GoodsKeyLists *lists,
                       QString *error);
// The same document for goods and keys already read (touches no database).
bool WriteGoodsDocx(const std::vector<ExportedGood> &goods, const GoodsKeyLists &keyLists,
                    const QString &path, QString *error);

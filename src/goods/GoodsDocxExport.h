#pragma once

#include <QSqlDatabase>
#include <QString>

class GoodsView;

// Writes a document with one table of the goods the view lists: PLU, the
// quick-call keys of the given keyboard (8 or 64) the good sits on, and its
// one-line name. The file at path is replaced only once it is complete.
bool WriteGoodsDocx(const QSqlDatabase &db, const GoodsView &view, int keysQuantity,
                    const QString &path, QString *error);

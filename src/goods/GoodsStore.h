#pragma once

#include "goods/GoodsView.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

enum class GoodsPanelMode { Add, Edit };

// The six boxes of the add/edit panel, as read from or put into it.
struct GoodsPanelContent
{
    QString plu;
    QString price;
    QString shelfLife;
    bool centred = false;
    QStringList nameLines;
    QStringList ingredientsLines;
};

// The label templates a good is printed with: FormatNumber of its main and
// total template, -1 for none.
struct GoodsLabelChoice
{
    int mainFormatNumber = -1;
    int totalFormatNumber = -1;
};

// A refusal or failure for the user (error icon, OK button).
struct GoodsMessage
{
    QString text;
    QString caption;
};

// What "Сохранить" hands to the store.
struct GoodsSaveRequest
{
    GoodsPanelMode mode = GoodsPanelMode::Add;
    std::optional<qint64> editedId; // Edit: the ID of the good being edited
    qint64 pluBeforeEdit = 0;       // Edit: its full PLU before any cut
    GoodsPanelContent boxes;
    GoodsLabelChoice labels;
};

struct GoodsSaveResult
{
    std::optional<GoodsMessage> refused; // set: nothing was written
    qint64 id = 0;                       // the saved good's ID (= its PLU)
    QString price;                       // the price box after the save's rules
    QString shelfLife;                   // the shelf-life box after them
};

// The rules and writes of hand-made goods: the proposal of a PLU, the save of
// the add/edit panel with its three checks, the panel's filling from a stored
// good and the deletion. Every write is told to the goods view.
class GoodsStore
{
public:
    static constexpr qint64 HighestPlu = 999999;

    GoodsStore(QSqlDatabase db, GoodsView &view, QChar decimalSeparator);

    // The PLU that "Добавить" and "Копировать" propose: one above the largest,
    // or the lowest free one when that would pass 999999. Empty when every
    // PLU is taken or the table cannot be read.
    std::optional<qint64> NextFreePlu() const;

    // The boxes filled from a stored good; in Edit mode also the PLU box
    // (cut to six characters) and `pluBeforeEdit`. Empty when the good is gone.
    std::optional<GoodsPanelContent> PanelContent(qint64 id, GoodsPanelMode mode,
                                                  qint64 *pluBeforeEdit = nullptr) const;

    GoodsSaveResult Save(const GoodsSaveRequest &request);

    // The stored label choice of a good; an empty column counts as 0.
    GoodsLabelChoice LabelChoice(qint64 id) const;

    // Deletes the goods in one transaction; false with the engine's text, and
    // then no good is deleted.
    bool Delete(const QList<qint64> &ids, QString *error);

    // The PLU box as a PLU: digits only, 1 to 999999; -1 otherwise.
    static qint64 PluFromBox(const QString &box);

private:
    std::optional<GoodsMessage> Check(const GoodsSaveRequest &request, qint64 plu) const;
    bool Write(const GoodsSaveRequest &request, qint64 plu, const QString &price,
               const QString &shelfLife, QString *error);

    QSqlDatabase m_db;
    GoodsView &m_view;
    QChar m_separator;
};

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
//
// The window splits a save and a delete in three: the checks on its own
// thread (CheckSave), the write on a worker with a connection of its own
// (WriteSave, DeleteRows: the commit waits for the disk), and the goods view
// told back on its thread (SaveWritten, Deleted). Save and Delete do all three
// on the store's connection.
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

    // The save's checks in their order: the PLU box, a PLU already used, the
    // price box. Refused, or the ID and the boxes' values the write stores.
    GoodsSaveResult CheckSave(const GoodsSaveRequest &request) const;
    // The write of a save that passed CheckSave, in one transaction that
    // checks the PLU again first (another program may have taken it since).
    // Refused with the same message, or with the engine's text; nothing is
    // written then. For any thread, on a connection of that thread.
    static std::optional<GoodsMessage> WriteSave(const QSqlDatabase &db,
                                                 const GoodsSaveRequest &request,
                                                 const GoodsSaveResult &checked);
    // After WriteSave wrote it: the goods view reads the good again.
    void SaveWritten(const GoodsSaveRequest &request, const GoodsSaveResult &checked);

    // The stored label choice of a good; an empty column counts as 0.
    GoodsLabelChoice LabelChoice(qint64 id) const;

    // Deletes the goods in one transaction; false with the engine's text, and
    // then no good is deleted. A key left on a PLU no good has is emptied, as
    // the save does for the PLU an edit gave up.
    bool Delete(const QList<qint64> &ids, QString *error);
    // The same on a connection of the calling thread, without the view.
    static bool DeleteRows(const QSqlDatabase &db, const QList<qint64> &ids, QString *error);
    // After DeleteRows deleted them: the goods view drops them.
    void Deleted(const QList<qint64> &ids);

    // The PLU box as a PLU: digits only, 1 to 999999; -1 otherwise.
    static qint64 PluFromBox(const QString &box);

private:
    static std::optional<GoodsMessage> CheckPlu(const QSqlDatabase &db,
                                                const GoodsSaveRequest &request, qint64 plu);

    QSqlDatabase m_db;
    GoodsView &m_view;
    QChar m_separator;
};

#pragma once

#include <QFrame>
#include <QSqlDatabase>

#include <optional>

class KeyGoodsModel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TKeyFrameNameCombo;

// One quick-call key: its number panels, the PLU box and the name list.
// Every change is written to the key's Keypad row at once.
class TKeyFrame : public QFrame
{
    Q_OBJECT
public:
    // row 0 is the 8-key keyboard: the row panel holds "0" and is hidden.
    TKeyFrame(int row, int column, KeyGoodsModel *names, QWidget *parent = nullptr);

    void SetProject(const QSqlDatabase &db) { m_db = db; }

    // The row panel's text followed by the column panel's, as a number.
    int KeyNumber() const;

    // Puts text into the PLU box; the same text as before changes nothing.
    void SetPluText(const QString &text);

    // Shows no name in the list without touching the key.
    void ClearNameChoice();

    QLabel *labelPanel1 = nullptr;
    QLabel *labelPanel2 = nullptr;
    QLineEdit *editPLU = nullptr;
    TKeyFrameNameCombo *comboName = nullptr;

    void EditPLUChange();
    // True when the key is dropped.
    bool EditPLUKeyPress(QKeyEvent *event);
    void ComboNameChange(int row);
    void ComboNameMouseEnter();

    // While deferred, the key's writes are held back; the last one is
    // taken with TakeDeferredStore. The rebuild uses this to write each key
    // at most once.
    void DeferStores(bool defer) { m_deferStores = defer; }
    std::optional<int> TakeDeferredStore();
    // Writes goodsId to the key's Keypad row (a missing row is left alone).
    // False when the database refused the write (reported by StoreFailed).
    bool StoreGoodsId(int goodsId);

signals:
    // A write to the project failed; the text is the database's.
    void StoreFailed(const QString &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyGoodsModel *m_names;
    QSqlDatabase m_db;
    bool m_deferStores = false;
    std::optional<int> m_deferredStore;
};

#include "ui/KeysBoard.h"

#include "terminal/KeyGoodsModel.h"
#include "terminal/KeypadKeys.h"
#include "terminal/KeypadTable.h"
#include "ui/TKeyFrame.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QScrollArea *KeysBox(const char *name, QWidget *parent)
{
    auto *box = new QScrollArea(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->verticalScrollBar()->setSingleStep(20);
    auto *content = new QWidget(box);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(4);
    rows->addStretch(1);
    box->setWidget(content);
    box->hide();
    return box;
}

QVBoxLayout *RowsOf(QScrollArea *box)
{
    return static_cast<QVBoxLayout *>(box->widget()->layout());
}

// Inserts before the closing stretch so rows stay packed at the top.
void AppendRow(QScrollArea *box, QWidget *row)
{
    QVBoxLayout *rows = RowsOf(box);
    rows->insertWidget(rows->count() - 1, row);
}

} // namespace

KeysBoard::KeysBoard(QWidget *parent) : QWidget(parent), m_names(new KeyGoodsModel(this))
{
    scrollBox8Keys = KeysBox("ScrollBox8Keys", this);
    scrollBox64Keys = KeysBox("ScrollBox64Keys", this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollBox8Keys);
    layout->addWidget(scrollBox64Keys);
}

void KeysBoard::Rebuild(const QSqlDatabase &db, const QVector<KeyGoods> &listed,
                        const std::function<std::optional<QString>(int plu)> &findGood)
{
    m_db = db;
    scrollBox8Keys->hide();
    scrollBox64Keys->hide();
    if (m_smallFrames.isEmpty())
        CreateSmallKeyboard();
    if (m_largeFrames.isEmpty())
        CreateLargeKeyboard();

    // Refilling the shared list leaves every row without a choice; the PLU
    // boxes below choose again where a key holds a listed good.
    m_names->Rebuild(listed, findGood);
    const QVector<TKeyFrame *> frames = m_smallFrames + m_largeFrames;
    for (TKeyFrame *frame : frames) {
        frame->ClearNameChoice();
        frame->SetProject(m_db);
    }

    // Each box is emptied and refilled, and each change is a write of its
    // key; only the last value of a key counts, and only a key whose value
    // differs from the stored one needs writing at all.
    const QHash<int, int> assignments = KeypadTable::ReadAssignments(m_db);
    for (TKeyFrame *frame : frames) {
        frame->DeferStores(true);
        ShowAssignment(frame, assignments);
        frame->DeferStores(false);
    }
    const bool batched = m_db.transaction();
    bool refused = false; // one message for a project that refuses writes, not one per key
    for (TKeyFrame *frame : frames) {
        const std::optional<int> last = frame->TakeDeferredStore();
        const auto stored = assignments.constFind(frame->KeyNumber());
        if (!refused && last && (stored == assignments.constEnd() || *stored != *last))
            refused = !frame->StoreGoodsId(*last);
    }
    if (batched)
        m_db.commit();
}

void KeysBoard::ShowAssignment(TKeyFrame *frame, const QHash<int, int> &assignments)
{
    const auto stored = assignments.constFind(frame->KeyNumber());
    frame->SetPluText(QString());
    if (stored != assignments.constEnd() && m_names->HasGood(*stored))
        frame->SetPluText(QString::number(*stored));
}

void KeysBoard::ShowQuantity(int quantity)
{
    if (quantity == 64) {
        scrollBox8Keys->hide();
        scrollBox64Keys->show();
        scrollBox64Keys->verticalScrollBar()->setValue(0);
    } else {
        scrollBox64Keys->hide();
        scrollBox8Keys->show();
    }
}

void KeysBoard::CreateSmallKeyboard()
{
    for (int i = 1; i <= KeypadSmallCount; ++i)
        m_smallFrames.append(AddFrame(0, i, scrollBox8Keys));
}

void KeysBoard::CreateLargeKeyboard()
{
    for (int row = 1; row <= KeypadGridSide; ++row) {
        if (row > 1)
            RowsOf(scrollBox64Keys)->insertSpacing(RowsOf(scrollBox64Keys)->count() - 1, 10);
        for (int column = 1; column <= KeypadGridSide; ++column)
            m_largeFrames.append(AddFrame(row, column, scrollBox64Keys));
    }
}

TKeyFrame *KeysBoard::AddFrame(int row, int column, QScrollArea *box)
{
    auto *frame = new TKeyFrame(row, column, m_names, box->widget());
    AppendRow(box, frame);
    m_frames.insert(frame->KeyNumber(), frame);
    connect(frame, &TKeyFrame::StoreFailed, this, &KeysBoard::StoreFailed);
    return frame;
}

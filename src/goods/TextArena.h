#pragma once

#include <QString>
#include <QStringView>

// Makes many short texts in few allocations: each text is a QString of its
// own that shares one large block with its neighbours, counted like any
// QString's data, so the block is freed when its last text goes and a text
// changed later is copied out first as any shared QString is. An import's
// goods hold six texts each; made one by one, their allocation and freeing
// cost more than inserting them.
class TextArena
{
public:
    // A text of `size` units, to be written through *out before it is read.
    QString Make(qsizetype size, QChar **out);
    QString Copy(QStringView text);

private:
    QString m_block;
    qsizetype m_used = 0;
};

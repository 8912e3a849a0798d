#pragma once

#include "goods/SheetCells.h"

#include <QString>

#include <string_view>
#include <vector>

// Collects the cells a reader finds, in any order, and cuts out the used range.
// Only cells that may fall in the kept columns are held: the range's left
// edge only moves left, so a cell right of it by kKeptColumns or more never
// will. What is held is bounded; past the bounds the builder is Full().
class SheetCellsBuilder
{
public:
    // row and column from 1; an empty text is no value and is not kept.
    void Add(int row, int column, const QString &text);
    // The same for a text in UTF-8, decoded as QString::fromUtf8 would.
    void AddUtf8(int row, int column, std::string_view text);
    // A formula cell without a saved result: part of the used range, no text.
    void AddUncalculated(int row, int column);
    // More cells or text held than the kept columns of the largest sheet
    // can have: the reader gives up on the file.
    bool Full() const { return m_full; }
    SheetCells Build() const;

private:
    bool Take(int row, int column, qsizetype textSize);
    // Keeps the cell whose text was just written at the end of m_texts, or
    // takes the text back.
    void Keep(int row, int column, qsizetype begin);
    struct Cell
    {
        int row;
        int column;
        qsizetype begin; // in m_texts
        qsizetype size;
    };
    std::vector<Cell> m_cells;
    // Every kept cell's text, one after another: the sheet's cells are views
    // of it rather than a QString each.
    QString m_texts;
    std::vector<SheetCells::Place> m_uncalculated;
    int m_top = 0, m_left = 0, m_bottom = 0, m_right = 0; // 0: nothing yet
    qint64 m_heldText = 0;
    bool m_full = false;
};

#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QtGlobal>

// How many rows (wrapped lines) each piece of the text takes, as far as it has been laid
// out: a piece counts one row until its layout says otherwise. This is the rich text box's
// scrolling unit: a row counts as one step of the scroll bar, and a position in the text's rows is
// the number of rows before it.
//
// Only pieces of more than one row are stored. Their surplus is summed per block of
// BlockSize pieces in a Fenwick tree, so the rows before a piece and the piece at a given
// row are found in logarithmic time, whatever the number of pieces.
class RowCounts {
public:
    static constexpr int BlockSize = 64;

    // `pieces` pieces of one row each.
    void reset(int pieces);

    int rows(int piece) const;
    // Records the rows of a laid-out piece; returns whether the count changed.
    bool setRows(int piece, int rows);

    // Rows before `piece` (0 up to the number of pieces).
    qint64 rowsBefore(int piece) const;
    // The piece and the row within it at row `row` of the whole text, clamped to the text.
    std::pair<int, int> locate(qint64 row) const;

private:
    int blockCount() const { return int(m_tree.size()) - 1; }
    qint64 blockPrefix(int blocks) const; // rows in the first `blocks` blocks
    void addToBlock(int block, qint64 delta);

    int m_pieces = 0;
    std::map<int, int> m_extra; // piece -> rows beyond the first, for pieces of 2+ rows
    std::vector<qint64> m_tree; // 1-based Fenwick tree of rows per block
};

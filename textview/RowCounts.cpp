/*
 * Keeps the row count of every piece by storing only the extra rows of multi-row pieces in a map
 * and summing them, with one row per piece, per block in a Fenwick tree. reset must come first: it
 * sizes the tree, and every other method relies on that size. setRows updates the map and pushes
 * the difference into its block's tree entry. rowsBefore adds the tree's prefix for whole blocks
 * to a walk over the last block's map entries. locate descends the tree to the block that holds a
 * row, then walks that block's entries.
 */
#include "RowCounts.h"

#include <algorithm>

void RowCounts::reset(int pieces)
{
    m_pieces = std::max(pieces, 0);
    m_extra.clear();
    // Rounds up: 130 pieces make 3 blocks of 64, 64 and 2. Index 0 of the tree is unused, hence
    // the extra slot.
    const int blocks = (m_pieces + BlockSize - 1) / BlockSize;
    m_tree.assign(size_t(blocks) + 1, 0);
    // Every block starts with one row per piece; build the tree in linear time.
    for (int b = 1; b <= blocks; ++b) {
        const int inBlock = std::min(BlockSize, m_pieces - (b - 1) * BlockSize);
        m_tree[size_t(b)] += inBlock;
        // b plus its lowest set bit is its Fenwick parent. Because b only grows, each entry is
        // complete before its total is added to its parent, so the tree is built in one pass.
        const int parent = b + (b & -b);
        if (parent <= blocks)
            m_tree[size_t(parent)] += m_tree[size_t(b)];
    }
}

int RowCounts::rows(int piece) const
{
    const auto it = m_extra.find(piece);
    return it == m_extra.end() ? 1 : 1 + it->second;
}

bool RowCounts::setRows(int piece, int rows)
{
    if (piece < 0 || piece >= m_pieces)
        return false;
    // Counts below 1 are taken as 1. The map holds only positive extras, so when the count drops
    // back to one row the existing entry is erased.
    const int extra = std::max(rows, 1) - 1;
    const auto it = m_extra.find(piece);
    const int before = it == m_extra.end() ? 0 : it->second;
    if (extra == before)
        return false;
    if (extra == 0)
        m_extra.erase(it);
    else if (it == m_extra.end())
        m_extra.emplace(piece, extra);
    else
        it->second = extra;
    addToBlock(piece / BlockSize, extra - before);
    return true;
}

qint64 RowCounts::blockPrefix(int blocks) const
{
    qint64 sum = 0;
    for (int b = blocks; b > 0; b -= b & -b)
        sum += m_tree[size_t(b)];
    return sum;
}

void RowCounts::addToBlock(int block, qint64 delta)
{
    // Blocks are numbered from 0 here but from 1 in the tree.
    for (int b = block + 1; b <= blockCount(); b += b & -b)
        m_tree[size_t(b)] += delta;
}

qint64 RowCounts::rowsBefore(int piece) const
{
    piece = std::clamp(piece, 0, m_pieces);
    const int block = piece / BlockSize;
    // With 70 pieces before the one asked for and piece 65 holding 3 rows: 64 rows from block 0,
    // plus 6 single rows, plus 2 extra rows, gives 72.
    qint64 sum = blockPrefix(std::min(block, blockCount()));
    const int blockStart = block * BlockSize;
    sum += piece - blockStart;
    for (auto it = m_extra.lower_bound(blockStart); it != m_extra.end() && it->first < piece; ++it)
        sum += it->second;
    return sum;
}

std::pair<int, int> RowCounts::locate(qint64 row) const
{
    if (m_pieces == 0)
        return {0, 0};
    row = std::max<qint64>(row, 0);
    // The last block whose rows all lie before `row`.
    int block = 0;
    qint64 rest = row;
    int step = 1;
    // Binary descent: it takes the largest set of whole blocks whose rows are at most `row`. With
    // block totals 64, 64 and 2, row 100 passes block 0 and leaves 36 to find inside block 1.
    while (step * 2 <= blockCount())
        step *= 2;
    for (; step > 0; step /= 2) {
        const int next = block + step;
        if (next <= blockCount() && m_tree[size_t(next)] <= rest) {
            block = next;
            rest -= m_tree[size_t(next)];
        }
    }
    // Only a row beyond every row of the text runs past the last block.
    if (block >= blockCount()) {
        // Past the end: the last row of the last piece.
        const int last = m_pieces - 1;
        return {last, rows(last) - 1};
    }
    // Walk the block: pieces without an entry take one row each.
    int piece = block * BlockSize;
    const int blockEnd = std::min(piece + BlockSize, m_pieces);
    for (auto it = m_extra.lower_bound(piece); it != m_extra.end() && it->first < blockEnd; ++it) {
        // Pieces before the next stored entry have one row each, so the row may lie in that gap.
        const int gap = it->first - piece;
        if (rest < gap)
            return {piece + int(rest), 0};
        rest -= gap;
        piece = it->first;
        const int rowsHere = 1 + it->second;
        if (rest < rowsHere)
            return {piece, int(rest)};
        rest -= rowsHere;
        ++piece;
    }
    // No stored entry covers the rest, so one row per piece remains, capped at the block's last
    // piece.
    return {std::min(piece + int(rest), blockEnd - 1), 0};
}

/*
 * Lays out the text's pieces with QTextLayout on demand and keeps them in a cache keyed by piece
 * index. Beside the cache, m_rows holds a row count for every piece, so rows can be counted and
 * located across the whole text. laid builds a layout with the style's font, wrapping and the
 * colour and bold ranges of TextFormats, then records its row count and reports a change through
 * countsChanged. rowOf, forward and backward walk rows across pieces, laying out each one they
 * pass. trim evicts the least recently used layouts over the entry and character limits; drop
 * evicts the layouts an edited range overlaps; setWidth and reset discard every layout and row
 * count.
 */
#include "LayoutCache.h"

#include <algorithm>
#include <vector>

#include "platform/ColorNumber.h"
#include "textview/TextFormats.h"
#include "textview/TextLines.h"

LayoutCache::LayoutCache(const TextLines& lines, const TextFormats& formats)
    : m_lines(lines), m_formats(formats)
{
    // Row counts start reset for every piece of the text.
    m_rows.reset(m_lines.pieceCount());
}

LayoutCache::~LayoutCache() = default;

void LayoutCache::countsChanged()
{
    // Told once until the view has synced: one queued update however many pieces changed.
    if (m_countsChanged)
        return;
    m_countsChanged = true;
    // The callback is optional; the flag is set even without one.
    if (m_rowsChanged)
        m_rowsChanged();
}

void LayoutCache::reset()
{
    clear();
    m_rows.reset(m_lines.pieceCount());
    ++m_widthEpoch;
}

void LayoutCache::clear()
{
    m_cache.clear();
    m_cacheCharacters = 0;
}

void LayoutCache::setStyle(const Style& style)
{
    m_style = style;
    // Layouts are discarded; row counts are kept and no change is reported.
    clear();
}

bool LayoutCache::setWidth(int width)
{
    // The same width returns false and keeps all layouts, so the caller can tell whether a
    // relayout is needed.
    if (width == m_width)
        return false;
    clear();
    m_rows.reset(m_lines.pieceCount());
    m_width = width;
    ++m_widthEpoch;
    countsChanged();
    return true;
}

const LayoutCache::Laid* LayoutCache::cached(int piece) const
{
    const auto found = m_cache.find(piece);
    return found == m_cache.end() ? nullptr : found->second.get();
}

const LayoutCache::Laid& LayoutCache::laid(int piece)
{
    const auto found = m_cache.find(piece);
    if (found != m_cache.end()) {
        // Every access stamps the entry with a rising clock; trim evicts the smallest stamps
        // first.
        found->second->used = ++m_useClock;
        return *found->second;
    }
    const TextLines::Piece bounds = m_lines.piece(piece);
    auto laid = std::make_unique<Laid>();
    laid->start = bounds.start;
    laid->end = bounds.end;
    laid->lastOfLine = bounds.lastOfLine;
    // Set only on a line's last piece when another line follows it.
    laid->lineBreak = bounds.lastOfLine && bounds.line + 1 < m_lines.lineCount();
    laid->used = ++m_useClock;

    QTextLayout& layout = laid->layout;
    layout.setText(m_lines.text().mid(bounds.start, bounds.end - bounds.start));
    layout.setFont(m_style.font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(m_style.direction);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    // Ranges arrive in text positions and are shifted to offsets within the piece; colours are
    // resolved against the style's palette.
    for (const auto& [range, color] : m_formats.colorsIn(bounds.start, bounds.end)) {
        QTextLayout::FormatRange format;
        format.start = range.first - bounds.start;
        format.length = range.second - range.first;
        format.format.setForeground(colornumber::toQColor(color, m_style.palette));
        formats.append(format);
    }
    for (const auto& [from, to] : m_formats.boldIn(bounds.start, bounds.end)) {
        QTextLayout::FormatRange format;
        format.start = from - bounds.start;
        format.length = to - from;
        format.format.setFontWeight(QFont::Bold);
        formats.append(format);
    }
    layout.setFormats(formats);
    layout.setCacheEnabled(true);

    int rows = 0;
    layout.beginLayout();
    // Each row gets the view's width and is stacked rowHeight apart: with a rowHeight of 18, the
    // third row sits at y 36.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, qreal(rows) * m_style.rowHeight));
        ++rows;
    }
    layout.endLayout();
    // Empty text makes no line but still takes one row.
    laid->rows = std::max(rows, 1);

    // The character total counts each piece's text, for trim's limit.
    m_cacheCharacters += bounds.end - bounds.start;
    const Laid& result = *laid;
    m_cache.emplace(piece, std::move(laid));
    // A changed row count is reported once through countsChanged.
    if (m_rows.setRows(piece, result.rows))
        countsChanged();
    return result;
}

int LayoutCache::rowsOf(int piece)
{
    if (!cached(piece)) {
        const TextLines::Piece bounds = m_lines.piece(piece);
        if (bounds.start == bounds.end)
            return 1; // an empty line needs no layout to be one row
    }
    return laid(piece).rows;
}

void LayoutCache::trim()
{
    // Nothing is evicted while both the entry count and the character total are within their
    // limits.
    if (int(m_cache.size()) <= CacheEntries && m_cacheCharacters <= CacheCharacters)
        return;
    std::vector<std::pair<quint64, int>> byUse;
    byUse.reserve(m_cache.size());
    for (const auto& [piece, laid] : m_cache)
        byUse.emplace_back(laid->used, piece);
    std::sort(byUse.begin(), byUse.end());
    for (const auto& [used, piece] : byUse) {
        if (int(m_cache.size()) <= CacheEntries && m_cacheCharacters <= CacheCharacters)
            break;
        // Layouts stamped during the last paint are spared even when that leaves the cache over
        // its limits.
        if (used >= m_paintStart && used <= m_paintEnd)
            continue; // in view at the last paint
        const auto it = m_cache.find(piece);
        m_cacheCharacters -= it->second->end - it->second->start;
        m_cache.erase(it);
    }
}

void LayoutCache::drop(int start, int end)
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // Half-open overlap: a piece [10, 20) survives drop(20, 30), since 20 < 20 fails.
        if (it->second->start < end && start < it->second->end) {
            m_cacheCharacters -= it->second->end - it->second->start;
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

LayoutCache::Row LayoutCache::rowOf(int position)
{
    position = std::clamp(position, 0, m_lines.size());
    const int piece = m_lines.pieceOf(position);
    const Laid& l = laid(piece);
    const QTextLine line = l.layout.lineForTextPosition(position - l.start);
    // Where no line holds the position, the last row of the piece stands in.
    return {piece, line.isValid() ? line.lineNumber() : l.rows - 1};
}

// Consumes rows piece by piece. From row 1 of a three-row piece, forward 3 spends 2 to reach the
// next piece's row 0, then lands on its row 1. In the last piece it stops at the last row.
LayoutCache::Row LayoutCache::forward(Row from, qint64 rows)
{
    while (rows > 0) {
        const int inPiece = rowsOf(from.piece);
        const int left = inPiece - 1 - from.row;
        if (rows <= left) {
            from.row += int(rows);
            return from;
        }
        if (from.piece + 1 >= m_lines.pieceCount()) {
            from.row = inPiece - 1;
            return from;
        }
        rows -= left + 1;
        from = {from.piece + 1, 0};
    }
    return from;
}

LayoutCache::Row LayoutCache::backward(Row from, qint64 rows)
{
    // Mirror of forward: from row 1, back 3 spends 2 to reach the previous piece's last row, then
    // goes one row up; it stops at row 0 of piece 0.
    while (rows > 0) {
        if (rows <= from.row) {
            from.row -= int(rows);
            return from;
        }
        if (from.piece == 0)
            return {0, 0};
        rows -= from.row + 1;
        from.piece -= 1;
        from.row = rowsOf(from.piece) - 1;
    }
    return from;
}

// Answers from the stored row counts alone, laying out nothing.
LayoutCache::Row LayoutCache::locate(qint64 row) const
{
    const auto [piece, inPiece] = m_rows.locate(row);
    return {piece, inPiece};
}

LayoutCache::Row LayoutCache::lastRow()
{
    const int last = m_lines.pieceCount() - 1;
    return {last, rowsOf(last) - 1};
}

int LayoutCache::rowStart(Row row)
{
    const Laid& l = laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    // A row index outside the layout gives the piece's start.
    return l.start + (line.isValid() ? line.textStart() : 0);
}

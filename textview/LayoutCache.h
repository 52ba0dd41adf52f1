#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include <QFont>
#include <QPalette>
#include <QTextLayout>

#include "textview/RowCounts.h"

class TextFormats;
class TextLines;

// The rich text box's laid-out pieces of text, and what it has learnt from laying them out:
// how many rows (wrapped lines) each piece takes (RowCounts). Pieces are laid out on demand at
// one width, word-wrapped, with the colours and bold of their characters; a few are kept, the
// least recently used given up first.
//
// A reference that laid() hands out stays valid until the next trim(), drop(), clear(),
// setStyle() or setWidth() that changes the width; further laid() and rowsOf() calls, and the
// row walks, never invalidate it. The view calls trim() only once it holds no such reference
// (at the end of a paint, a query or an event).
class LayoutCache {
public:
    // Laid-out pieces kept: at most this many, and no more characters than CacheCharacters
    // beyond those in view at the last paint.
    static constexpr int CacheEntries = 256;
    static constexpr int CacheCharacters = 1 << 18;

    // A piece laid out at the current width, its rows placed one row height apart.
    struct Laid {
        int start = 0;
        int end = 0;
        bool lastOfLine = true;
        bool lineBreak = false; // a '\n' follows at `end`
        int rows = 1;
        quint64 used = 0;
        QTextLayout layout;

        // Whether the caret at `position` is drawn in this piece.
        bool holdsCaret(int position) const
        {
            return position >= start && (position < end || (position == end && lastOfLine));
        }
    };

    // A row of the text: a piece and a row within its layout.
    struct Row {
        int piece = 0;
        int row = 0;
        bool operator<(const Row& o) const
        {
            return piece < o.piece || (piece == o.piece && row < o.row);
        }
        bool operator==(const Row& o) const { return piece == o.piece && row == o.row; }
    };

    // How pieces are drawn: a change drops every layout.
    struct Style {
        QFont font;
        QPalette palette;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int rowHeight = 1;
    };

    // Reads `lines` and `formats`, which outlive the cache.
    LayoutCache(const TextLines& lines, const TextFormats& formats);
    ~LayoutCache();

    // Called when a row count changes while none has changed since rowsSynced() (the view then
    // updates its scroll bar later).
    void setRowsChanged(std::function<void()> changed) { m_rowsChanged = std::move(changed); }

    // A new text: every layout and row count goes.
    void reset();
    // Drops every layout; the row counts stay.
    void clear();
    // Drops the layouts of pieces that meet [start, end).
    void drop(int start, int end);
    void setStyle(const Style& style);
    // Lays out at `width` from now on. A different width drops every layout and row count and
    // returns true; the same width changes nothing.
    bool setWidth(int width);
    // The next setWidth() lays out anew even at the same width (after a change of font).
    void forgetWidth() { m_width = -1; }
    int width() const { return m_width; }
    // Counts the changes of width since the text was set: a row found before a change names
    // another place after it.
    quint64 widthEpoch() const { return m_widthEpoch; }

    const Laid& laid(int piece);
    // Whether `piece` is laid out now.
    const Laid* cached(int piece) const;
    // The rows of `piece`, laying it out unless it is an empty line.
    int rowsOf(int piece);
    // Gives up the least recently used layouts beyond the limits, never one in view at the last
    // paint.
    void trim();
    // Marks the start and the end of a paint: the pieces used between are kept by trim().
    void paintStarts() { m_paintStart = m_useClock + 1; }
    void paintEnds() { m_paintEnd = m_useClock; }

    // The row walks.
    Row rowOf(int position);
    Row forward(Row from, qint64 rows);
    Row backward(Row from, qint64 rows);
    // The row's number in the whole text, as far as the counts are known.
    qint64 rowNumber(Row row) const { return m_rows.rowsBefore(row.piece) + row.row; }
    // The row at number `row`, clamped to the text.
    Row locate(qint64 row) const;
    // The last row of the text.
    Row lastRow();
    // The offset of the first character of `row`.
    int rowStart(Row row);

    // Whether row counts changed since rowsSynced().
    bool rowsChanged() const { return m_countsChanged; }
    void rowsSynced() { m_countsChanged = false; }

private:
    void countsChanged();

    const TextLines& m_lines;
    const TextFormats& m_formats;
    Style m_style;
    std::function<void()> m_rowsChanged;
    // Pieces are held by pointer: a rehash of the map leaves the references handed out valid.
    std::unordered_map<int, std::unique_ptr<Laid>> m_cache;
    RowCounts m_rows;
    int m_width = -1;
    quint64 m_widthEpoch = 0;
    quint64 m_useClock = 0;
    qint64 m_cacheCharacters = 0;
    quint64 m_paintStart = 1; // uses of the pieces in view at the last paint
    quint64 m_paintEnd = 0;
    bool m_countsChanged = false;
};

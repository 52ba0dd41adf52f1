/*
 * Computes where the caret goes for each movement key, as functions of a Context holding the text,
 * the layout cache, the anchor, the position and the preferred x. Character and word moves read
 * only the text. Row and page moves go through vertical, which asks the layout cache for the
 * caret's row, steps whole rows across pieces and maps the preferred x back to a position. Home
 * and End go through rowEdge. keyMoves pairs each standard move key and its select key with one of
 * these functions. A call may lay out pieces in the cache but changes nothing else.
 */
#include "CursorMoves.h"

#include <algorithm>

#include "textview/LayoutCache.h"
#include "textview/TextLines.h"

namespace cursormoves {

namespace {

using Row = LayoutCache::Row;

int selectionStart(const Context& c)
{
    return std::min(c.anchor, c.position);
}

int selectionEnd(const Context& c)
{
    return std::max(c.anchor, c.position);
}

bool collapses(const Context& c)
{
    // A plain move with a non-empty selection lands on the selection's edge instead of stepping;
    // with Shift held, or with no selection, the caret steps from its position.
    return !c.select && c.anchor != c.position;
}

// Forward skips the rest of the current word, then the gap, landing on the next word's start.
// Backward skips the gap, then the word. In "ab  cd", forward from 1 gives 4; backward from 4
// skips the spaces to 2, then "ab" to 0. Both stop at the ends of the text.
int wordEdge(const QString& t, int position, bool forward)
{
    int i = position;
    if (forward) {
        while (i < t.size() && isWordCharacter(t[i]))
            ++i;
        while (i < t.size() && !isWordCharacter(t[i]))
            ++i;
    } else {
        while (i > 0 && !isWordCharacter(t[i - 1]))
            --i;
        while (i > 0 && isWordCharacter(t[i - 1]))
            --i;
    }
    return i;
}

// Up or down by `rows` rows at the preferred x (the caret's own x when none is set).
Move vertical(const Context& c, int rows, bool page)
{
    LayoutCache& layouts = c.layouts;
    const int position = c.position;
    const Row from = layouts.rowOf(position);
    int preferredX = c.preferredX;
    // With no remembered x, the caret's own x in its row is used and returned in the Move, so
    // repeated up and down keep to it.
    if (preferredX < 0) {
        const LayoutCache::Laid& l = layouts.laid(from.piece);
        preferredX = int(l.layout.lineAt(from.row).cursorToX(position - l.start));
    }
    // Only page moves report a scroll, by the requested count of rows.
    const Move none{0, preferredX, page ? qint64(rows) : 0};
    const Row to = rows > 0 ? layouts.forward(from, rows) : layouts.backward(from, -qint64(rows));
    // At the first or last row nothing moves, so the caret goes to the start or the end of the
    // text instead.
    if (to == from) {
        Move end = none;
        end.target = rows > 0 ? c.lines.size() : 0;
        return end;
    }
    const LayoutCache::Laid& target = layouts.laid(to.piece);
    const QTextLine line = target.layout.lineAt(to.row);
    int offset = line.xToCursor(qreal(preferredX));
    // Past the end of a wrapped row is the start of the next: stay before its trailing blank.
    const int rowEnd = line.textStart() + line.textLength();
    // Only a row that another row of the same piece follows, and not an empty one, so the last row
    // still reaches its true end.
    if (offset == rowEnd && to.row + 1 < target.rows && offset > line.textStart())
        --offset;
    Move move = none;
    // xToCursor answers within the piece's own text; adding the piece start makes it a position in
    // the whole text.
    move.target = target.start + offset;
    return move;
}

int rowEdge(const Context& c, bool end)
{
    const Row row = c.layouts.rowOf(c.position);
    const LayoutCache::Laid& l = c.layouts.laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    if (!end)
        return l.start + line.textStart();
    int offset = l.start + line.textStart() + line.textLength();
    // Only the last row of a piece that ends its line keeps its full end; End on any other row
    // steps back before a trailing space, so the caret stays on that row.
    const bool lastRow = row.row + 1 == l.rows && l.lastOfLine;
    if (!lastRow && offset > l.start + line.textStart() && c.lines.text().at(offset - 1).isSpace())
        --offset;
    return offset;
}

} // namespace

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

Move nextCharacter(const Context& c)
{
    return {collapses(c) ? selectionEnd(c) : c.lines.nextCharacter(c.position)};
}

Move previousCharacter(const Context& c)
{
    return {collapses(c) ? selectionStart(c) : c.lines.previousCharacter(c.position)};
}

Move nextWord(const Context& c)
{
    return {wordEdge(c.lines.text(), c.position, true)};
}

Move previousWord(const Context& c)
{
    return {wordEdge(c.lines.text(), c.position, false)};
}

Move nextRow(const Context& c)
{
    return vertical(c, 1, false);
}

Move previousRow(const Context& c)
{
    return vertical(c, -1, false);
}

Move nextPage(const Context& c)
{
    return vertical(c, c.pageRows, true);
}

Move previousPage(const Context& c)
{
    return vertical(c, -c.pageRows, true);
}

Move rowStart(const Context& c)
{
    return {rowEdge(c, false)};
}

Move rowEnd(const Context& c)
{
    return {rowEdge(c, true)};
}

Move lineStart(const Context& c)
{
    // Clamping lets a position past the text still find its line.
    return {c.lines.lineStart(c.lines.lineOf(std::clamp(c.position, 0, c.lines.size())))};
}

Move lineEnd(const Context& c)
{
    return {c.lines.lineEnd(c.lines.lineOf(std::clamp(c.position, 0, c.lines.size())))};
}

Move textStart(const Context&)
{
    return {0};
}

Move textEnd(const Context& c)
{
    return {c.lines.size()};
}

// Built once on first call and shared; a view tries the entries in this order.
const std::array<KeyMove, 14>& keyMoves()
{
    static const std::array<KeyMove, 14> moves{{
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, nextCharacter},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, previousCharacter},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, nextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, previousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, nextRow},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, previousRow},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, nextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, previousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, rowStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, rowEnd},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, lineStart},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, lineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, textStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, textEnd},
    }};
    return moves;
}

std::pair<int, int> wordAt(const TextLines& lines, int position)
{
    const QString& t = lines.text();
    // Out of range gives the empty range at the text's end.
    if (position < 0 || position >= t.size())
        return {lines.size(), lines.size()};
    // A non-word character is its own range, up to the next character.
    if (!isWordCharacter(t[position]))
        return {position, lines.nextCharacter(position)};
    // Widens both ways over word characters: in "ab cd" at 4, start goes back to 3 and end forward
    // to 5.
    int start = position;
    int end = position;
    while (start > 0 && isWordCharacter(t[start - 1]))
        --start;
    while (end < t.size() && isWordCharacter(t[end]))
        ++end;
    return {start, end};
}

} // namespace cursormoves
